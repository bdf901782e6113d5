#pragma once

namespace game {

/// The last start-up step: unless an AdMediationWrapper is registered, makes the chosen ad kit
/// (ChosenKits().Ads), then the wrapper over it, which it registers, hands the screen root's BannerBack
/// and initialises. The panel follows the current screen root: each level scene makes its own, and its
/// banner gets that root's panel behind it. Made once per process; later runs of the start-up leave it
/// alone. Without a chosen ad kit nothing is made and levels play without ads.
void InitializeAdMediation();

}  // namespace game
