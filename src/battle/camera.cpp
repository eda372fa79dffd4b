// Battle camera: not built yet; the camera stays where it is.
#include "battle/camera.h"

void CameraSetting_Battle(MainSystem*, nowarea*) {}
