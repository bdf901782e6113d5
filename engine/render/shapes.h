#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/texture.h"

namespace engine {

/// Small generated textures the UI and the fallbacks draw with.
namespace Shapes {

/// 1 x 1 white.
const std::shared_ptr<Texture>& White();
/// A white disc with a smooth edge filling the texture; its quarters are the corners of rounded
/// rectangles.
const std::shared_ptr<Texture>& Disc();
/// A white disc fading out towards its edge, for soft shadows.
const std::shared_ptr<Texture>& SoftDisc();
/// The pixels of Disc, made anew (Disc's own may be gone once uploaded): white, with the disc in the
/// alpha, DiscSize by DiscSize.
std::vector<uint8_t> DiscPixels();
/// Edge length of the disc textures in pixels.
constexpr int DiscSize = 128;
/// Width of the smooth edge of Disc, in pixels.
constexpr float DiscSoftness = 1.5f;

}  // namespace Shapes

}  // namespace engine
