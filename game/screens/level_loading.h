#pragma once

// Level loading: every level start after boot goes through Helper::LoadLevel, called by the boot
// object, the win screen and the pause panel's Menu.

namespace game::Helper {

/// Loads the level scene for the stored level number, showing the loading overlay first
/// (and an interstitial when asked).
void LoadLevel(bool showInterstitial);
/// Index into Configuration.Levels for stored level `level`, with `levelCount` levels of which the
/// first `nonRepeatOffset` are played once only.
int LevelIndex(int level, int levelCount, int nonRepeatOffset);

}  // namespace game::Helper
