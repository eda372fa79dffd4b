#include "generators.h"
namespace assetgen {
void GenerateTextures(Context& ctx) { (void)ctx; }
}
