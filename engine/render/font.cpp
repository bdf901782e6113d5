#include "engine/render/font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

#include "engine/core/log.h"
#include "engine/platform/paths.h"

namespace engine {

namespace {

// The atlas is rendered at this pixel height; the distance field makes it sharp at any other size.
constexpr float BakeSize = 48.0f;
constexpr int Padding = 6;
constexpr unsigned char OnEdge = 128;
constexpr int AtlasWidth = 1024;

std::vector<char32_t> Charset() {
    std::vector<char32_t> set;
    for (char32_t c = 32; c < 127; ++c) {
        set.push_back(c);
    }
    for (char32_t c = 160; c < 256; ++c) {
        set.push_back(c);
    }
    for (char32_t c : {U'\u2013', U'\u2014', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2026', U'\u20AC',
                       U'\u2022', U'\uFFFD'}) {
        set.push_back(c);
    }
    return set;
}

}  // namespace

struct Font::Impl {
    std::vector<unsigned char> Data;
    stbtt_fontinfo Info{};
    float Scale = 1.0f;
};

std::shared_ptr<Font> Font::Load(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<Font> {
        if (error != nullptr) {
            *error = "can't load font '" + path + "': " + why;
        }
        return nullptr;
    };
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return fail("file not found or unreadable");
    }
    auto impl = std::make_shared<Impl>();
    impl->Data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (impl->Data.size() < 12) {
        return fail("file too short to be a TrueType font");
    }
    const int offset = stbtt_GetFontOffsetForIndex(impl->Data.data(), 0);
    if (offset < 0 || stbtt_InitFont(&impl->Info, impl->Data.data(), offset) == 0) {
        return fail("not a TrueType font");
    }
    impl->Scale = stbtt_ScaleForPixelHeight(&impl->Info, BakeSize);

    auto font = std::make_shared<Font>();
    font->_impl = impl;
    font->Name = path;
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&impl->Info, &ascent, &descent, &lineGap);
    const float toUnits = impl->Scale / BakeSize;
    font->_ascent = static_cast<float>(ascent) * toUnits;
    font->_descent = static_cast<float>(-descent) * toUnits;
    font->_lineGap = static_cast<float>(lineGap) * toUnits;
    font->_distanceRange = static_cast<float>(Padding) / BakeSize;

    // Rasterise every glyph's distance field and pack them on shelves.
    struct Baked {
        char32_t Codepoint;
        int GlyphIndex, W, H, XOff, YOff, X = 0, Y = 0;
        unsigned char* Pixels;
    };
    std::vector<Baked> baked;
    const float distScale = static_cast<float>(OnEdge) / static_cast<float>(Padding);
    for (char32_t c : Charset()) {
        int glyphIndex = stbtt_FindGlyphIndex(&impl->Info, static_cast<int>(c));
        if (glyphIndex == 0 && c != U' ') {
            continue;
        }
        int w = 0, h = 0, xo = 0, yo = 0;
        unsigned char* px = stbtt_GetGlyphSDF(&impl->Info, impl->Scale, glyphIndex, Padding, OnEdge,
                                              distScale, &w, &h, &xo, &yo);
        baked.push_back({c, glyphIndex, px ? w : 0, px ? h : 0, xo, yo, 0, 0, px});
    }
    int x = 1, y = 1, shelf = 0;
    for (auto& b : baked) {
        if (x + b.W + 1 > AtlasWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        b.X = x;
        b.Y = y;
        x += b.W + 1;
        shelf = std::max(shelf, b.H);
    }
    int height = 64;
    while (height < y + shelf + 1) {
        height *= 2;
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(AtlasWidth) * static_cast<size_t>(height) * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    }
    const float invW = 1.0f / AtlasWidth, invH = 1.0f / static_cast<float>(height);
    for (auto& b : baked) {
        for (int row = 0; row < b.H; ++row) {
            for (int col = 0; col < b.W; ++col) {
                size_t dst =
                    (static_cast<size_t>(b.Y + row) * AtlasWidth + static_cast<size_t>(b.X + col)) * 4;
                rgba[dst + 3] = b.Pixels[row * b.W + col];
            }
        }
        if (b.Pixels != nullptr) {
            stbtt_FreeSDF(b.Pixels, nullptr);
        }
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&impl->Info, b.GlyphIndex, &advance, &bearing);
        Glyph g;
        g.Index = b.GlyphIndex;
        g.Advance = static_cast<float>(advance) * toUnits;
        g.Min = glm::vec2(static_cast<float>(b.XOff), static_cast<float>(b.YOff)) / BakeSize;
        g.Max = g.Min + glm::vec2(static_cast<float>(b.W), static_cast<float>(b.H)) / BakeSize;
        g.Uv = {static_cast<float>(b.X) * invW, static_cast<float>(b.Y) * invH,
                static_cast<float>(b.X + b.W) * invW, static_cast<float>(b.Y + b.H) * invH};
        font->_glyphs[b.Codepoint] = g;
    }
    font->_atlas = Texture::FromPixels(AtlasWidth, height, std::move(rgba));
    font->_atlas->Name = "font atlas " + path;
    auto q = font->_glyphs.find(U'?');
    font->_missing = q != font->_glyphs.end() ? q->second : Glyph{0.5f, {}, {}, {}, 0};
    return font;
}

std::shared_ptr<Font> Font::Boxes() {
    // Every glyph is the same filled box: readable enough to show that text is there.
    auto font = std::make_shared<Font>();
    font->Name = "fallback boxes";
    std::vector<uint8_t> rgba(16 * 16 * 4, 255);
    font->_atlas = Texture::FromPixels(16, 16, std::move(rgba));
    font->_missing = Glyph{0.6f, {0.05f, -0.7f}, {0.5f, 0.0f}, {0.25f, 0.25f, 0.75f, 0.75f}, 0};
    return font;
}

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font;
    if (!font) {
        std::string error;
        font = Load(AssetPath("fonts/Comfortaa-Bold.ttf"), &error);
        if (!font) {
            Log::Error(error + " (texts will show as boxes; check the assets folder or SPELLDASH_ASSETS)");
            font = Boxes();
        }
    }
    return font;
}

const Glyph& Font::Get(char32_t codepoint) const {
    auto it = _glyphs.find(codepoint);
    return it != _glyphs.end() ? it->second : _missing;
}

float Font::Kerning(const Glyph& left, const Glyph& right) const {
    if (!_impl) {
        return 0.0f;
    }
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&_impl->Info, left.Index, right.Index)) *
           _impl->Scale / BakeSize;
}

}  // namespace engine
