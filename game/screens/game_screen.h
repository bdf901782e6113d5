#pragma once

#include <string>
#include <vector>

#include "engine/flow/routine.h"
#include "engine/ui/widgets.h"
#include "game/core/components.h"
#include "game/screens/screen.h"

namespace game {

/// The overlay during a level: brings the bots in one by one, counts down "3", "2", "1", "GO!" and
/// releases the race, and carries the tutorial hint.
class GameScreen : public Screen {
public:
    /// Shows the countdown; visible only while the countdown runs.
    engine::Ref<engine::Label> CountDownLabel;
    /// Tutorial hints, possibly several lines.
    engine::Ref<engine::Label> TutorialText;

    /// Starts the countdown: "3", "2", "1" a second apart, then "GO!" with a Run request, and the label
    /// hidden 0.3 s later. Returns at once.
    void StartCountdown();
    /// Starts bringing in the bots: before each, a fresh 0.5 to 1.0 s wait, then its spawn request;
    /// 0.5 s after the last, a Countdown request. Returns at once.
    void StartSpawn(std::vector<SpawnCharacterEvent> listInfo);
    /// Shows the tutorial label with exactly this text.
    void ShowTargetWord(const std::string& targetWord);

private:
    engine::Routine Countdown();
    // The list is kept by value in the routine's frame: the caller's list may be gone long before the
    // last bot is due.
    engine::Routine Spawn(std::vector<SpawnCharacterEvent> listInfo);
};

}  // namespace game
