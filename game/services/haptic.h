#pragma once

#include <memory>

#include "kits/haptics/java_bridge.h"

namespace game {

/// A short vibration tick through Android's own haptic feedback, the one used for key presses. Word
/// judging calls `Do()` for every word the player submits. Nothing buzzes while the player's vibration
/// setting (Progress::VibrationOn) is off. Main thread only.
class Haptic {
public:
    /// The bridge object: reads the feedback constants and the view that hosts the game once, when made.
    class HapticFeedbackManager {
    public:
        explicit HapticFeedbackManager(kits::IJavaBridge& bridge);

        /// performHapticFeedback(VIRTUAL_KEY) on the player view; true when the system performed it.
        bool Execute();
        /// performHapticFeedback(LONG_PRESS) on the player view.
        bool ExecuteDeath();

        int HapticFeedbackConstantsKey = 0;
        int HapticFeedbackConstantsKeyDeath = 0;
        kits::JavaObject PlayerView;

    private:
        bool Perform(int constant);

        kits::IJavaBridge& _bridge;
    };

    /// Feedback enabled; true from the start and left alone by the game.
    static inline bool IsOn = true;
    /// Made by the first `Do` or `DoDeath` while `IsOn`, kept for the rest of the run.
    static std::unique_ptr<HapticFeedbackManager> mHapticFeedbackManager;

    /// The key-press tick. False when `IsOn` or the vibration setting is off (the bridge is not touched)
    /// or the system refused.
    static bool Do();
    /// The long-press feedback; the game does not use it.
    static bool DoDeath();

    /// The bridge the manager is made with, the platform's when none was set. Setting one drops the
    /// manager, so that the next `Do` makes a new one over it (tests).
    static void SetBridge(std::unique_ptr<kits::IJavaBridge> newBridge);

private:
    static HapticFeedbackManager& Manager();
};

}  // namespace game
