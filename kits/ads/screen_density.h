#pragma once

namespace kits {

/// Layout units of the game's canvases per density-independent pixel: the window stands in for a
/// phone screen 360 dp across, whose layout is 1080 units across.
inline constexpr float LayoutUnitsPerDp = 3.0f;

/// The screen density, as ad kits size banners by it: layout units per inch, where an inch holds
/// 160 dp (480 with a window); 0 when there is no display (headless runs).
float ScreenDensityDpi();

}  // namespace kits
