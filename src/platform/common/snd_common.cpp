// Backend-free pieces of the sound seam.
#include <cmath>

#include "snd.h"

namespace snd {

float GainOfVolume(long hundredthsDb) {
    if (hundredthsDb <= VOLUME_MIN) return 0.0f;
    if (hundredthsDb >= VOLUME_MAX) return 1.0f;
    return static_cast<float>(std::pow(10.0, static_cast<double>(hundredthsDb) / 2000.0));
}

}  // namespace snd
