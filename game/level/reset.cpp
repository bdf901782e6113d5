#include "game/level/reset.h"

#include "engine/core/presentation.h"
#include "engine/platform/frame_loop.h"
#include "game/level/state_dump.h"
#include "game/model/object_pool.h"
#include "game/persistence/progress.h"
#include "game/screens/development_build.h"
#include "game/services/haptic.h"

namespace game {

void ResetProcess() {
    // The engine first: its objects go, and with them everything the pool's copies pointed at.
    engine::FrameLoop::ResetAllFacilities();
    // A fresh process draws its frames until a host says otherwise.
    engine::Presentation::SetFramesDrawn(true);
    ObjectPool::Cached().clear();
    Progress::Reload();
    StateDump::ClearSections();
    Haptic::IsOn = true;
    Haptic::SetBridge(nullptr);
    ResetDevelopmentBuild();
}

}  // namespace game
