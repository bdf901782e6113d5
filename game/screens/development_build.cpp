#include "game/screens/development_build.h"

namespace game {

namespace {
#ifdef SPELLDASH_DEBUG_BUILD
bool development = true;
#else
bool development = false;
#endif
}  // namespace

bool IsDevelopmentBuild() {
    return development;
}

void SetDevelopmentBuild(bool value) {
    development = value;
}

}  // namespace game
