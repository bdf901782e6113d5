/*
 * Turns a TrueType font into a distance field texture and a table of glyph metrics, measured
 * relative to the font's height so that text can be laid out at any size. Load opens the font and
 * takes the atlas from the file beside it if Decode accepts that, otherwise from Rasterise; both
 * fill the same DistanceAtlas, from which the glyph table and texture are built. BakeAtlas does
 * the rasterising ahead of time and stores the result through Encode, with hashes that tie it to
 * the font's bytes and the settings here. The font's bytes stay loaded with Impl, because kerning
 * is read from them on demand.
 */
#include "engine/render/font.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <stb_truetype.h>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace engine {

namespace {

// The atlas is rendered at this pixel height; the distance field makes it sharp at any other size.
constexpr float BakeSize = 48.0f;
// Pixels of margin around each glyph, and also how far outside the outline the field reaches
// before it falls to 0.
constexpr int Padding = 6;
// The value stored on the outline itself; inside the glyph it is higher, outside lower.
constexpr unsigned char OnEdge = 128;
constexpr int AtlasWidth = 1024;

std::vector<char32_t> Charset() {
    std::vector<char32_t> set;
    // Printable ASCII and the upper half of Latin-1, leaving out the control codes from 127 to
    // 159. With the ten extra characters below that makes 201, which is also the most glyphs
    // Decode accepts.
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

/// One glyph's place in the atlas, in atlas pixels, as rasterised at BakeSize.
struct Placed {
    uint32_t Codepoint = 0;
    // W and H include the padding. XOff and YOff lead from the pen position on the baseline to the
    // bitmap's top-left corner, with y growing downwards, so YOff is negative for a glyph that
    // rises above the baseline.
    int32_t GlyphIndex = 0, W = 0, H = 0, XOff = 0, YOff = 0, X = 0, Y = 0;
};

/// The distance field of every glyph packed on shelves: what rasterising produces and the baked file
/// keeps.
struct DistanceAtlas {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Distance;
    std::vector<Placed> Glyphs;
};

DistanceAtlas Rasterise(const stbtt_fontinfo& info, float scale) {
    DistanceAtlas atlas;
    // The fall in value per pixel, 128 / 6 or about 21.3: a point 3 pixels outside the outline
    // stores about 64, and one 6 pixels outside stores 0.
    const float distScale = static_cast<float>(OnEdge) / static_cast<float>(Padding);
    std::vector<unsigned char*> pixels;
    for (char32_t c : Charset()) {
        int glyphIndex = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
        // Index 0 means that the font lacks the character. Leaving it out lets Get fall back to
        // the missing glyph; the space is kept regardless, for its advance.
        if (glyphIndex == 0 && c != U' ') {
            continue;
        }
        int w = 0, h = 0, xo = 0, yo = 0;
        unsigned char* px =
            stbtt_GetGlyphSDF(&info, scale, glyphIndex, Padding, OnEdge, distScale, &w, &h, &xo, &yo);
        atlas.Glyphs.push_back({static_cast<uint32_t>(c), glyphIndex, px ? w : 0, px ? h : 0, xo, yo, 0, 0});
        // Pushed for each glyph, null or not, so that `pixels[i]` belongs to `atlas.Glyphs[i]`.
        pixels.push_back(px);
    }
    int x = 1, y = 1, shelf = 0;
    for (auto& g : atlas.Glyphs) {
        // Glyphs fill a shelf from left to right with one empty pixel between them, which keeps
        // neighbours from bleeding into each other when the texture is filtered. At x 1000 a glyph
        // 40 wide would reach 1041, past 1024, so it starts a new shelf below the tallest glyph of
        // this one.
        if (x + g.W + 1 > AtlasWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        g.X = x;
        g.Y = y;
        x += g.W + 1;
        shelf = std::max(shelf, g.H);
    }
    atlas.Width = AtlasWidth;
    atlas.Height = 64;
    // The height doubles from 64 until the last shelf and its margin fit: 300 needed rows give
    // 512.
    while (atlas.Height < y + shelf + 1) {
        atlas.Height *= 2;
    }
    atlas.Distance.assign(static_cast<size_t>(atlas.Width) * static_cast<size_t>(atlas.Height), 0);
    for (size_t i = 0; i < atlas.Glyphs.size(); ++i) {
        const Placed& g = atlas.Glyphs[i];
        if (pixels[i] == nullptr) {
            continue;  // nothing to draw (a space)
        }
        for (int row = 0; row < g.H; ++row) {
            // Copied row by row, because a glyph's rows are W bytes long and the atlas rows are
            // Width bytes long.
            std::memcpy(&atlas.Distance[static_cast<size_t>(g.Y + row) * static_cast<size_t>(atlas.Width) +
                                        static_cast<size_t>(g.X)],
                        pixels[i] + static_cast<size_t>(row) * static_cast<size_t>(g.W),
                        static_cast<size_t>(g.W));
        }
        stbtt_FreeSDF(pixels[i], nullptr);
    }
    return atlas;
}

// ---- The baked atlas file -----------------------------------------------------------------------
// Little-endian: the magic "SDFA", the format version, the font file's length and FNV-1a hash, a hash
// of the rasterising settings and character set, the atlas size, the glyph count, each glyph as eight
// 32-bit integers (code point, glyph index, size, offset, place), then the distance bytes row by row.

constexpr uint32_t AtlasMagic = 0x41464453;  // "SDFA"
// Decode refuses any other version, so raise this when the layout that Encode writes changes.
constexpr uint32_t AtlasVersion = 1;
// Magic, version and font length take one word each, the two 64-bit hashes two each, and width,
// height and glyph count one each. Encode and Decode both count on this order.
constexpr size_t HeaderWords = 10;
constexpr size_t GlyphWords = 8;

uint64_t Fnv1a(const void* data, size_t size, uint64_t hash = 14695981039346656037ull) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        // The multiplication wraps modulo 2^64, as the hash intends. Passing an earlier result as
        // `hash` continues it over further data.
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return hash;
}

/// Changes whenever rasterising would give a different atlas from the same font file.
uint64_t SettingsHash() {
    // Covers the constants and the character set, not the code of Rasterise. A change to the
    // packing, for instance, leaves this hash as it was and needs a new AtlasVersion for older
    // files to be refused.
    const float bakeSize = BakeSize;
    const int32_t numbers[] = {Padding, OnEdge, AtlasWidth};
    uint64_t hash = Fnv1a(&bakeSize, sizeof bakeSize);
    hash = Fnv1a(numbers, sizeof numbers, hash);
    const std::vector<char32_t> charset = Charset();
    return Fnv1a(charset.data(), charset.size() * sizeof(char32_t), hash);
}

struct AtlasKey {
    uint64_t FontHash = 0;
    uint32_t FontLength = 0;
};

AtlasKey KeyOf(const std::vector<unsigned char>& fontData) {
    return {Fnv1a(fontData.data(), fontData.size()), static_cast<uint32_t>(fontData.size())};
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

uint32_t GetU32(const uint8_t* p) {
    // Each byte is widened before the shift, so a top byte of 128 or more doesn't run into the
    // sign bit of an int. Reading by bytes also works at any alignment and on any byte order.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

std::vector<uint8_t> Encode(const DistanceAtlas& atlas, const AtlasKey& key) {
    std::vector<uint8_t> out;
    out.reserve(HeaderWords * 4 + atlas.Glyphs.size() * GlyphWords * 4 + atlas.Distance.size());
    const uint64_t settings = SettingsHash();
    // The 64-bit hashes are split with the low half first; Decode compares words 3 to 6 in the
    // same order.
    for (uint32_t word : {AtlasMagic, AtlasVersion, key.FontLength, static_cast<uint32_t>(key.FontHash),
                          static_cast<uint32_t>(key.FontHash >> 32), static_cast<uint32_t>(settings),
                          static_cast<uint32_t>(settings >> 32)}) {
        PutU32(out, word);
    }
    // The size and glyph count close the header.
    PutU32(out, static_cast<uint32_t>(atlas.Width));
    PutU32(out, static_cast<uint32_t>(atlas.Height));
    PutU32(out, static_cast<uint32_t>(atlas.Glyphs.size()));
    for (const Placed& g : atlas.Glyphs) {
        for (int32_t v :
             {static_cast<int32_t>(g.Codepoint), g.GlyphIndex, g.W, g.H, g.XOff, g.YOff, g.X, g.Y}) {
            // Negative offsets are stored as two's complement, so -5 is written as 0xFFFFFFFB and
            // Decode's cast turns it back into -5.
            PutU32(out, static_cast<uint32_t>(v));
        }
    }
    out.insert(out.end(), atlas.Distance.begin(), atlas.Distance.end());
    return out;
}

/// Reads a baked atlas made from the font with `key`; every number is checked before it is used, so a
/// damaged file is reported, never trusted. On failure returns false and says why.
bool Decode(const std::vector<uint8_t>& file, const AtlasKey& key, int glyphCount, DistanceAtlas& atlas,
            std::string& why) {
    constexpr size_t Fixed = HeaderWords * 4;
    // Must come before the first use of `word`, which reads from the buffer without a check of its
    // own.
    if (file.size() < Fixed) {
        why = "the file is too short";
        return false;
    }
    const uint8_t* p = file.data();
    auto word = [&](size_t i) { return GetU32(p + i * 4); };
    if (word(0) != AtlasMagic) {
        why = "not a baked font atlas";
        return false;
    }
    if (word(1) != AtlasVersion) {
        why = fmt::format("format version {} (this game reads version {})", word(1), AtlasVersion);
        return false;
    }
    const uint64_t settings = SettingsHash();
    if (word(2) != key.FontLength || word(3) != static_cast<uint32_t>(key.FontHash) ||
        word(4) != static_cast<uint32_t>(key.FontHash >> 32)) {
        why = "it was made from a different font file";
        return false;
    }
    if (word(5) != static_cast<uint32_t>(settings) || word(6) != static_cast<uint32_t>(settings >> 32)) {
        why = "it was made with other rasterising settings or characters";
        return false;
    }
    const uint32_t width = word(7), height = word(8), count = word(9);
    // These limits also keep the size computed next small: at most 1024 x 16384 distance bytes, or
    // 16 MiB, plus the glyph table.
    if (width != static_cast<uint32_t>(AtlasWidth) || height == 0 || height > 16384 ||
        count > Charset().size()) {
        why = fmt::format("implausible size {} x {} or glyph count {}", width, height, count);
        return false;
    }
    const size_t expected = Fixed + static_cast<size_t>(count) * GlyphWords * 4 +
                            static_cast<size_t>(width) * static_cast<size_t>(height);
    // An exact match lets the loop and the copy below read without further length checks. A 1024 x
    // 512 atlas with 201 glyphs takes 40 + 6432 + 524288 = 530760 bytes.
    if (file.size() != expected) {
        why = fmt::format("{} bytes where {} were expected", file.size(), expected);
        return false;
    }
    atlas.Width = static_cast<int>(width);
    atlas.Height = static_cast<int>(height);
    atlas.Glyphs.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = HeaderWords + static_cast<size_t>(i) * GlyphWords;
        Placed& g = atlas.Glyphs[i];
        g.Codepoint = word(at);
        g.GlyphIndex = static_cast<int32_t>(word(at + 1));
        g.W = static_cast<int32_t>(word(at + 2));
        g.H = static_cast<int32_t>(word(at + 3));
        g.XOff = static_cast<int32_t>(word(at + 4));
        g.YOff = static_cast<int32_t>(word(at + 5));
        g.X = static_cast<int32_t>(word(at + 6));
        g.Y = static_cast<int32_t>(word(at + 7));
        // The position is compared with what is left after the size, rather than adding the two,
        // since a huge X plus W could overflow an int. Rasterise's own results pass this by
        // construction.
        const bool inside = g.W >= 0 && g.H >= 0 && g.X >= 0 && g.Y >= 0 && g.W <= atlas.Width &&
                            g.H <= atlas.Height && g.X <= atlas.Width - g.W && g.Y <= atlas.Height - g.H;
        // Load passes the index to stb_truetype for metrics and kerning, so it has to be one that
        // the font has.
        if (!inside || g.GlyphIndex < 0 || g.GlyphIndex >= glyphCount || std::abs(g.XOff) > 4096 ||
            std::abs(g.YOff) > 4096) {
            why = fmt::format("glyph {} lies outside the atlas or the font", i);
            return false;
        }
    }
    const uint8_t* distance = p + expected - static_cast<size_t>(width) * static_cast<size_t>(height);
    atlas.Distance.assign(distance, p + expected);
    return true;
}

/// The whole file in a buffer of exactly its size (the font stays loaded for its kerning, and a buffer
/// grown a character at a time would hold up to twice the file).
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::error_code ec;
    // Directories are turned away here, since on some systems opening one as a stream succeeds.
    // With the error code passed in, a failed lookup gives false instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec)) {
        return false;
    }
    // Opened at the end, so that tellg gives the file's size.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        return false;
    }
    const std::streamoff size = file.tellg();
    if (size < 0) {
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), size);
    return static_cast<std::streamoff>(file.gcount()) == size;
}

}  // namespace

