#include <cstdio>

#include "engine/core/log.h"

int main() {
    engine::Log::Info("spelldash: the game is not assembled yet; run ./test for the engine suite");
    return 0;
}
