#include "kits/ads/screen_density.h"

#include <SDL.h>

namespace kits {

float ScreenDensityDpi() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return 0;
    }
    float diagonal = 0;
    if (SDL_GetDisplayDPI(0, &diagonal, nullptr, nullptr) != 0) {
        return 0;
    }
    return diagonal;
}

}  // namespace kits
