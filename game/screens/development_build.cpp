/*
 * Keeps one process-wide flag that starts from a compile-time default, can be overridden at run
 * time and can be put back to that default.
 */
#include "game/screens/development_build.h"

namespace game {

namespace {
#ifdef SPELLDASH_DEBUG_BUILD
constexpr bool BuiltForDevelopment = true;
#else
constexpr bool BuiltForDevelopment = false;
#endif
bool development = BuiltForDevelopment;
}  // namespace

bool IsDevelopmentBuild() {
    return development;
}

void SetDevelopmentBuild(bool value) {
    development = value;
}

void ResetDevelopmentBuild() {
    development = BuiltForDevelopment;
}

}  // namespace game
