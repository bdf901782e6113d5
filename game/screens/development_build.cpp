#include "game/screens/development_build.h"

namespace game {

namespace {
#ifdef NDEBUG
bool development = false;
#else
bool development = true;
#endif
}  // namespace

bool IsDevelopmentBuild() {
    return development;
}

void SetDevelopmentBuild(bool value) {
    development = value;
}

}  // namespace game
