#include "engine/render/texture.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include <stb_image.h>

#include "engine/core/log.h"

namespace engine {

namespace {

PixelKeeping& Keeping() {
    static PixelKeeping keeping = PixelKeeping::Always;
    return keeping;
}

/// Sets `error` (when given) to a message naming the file and why the image reader failed on it.
void ReportFailure(const std::string& path, std::string* error) {
    const char* reason = stbi_failure_reason();
    if (error != nullptr) {
        *error = "can't load image '" + path + "': " + (reason != nullptr ? reason : "unknown error");
    }
}

/// Reads an image file as RGBA; on failure sets `error` to a message naming the file and the reason.
bool Decode(const std::string& path, int& w, int& h, std::vector<uint8_t>& rgba, std::string* error) {
    int channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (data == nullptr) {
        ReportFailure(path, error);
        return false;
    }
    rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return true;
}

/// HalveLevel for one texel size and one kind of level: with Across, two texels across go into one;
/// without, the level is 1 texel wide and each texel is averaged with itself. The sizes known here let
/// the compiler keep the inner loop free of branches.
template <size_t TexelBytes, bool Across>
void Halve(const uint8_t* above, int width, int height, uint8_t* below) {
    const size_t belowWidth = Across ? static_cast<size_t>(width / 2) : 1;
    const int belowHeight = std::max(height / 2, 1);
    const size_t rowAbove = static_cast<size_t>(width) * TexelBytes;
    const size_t down = height > 1 ? rowAbove : 0;
    constexpr size_t next = Across ? TexelBytes : 0;
    for (int y = 0; y < belowHeight; ++y) {
        const uint8_t* row0 = above + static_cast<size_t>(y) * (rowAbove + down);
        const uint8_t* row1 = row0 + down;
        uint8_t* out = below + static_cast<size_t>(y) * belowWidth * TexelBytes;
        for (size_t x = 0; x < belowWidth; ++x) {
            const uint8_t* a = row0 + x * (Across ? 2 * TexelBytes : 0);
            const uint8_t* b = row1 + x * (Across ? 2 * TexelBytes : 0);
            for (size_t c = 0; c < TexelBytes; ++c) {
                // Across, then down, each halving rounded up: the very bytes the software driver's
                // own filtering gives.
                const unsigned top = (a[c] + a[c + next] + 1u) >> 1;
                const unsigned bottom = (b[c] + b[c + next] + 1u) >> 1;
                out[x * TexelBytes + c] = static_cast<uint8_t>((top + bottom + 1u) >> 1);
            }
        }
    }
}

}  // namespace

void Texture::SetPixelKeeping(PixelKeeping keeping) {
    Keeping() = keeping;
}

PixelKeeping Texture::CurrentPixelKeeping() {
    return Keeping();
}

void Texture::TakePixels(std::vector<uint8_t> pixels) {
    _keeping = Keeping();
    if (_keeping != PixelKeeping::Never) {
        Pixels = std::move(pixels);
    }
}

void Texture::Uploaded() {
    if (_keeping == PixelKeeping::UntilUploaded) {
        std::vector<uint8_t>().swap(Pixels);
    }
}

std::shared_ptr<Texture> Texture::Load(const std::string& path, std::string* error) {
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
    if (!Decode(path, w, h, pixels, error)) {
        return nullptr;
    }
    auto texture = FromPixels(w, h, std::move(pixels));
    texture->Name = path;
    return texture;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba) {
    assert(width > 0 && height > 0 && "Texture::FromPixels: empty size");
    assert(rgba.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4 &&
           "Texture::FromPixels: pixel count does not match the size");
    auto texture = std::make_shared<Texture>();
    texture->Width = width;
    texture->Height = height;
    texture->TakePixels(std::move(rgba));
    return texture;
}

std::shared_ptr<Texture> Texture::FromAlpha(int width, int height, std::vector<uint8_t> alpha) {
    assert(width > 0 && height > 0 && "Texture::FromAlpha: empty size");
    assert(alpha.size() == static_cast<size_t>(width) * static_cast<size_t>(height) &&
           "Texture::FromAlpha: pixel count does not match the size");
    auto texture = std::make_shared<Texture>();
    texture->Width = width;
    texture->Height = height;
    texture->Format = TextureFormat::Alpha8;
    texture->TakePixels(std::move(alpha));
    return texture;
}

std::shared_ptr<Texture> Texture::Deferred(int width, int height, TextureFormat format,
                                           std::function<std::vector<uint8_t>()> make) {
    assert(width > 0 && height > 0 && "Texture::Deferred: empty size");
    auto texture = std::make_shared<Texture>();
    texture->Width = width;
    texture->Height = height;
    texture->Format = format;
    texture->_keeping = Keeping();
    if (texture->_keeping == PixelKeeping::Always) {
        texture->_make = std::move(make);
        texture->EnsurePixels();
    } else if (texture->_keeping == PixelKeeping::UntilUploaded) {
        texture->_make = std::move(make);
    }
    return texture;
}

void Texture::EnsurePixels() {
    if (!_make) {
        return;
    }
    const auto make = std::move(_make);
    _make = nullptr;
    std::vector<uint8_t> pixels = make();
    const size_t expected = static_cast<size_t>(Width) * static_cast<size_t>(Height) * BytesPerTexel();
    // An empty result is a failure its maker has reported.
    if (pixels.size() != expected && !pixels.empty()) {
        Log::Warning("texture '" + Name + "': its pixels came out as " + std::to_string(pixels.size()) +
                     " bytes, not the " + std::to_string(expected) + " its size takes; drawn transparent");
    }
    if (pixels.size() != expected) {
        pixels.assign(expected, 0);
    }
    Pixels = std::move(pixels);
}

std::shared_ptr<Texture> Texture::LoadDeferred(const std::string& path, std::string* error) {
    int w = 0, h = 0, channels = 0;
    if (stbi_info(path.c_str(), &w, &h, &channels) == 0 || w <= 0 || h <= 0) {
        ReportFailure(path, error);
        return nullptr;
    }
    auto texture = Deferred(w, h, TextureFormat::Rgba8, [path, w, h] {
        std::string failure;
        int width = 0, height = 0;
        std::vector<uint8_t> pixels;
        if (!Decode(path, width, height, pixels, &failure)) {
            Log::Warning(failure + "; drawn transparent");
            pixels.clear();
        } else if (width != w || height != h) {
            Log::Warning("image '" + path +
                         "' is no longer the size it had when first read; drawn transparent");
            pixels.clear();
        }
        return pixels;
    });
    texture->Name = path;
    return texture;
}

std::shared_ptr<Texture> Texture::Solid(glm::vec4 color) {
    glm::vec4 c = glm::clamp(color, 0.0f, 1.0f) * 255.0f + 0.5f;
    auto texture = FromPixels(1, 1,
                              {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                               static_cast<uint8_t>(c.b), static_cast<uint8_t>(c.a)});
    // One texel reads the same under any filter. Sampled like the plain (not mipmapped) pictures, a
    // solid colour lets the software driver reuse the state it compiled for them instead of compiling
    // one more (plain rectangles and untextured draws sample these).
    texture->Smooth = true;
    texture->Mipmaps = false;
    return texture;
}

void Texture::HalveLevel(const uint8_t* above, int width, int height, int texelBytes,
                         std::vector<uint8_t>& below) {
    assert(width > 0 && height > 0 && (texelBytes == 1 || texelBytes == 4));
    below.resize(static_cast<size_t>(std::max(width / 2, 1)) * static_cast<size_t>(std::max(height / 2, 1)) *
                 static_cast<size_t>(texelBytes));
    const bool across = width > 1;
    if (texelBytes == 1) {
        (across ? Halve<1, true> : Halve<1, false>)(above, width, height, below.data());
    } else {
        (across ? Halve<4, true> : Halve<4, false>)(above, width, height, below.data());
    }
}

}  // namespace engine
