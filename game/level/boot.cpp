#include "game/level/boot.h"

#include <cassert>

#include "engine/core/services.h"
#include "engine/core/time.h"
#include "game/level/startup.h"
#include "game/screens/level_loading.h"

namespace game {

void Boot::Start() {
    assert(Configuration && "Boot needs its Configuration set before it starts");
    engine::Services::Set<game::Configuration>(Configuration);
    Helper::FullInit();
    _startFrame = engine::Time::FrameCount();
}

void Boot::Update() {
    // Start and the first Update share a frame; the load waits for the next one.
    if (_loaded || engine::Time::FrameCount() <= _startFrame) {
        return;
    }
    _loaded = true;
    Helper::LoadLevel(false);
}

}  // namespace game
