#include "kits/ads/screen_density.h"

#include <SDL.h>

namespace kits {

float ScreenDensityDpi() {
    // The banner and the game's panel behind it are measured in layout units, which scale with the
    // window; the monitor's own density would size them by the desk, not by the game.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return 0;
    }
    return 160.0f * LayoutUnitsPerDp;
}

}  // namespace kits
