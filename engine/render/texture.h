#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"

namespace engine {

/// How a texture's pixels are laid out.
enum class TextureFormat {
    /// Four bytes a texel: red, green, blue, alpha.
    Rgba8,
    /// One byte a texel, sampled as white with that byte as alpha (masks, the font's distance field):
    /// a quarter of the memory of the same image in RGBA.
    Alpha8,
};

/// An image, rows top to bottom. The render device uploads it on first use and again after
/// MarkChanged.
class Texture : public Object {
public:
    int Width = 0;
    int Height = 0;
    TextureFormat Format = TextureFormat::Rgba8;
    std::vector<uint8_t> Pixels;
    /// Linear filtering when true, nearest when false.
    bool Smooth = true;
    /// Smooth textures drawn much smaller than their size (sprites far away) want mipmaps; those
    /// always drawn near their own size (UI shapes) are cheaper without.
    bool Mipmaps = true;
    /// Repeat outside 0..1 when true (road stripes), clamp otherwise.
    bool Repeat = false;

    /// Loads a PNG (or any format stb_image reads). On failure returns null and sets `error` to a message
    /// naming the file and the reason.
    static std::shared_ptr<Texture> Load(const std::string& path, std::string* error = nullptr);
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba);
    /// An Alpha8 texture: one byte a texel.
    static std::shared_ptr<Texture> FromAlpha(int width, int height, std::vector<uint8_t> alpha);
    int BytesPerTexel() const { return Format == TextureFormat::Alpha8 ? 1 : 4; }
    /// A 1 x 1 texture of one color.
    static std::shared_ptr<Texture> Solid(glm::vec4 color);

    void MarkChanged() { ++_version; }
    uint64_t Version() const { return _version; }

    std::shared_ptr<void> GpuData;

private:
    uint64_t _version = 0;
};

}  // namespace engine
