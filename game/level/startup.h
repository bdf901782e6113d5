#pragma once

// The start-up sequence, run by the boot object and again by every level's Game host. Each step
// makes its service only when no live one is registered, so running it again makes only what is
// missing (in practice the new level scene's screen root).

namespace game {

class UI;

namespace Helper {

/// The start-up sequence: attribution, analytics, loading overlay, screen root and the ad wrapper.
void FullInit();
void InitializeAttribution();
void InitializeAnalytics();
void InitializeLoadingScreen();
void InitializeAdMediation();
/// The registered screen root when it is alive, otherwise a new copy of Configuration.UI
/// (registered). Null when the configuration has no UI template.
UI* InitializeUi();

}  // namespace Helper
}  // namespace game
