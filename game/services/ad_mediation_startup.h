#pragma once

namespace game {

/// The last start-up step: unless an AdMediationWrapper is registered, makes the local ad kit (with
/// the ServiceOptions' ad kit settings) and its on-screen overlay, then the wrapper, which it registers,
/// hands the screen root's BannerBack and initialises. The panel follows the current screen root:
/// each level scene makes its own, and its banner gets that root's panel behind it. Made once per
/// process; later runs of the start-up leave it alone.
void InitializeAdMediation();

}  // namespace game
