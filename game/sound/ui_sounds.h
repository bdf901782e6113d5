#pragma once

#include <string>

namespace game {

class UI;

/// The game's sound effects besides the letter touch (which the configuration names).
enum class UiSound {
    Click,
    CountdownTick,
    Go,
    WordAccepted,
    WordWrong,
    WordRepeated,
    DoorOpen,
    Gem,
    /// The player crossed the line first.
    Win,
    /// The player crossed the line in any other place.
    Finish,
    SkinGrant,
};

/// The sound's file under the assets folder ("sounds/click.wav").
const char* UiSoundFile(UiSound sound);

/// Plays `sound` once on the registered screen root's audio source (straight to the mixer when there is
/// none) while the sound setting is on, at the level it is mixed at among the others.
void PlayUiSound(UiSound sound);

/// Plays the sound file `relative` (under the assets folder) once at `volume` on `ui`'s audio source, or
/// straight to the mixer when `ui` has none, while the sound setting is on. Each file is loaded on
/// first use; one that fails is logged once and then stays silent.
void PlaySoundFile(const UI* ui, const std::string& relative, float volume);

}  // namespace game
