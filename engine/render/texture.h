#pragma once

#include <cstdint>
#include <functional>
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

/// Which textures keep their pixels in memory. A texture keeps its size and format either way.
enum class PixelKeeping {
    /// Every texture keeps its pixels (tests and tools read them back).
    Always,
    /// A texture lets its pixels go once a render device has uploaded them: the device holds its own
    /// copy. Only for a process with one device for its whole life, as the game's window is.
    UntilUploaded,
    /// Textures made from now on keep no pixels: nothing will draw them (a run without a window).
    Never,
};

/// An image, rows top to bottom. The render device uploads it on first use and again after
/// MarkChanged.
class Texture : public Object {
public:
    int Width = 0;
    int Height = 0;
    TextureFormat Format = TextureFormat::Rgba8;
    /// Empty once let go (see PixelKeeping), and for a deferred texture until EnsurePixels.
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
    /// A texture whose pixels `make` returns (width x height texels in `format`) the first time
    /// something needs them, so that a picture nothing draws holds no memory. A texture made to keep
    /// its pixels Always makes them at once; one that keeps them Never, not at all.
    static std::shared_ptr<Texture> Deferred(int width, int height, TextureFormat format,
                                             std::function<std::vector<uint8_t>()> make);
    /// Like Load, but reads only the file's header now (its size, and whether it is an image stb_image
    /// reads) and decodes the pixels when something needs them. A file that then fails to decode is
    /// reported in the log and reads as fully transparent.
    static std::shared_ptr<Texture> LoadDeferred(const std::string& path, std::string* error = nullptr);
    /// Makes a deferred texture's pixels if it has not yet. Render devices call it before uploading.
    void EnsurePixels();
    /// True while a deferred texture's pixels are still to be made.
    bool PixelsDeferred() const { return static_cast<bool>(_make); }
    int BytesPerTexel() const { return Format == TextureFormat::Alpha8 ? 1 : 4; }
    /// A 1 x 1 texture of one color.
    static std::shared_ptr<Texture> Solid(glm::vec4 color);
    /// The mipmap level below a level of width x height texels of texelBytes (1 or 4) bytes each, into
    /// `below` (half the size each way, at least 1): each texel is the average of the two by two it
    /// covers, a side already at 1 texel averaged with itself, rounded as software GL drivers round
    /// the levels they make themselves.
    static void HalveLevel(const uint8_t* above, int width, int height, int texelBytes,
                           std::vector<uint8_t>& below);

    void MarkChanged() { ++_version; }
    uint64_t Version() const { return _version; }

    /// How textures made from now on keep their pixels; Always in a fresh process. The game sets it
    /// once, at start-up.
    static void SetPixelKeeping(PixelKeeping keeping);
    static PixelKeeping CurrentPixelKeeping();
    /// For render devices, once they have uploaded the pixels: lets them go when this texture was made
    /// to keep them only until then.
    void Uploaded();

    std::shared_ptr<void> GpuData;

private:
    /// Takes the pixels, or lets them go at once when nothing will read them.
    void TakePixels(std::vector<uint8_t> pixels);

    std::function<std::vector<uint8_t>()> _make;
    uint64_t _version = 0;
    PixelKeeping _keeping = PixelKeeping::Always;
};

}  // namespace engine