struct Font::Impl {
    // Info points into these bytes, so they must not be changed, resized or freed once
    // stbtt_InitFont has run. For the same reason an Impl is shared by pointer and not copied.
    std::vector<unsigned char> Data;
    stbtt_fontinfo Info{};
    float Scale = 1.0f;
};

std::shared_ptr<Font::Impl> Font::Open(const std::string& path, std::string& why) {
    auto impl = std::make_shared<Impl>();
    if (!ReadFile(path, impl->Data)) {
        why = "file not found or unreadable";
        return nullptr;
    }
    // stb_truetype is given a pointer without a length and reads the header at once, so very short
    // files are refused first.
    if (impl->Data.size() < 12) {
        why = "file too short to be a TrueType font";
        return nullptr;
    }
    const int offset = stbtt_GetFontOffsetForIndex(impl->Data.data(), 0);
    if (offset < 0 || stbtt_InitFont(&impl->Info, impl->Data.data(), offset) == 0) {
        why = "not a TrueType font";
        return nullptr;
    }
    // Converts font units to atlas pixels, such that the span from ascent to descent is BakeSize
    // pixels high.
    impl->Scale = stbtt_ScaleForPixelHeight(&impl->Info, BakeSize);
    return impl;
}

std::string Font::AtlasPath(const std::string& fontPath) {
    return std::filesystem::path(fontPath).replace_extension(".atlas").string();
}

