/*
 * Carries a runner through a checkpoint stop: crossing it, standing still, then taking on a new
 * checkpoint index. The systems pass control by adding and removing components: CheckpointReached
 * starts the stop, FakeWordChoosing times a bot's wait, and ChangeCheckpoint ends in the new index
 * being stored. For the player, the stop raises ShowTargetWordEvent instead of starting a timer.
 */
#include "game/words/checkpoints.h"

#include <cassert>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/tween/tween.h"
#include "game/model/configuration.h"
#include "game/model/game_data.h"
#include "game/model/helper.h"
#include "game/model/scene_data.h"
#include "game/race/character_view.h"
#include "game/words/input_ui.h"

namespace game {

void AnalyzeCheckpointReachSystem::Run() {
    for (int i : _runners.Walk()) {
        // A stored value of -1 makes checkpoint 0 the next one; with three checkpoints a value of
        // 2 gives 3, which is past the end, and the runner is skipped.
        int next = _runners.Get2(i).value + 1;
        const auto& checkpoints = _runners.Get3(i).List;
        if (next < 0 || next >= static_cast<int>(checkpoints.size())) {
            continue;
        }
        float checkpointPosition = checkpoints[static_cast<size_t>(next)].Get<SplinePosition>().value;
        if (_runners.Get4(i).value > checkpointPosition) {
            _runners.EntityAt(i).Get<CheckpointReached>();
        }
    }
}

void DoCheckpointReachSystem::Run() {
    for (int i : _reached.Walk()) {
        engine::ecs::Entity runner = _reached.EntityAt(i);
        if (runner.Has<Player>()) {
            runner.Get<ShowTargetWordEvent>();
        } else {
            runner.Get<FakeWordChoosing>().value =
                engine::Random::Range(_configuration->MinBotTime, _configuration->MaxBotTime);
        }
        if (CharacterView* view = _reached.Get1(i).value.Get()) {
            view->SetRun(false);
        }
        runner.Get<Waiting>();
        runner.Del<Moving>();
        runner.Del<CheckpointReached>();
    }
}

void FakeWaitingSystem::Run() {
    for (int i : _thinking.Walk()) {
        float& left = _thinking.Get1(i).value;
        left -= engine::Time::DeltaTime();
        // Only a negative remainder ends the wait: 0.01 s left minus a 0.02 s frame gives -0.01
        // and the bot goes on in this frame, while exactly zero waits one more.
        if (left >= 0.0f) {
            continue;
        }
        engine::ecs::Entity bot = _thinking.EntityAt(i);
        int cleared = bot.Get<CurrentCheckpoint>().value + 1;
        RouteDescription* route = _thinking.Get3(i).value.Get();
        assert(route != nullptr && cleared >= 0 && cleared < static_cast<int>(route->Checkpoints.size()) &&
               "a bot waits only at a checkpoint of its route");
        bot.Get<ChangeCheckpoint>();
        if (CheckPoint* checkpoint = route->Checkpoints[static_cast<size_t>(cleared)].Get()) {
            checkpoint->HideDoor();
        }
        bot.Get<ChangeCheckpoint>().index = cleared;
        // The reference `left` points into this component, so it must not be used after the
        // removal.
        bot.Del<FakeWordChoosing>();
        bot.Get<Restore>();
    }
}

void ChangeInputCircleCheckpointSystem::Run() {
    for (int i : _changes.Walk()) {
        engine::ecs::Entity runner = _changes.EntityAt(i);
        int index = _changes.Get1(i).index;
        if (runner.Has<Player>()) {
            IInputUI* input = _gameData->InputCircle.Get();
            RouteDescription* route = _changes.Get2(i).value.Get();
            // With three checkpoints, indices 0 to 2 show that checkpoint's letters; index 3, or a
            // missing route, hides the input.
            bool onRoute =
                route != nullptr && index >= 0 && index < static_cast<int>(route->Checkpoints.size());
            if (input != nullptr) {
                if (onRoute) {
                    input->Init(route->Checkpoints[static_cast<size_t>(index)]->Letters);
                    input->Show(true);
                } else {
                    input->Show(false);
                }
            }
        }
        // Stored for bots and the player alike, even when the index is off the route.
        runner.Get<CurrentCheckpoint>().value = index;
        runner.Del<ChangeCheckpoint>();
    }
}

}  // namespace game
