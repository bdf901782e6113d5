#pragma once

namespace kits {

/// The screen density in dots per inch, as ad kits size banners by it; 0 when unknown (no display,
/// headless runs).
float ScreenDensityDpi();

}  // namespace kits
