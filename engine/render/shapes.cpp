/*
 * Generates the white and disc textures, each built on first use and then shared for the rest of
 * the run. Both discs come from one pixel routine and differ only in how wide their edge fades.
 */
#include "engine/render/shapes.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

std::vector<uint8_t> MakeDiscPixels(float softness) {
    const int n = Shapes::DiscSize;
    // Every byte starts at 255 and only alpha is rewritten, so the colour stays white even where
    // the disc is transparent and filtering cannot darken the edge.
    std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4, 255);
    const float r = n * 0.5f;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Measured from pixel centres, which keeps the disc symmetric.
            float dx = static_cast<float>(x) + 0.5f - r, dy = static_cast<float>(y) + 0.5f - r;
            float d = std::sqrt(dx * dx + dy * dy);
            // Fully opaque inside, fading over `softness` pixels to the edge.
            float a = std::clamp((r - d) / softness, 0.0f, 1.0f);
            // Wide fades are eased at both ends, so 0.25 becomes 0.156; a narrow edge stays
            // linear.
            if (softness > 2.0f) {
                a = a * a * (3.0f - 2.0f * a);
            }
            px[(static_cast<size_t>(y) * n + static_cast<size_t>(x)) * 4 + 3] =
                static_cast<uint8_t>(a * 255.0f + 0.5f);
        }
    }
    return px;
}

std::shared_ptr<Texture> MakeDisc(float softness) {
    auto texture = Texture::FromPixels(Shapes::DiscSize, Shapes::DiscSize, MakeDiscPixels(softness));
    texture->Smooth = true;
    // Drawn as UI corners at about their own size.
    texture->Mipmaps = false;
    return texture;
}

}  // namespace

namespace Shapes {

const std::shared_ptr<Texture>& White() {
    static auto texture = Texture::Solid(glm::vec4(1.0f));
    return texture;
}

const std::shared_ptr<Texture>& Disc() {
    static auto texture = MakeDisc(DiscSoftness);
    return texture;
}

std::vector<uint8_t> DiscPixels() {
    return MakeDiscPixels(DiscSoftness);
}

const std::shared_ptr<Texture>& SoftDisc() {
    // The fade is as wide as the radius, so it starts at the very centre.
    static auto texture = MakeDisc(DiscSize * 0.5f);
    return texture;
}

}  // namespace Shapes

}  // namespace engine