bool Font::BakeAtlas(const std::string& fontPath, const std::string& atlasPath, std::string* error) {
    std::string why;
    auto impl = Open(fontPath, why);
    if (!impl) {
        if (error != nullptr) {
            *error = "can't load font '" + fontPath + "': " + why;
        }
        return false;
    }
    const std::vector<uint8_t> bytes = Encode(Rasterise(impl->Info, impl->Scale), KeyOf(impl->Data));
    // Written aside and renamed, so that a reader never sees half a file.
    const std::string partial = atlasPath + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closed before the check, so that a write that only fails when the buffer is flushed is
        // noticed too.
        out.close();
        if (!out) {
            if (error != nullptr) {
                *error = "can't write the font atlas '" + partial + "'";
            }
            std::error_code ec;
            std::filesystem::remove(partial, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(partial, atlasPath, ec);
    if (ec) {
        if (error != nullptr) {
            *error = "can't write the font atlas '" + atlasPath + "': " + ec.message();
        }
        std::filesystem::remove(partial, ec);
        return false;
    }
    return true;
}

std::shared_ptr<Font> Font::Load(const std::string& path, std::string* error) {
    std::string why;
    auto impl = Open(path, why);
    if (!impl) {
        if (error != nullptr) {
            *error = "can't load font '" + path + "': " + why;
        }
        return nullptr;
    }

    auto font = std::make_shared<Font>();
    font->_impl = impl;
    font->Name = path;
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&impl->Info, &ascent, &descent, &lineGap);
    // From font units to atlas pixels, then divided by the 48 pixel height: an ascent of 36 atlas
    // pixels becomes 0.75.
    const float toUnits = impl->Scale / BakeSize;
    font->_ascent = static_cast<float>(ascent) * toUnits;
    // The font gives the descent as a negative number below the baseline; it is kept here as a
    // positive distance.
    font->_descent = static_cast<float>(-descent) * toUnits;
    font->_lineGap = static_cast<float>(lineGap) * toUnits;
    font->_distanceRange = static_cast<float>(Padding) / BakeSize;

    DistanceAtlas atlas;
    const std::string atlasPath = AtlasPath(path);
    std::vector<uint8_t> file;
    // A file that can't be read only leads to the info line below; one that is read but refused
    // also logs a warning with the reason. Both end in rasterising.
    if (ReadFile(atlasPath, file)) {
        std::string stale;
        if (Decode(file, KeyOf(impl->Data), impl->Info.numGlyphs, atlas, stale)) {
            font->_atlasWasBaked = true;
        } else {
            Log::Warning(
                fmt::format("font atlas '{}' not used: {}; rasterising instead (rebake it with "
                            "spelldash-fontatlas)",
                            atlasPath, stale));
        }
    }
    if (!font->_atlasWasBaked) {
        const auto started = std::chrono::steady_clock::now();
        atlas = Rasterise(impl->Info, impl->Scale);
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        Log::Info(fmt::format("font '{}': atlas rasterised in {} ms (no baked atlas at '{}')", path,
                              ms.count(), atlasPath));
    }

    const float invW = 1.0f / static_cast<float>(atlas.Width), invH = 1.0f / static_cast<float>(atlas.Height);
    for (const Placed& b : atlas.Glyphs) {
        int advance = 0, bearing = 0;
        // The atlas file holds no advances, so they come from the font even when the atlas was
        // baked.
        stbtt_GetGlyphHMetrics(&impl->Info, b.GlyphIndex, &advance, &bearing);
        Glyph g;
        g.Index = b.GlyphIndex;
        g.Advance = static_cast<float>(advance) * toUnits;
        // The box includes the padding, so it is larger than the visible glyph by 6 / 48 = 0.125
        // on each side.
        g.Min = glm::vec2(static_cast<float>(b.XOff), static_cast<float>(b.YOff)) / BakeSize;
        g.Max = g.Min + glm::vec2(static_cast<float>(b.W), static_cast<float>(b.H)) / BakeSize;
        g.Uv = {static_cast<float>(b.X) * invW, static_cast<float>(b.Y) * invH,
                static_cast<float>(b.X + b.W) * invW, static_cast<float>(b.Y + b.H) * invH};
        font->_glyphs[static_cast<char32_t>(b.Codepoint)] = g;
    }
    // The distance bytes are moved into the texture, so `atlas` has no pixels after this.
    font->_atlas = Texture::FromAlpha(atlas.Width, atlas.Height, std::move(atlas.Distance));
    font->_atlas->Name = "font atlas " + path;
    auto q = font->_glyphs.find(U'?');
    // Unknown characters show as a question mark, or as an empty gap if the font lacks that as
    // well.
    font->_missing = q != font->_glyphs.end() ? q->second : Glyph{0.5f, {}, {}, {}, 0};
    return font;
}

std::shared_ptr<Font> Font::Boxes() {
    // Every glyph is the same filled box: readable enough to show that text is there.
    auto font = std::make_shared<Font>();
    font->Name = "fallback boxes";
    // Opaque white throughout, so the box glyph's texture rectangle, the middle half, samples as
    // solid.
    std::vector<uint8_t> rgba(16 * 16 * 4, 255);
    font->_atlas = Texture::FromPixels(16, 16, std::move(rgba));
    font->_missing = Glyph{0.6f, {0.05f, -0.7f}, {0.5f, 0.0f}, {0.25f, 0.25f, 0.75f, 0.75f}, 0};
    return font;
}

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font;
    // Loading is tried once. A failure is remembered as the boxes font, so the error is logged a
    // single time and not on each call.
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
    // The result refers to a glyph inside this font, so it must not outlive the font.
    auto it = _glyphs.find(codepoint);
    return it != _glyphs.end() ? it->second : _missing;
}

float Font::Kerning(const Glyph& left, const Glyph& right) const {
    // The boxes font has no font data behind it, and so no kerning.
    if (!_impl) {
        return 0.0f;
    }
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&_impl->Info, left.Index, right.Index)) *
           _impl->Scale / BakeSize;
}

}  // namespace engine
