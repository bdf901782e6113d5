/*
 * Checks that a font loaded from a baked atlas equals the same font rasterised, and that a spoilt
 * atlas is passed over in favour of rasterising. A test works on a private copy of the font in a
 * temporary folder, where the presence of an atlas beside it decides which way Font::Load goes.
 * Two results are costly and so made once per process: the rasterised reference font and the bytes
 * of a good atlas. The damage cases copy those bytes, spoil one thing, write them beside the font
 * and compare what loads with the reference.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/render/font.h"
#include "tests/fresh_process.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty vector rather than an error, so callers that need
// contents assert that the result is not empty.
std::vector<uint8_t> Bytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and a
    // load straight afterwards sees the whole file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// Everything text drawing reads from a font: metrics, every glyph and the atlas pixels.
void ExpectSameFont(const Font& a, const Font& b) {
    EXPECT_EQ(a.Ascent(), b.Ascent());
    EXPECT_EQ(a.Descent(), b.Descent());
    EXPECT_EQ(a.LineHeight(), b.LineHeight());
    EXPECT_EQ(a.DistanceRange(), b.DistanceRange());
    int glyphs = 0;
    // Walks the code points 0 to 0xFFFF; glyphs above that are not compared. A mismatch in Has
    // ends this helper at once but not the calling test, since a gtest ASSERT only returns from
    // the function it stands in.
    for (char32_t c = 0; c < 0x10000; ++c) {
        ASSERT_EQ(a.Has(c), b.Has(c)) << "code point " << static_cast<uint32_t>(c);
        if (!a.Has(c)) {
            continue;
        }
        ++glyphs;
        const Glyph &ga = a.Get(c), &gb = b.Get(c);
        EXPECT_EQ(ga.Index, gb.Index);
        EXPECT_EQ(ga.Advance, gb.Advance);
        EXPECT_EQ(ga.Min, gb.Min);
        EXPECT_EQ(ga.Max, gb.Max);
        EXPECT_EQ(ga.Uv, gb.Uv) << "code point " << static_cast<uint32_t>(c);
    }
    // Two fonts without glyphs would pass the loop above, so a minimum count proves that something
    // was compared.
    EXPECT_GT(glyphs, 150) << "the printable Latin-1 range at least";
    ASSERT_EQ(a.Atlas()->Width, b.Atlas()->Width);
    ASSERT_EQ(a.Atlas()->Height, b.Atlas()->Height);
    EXPECT_TRUE(a.Atlas()->Pixels == b.Atlas()->Pixels) << "atlas pixels differ";
}

/// A copy of the game's font in a folder of its own, with and without a baked atlas beside it.
class FontAtlas : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        // The process id keeps test processes running side by side out of each other's folders.
        // Tests in one process share the name, so the folder is emptied before use.
        folder = fs::temp_directory_path() / ("spelldash_font_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        font = (folder / "Game.ttf").string();
        fs::copy_file(AssetPath("fonts/Comfortaa-Bold.ttf"), font);
        // Only the path is worked out here. No atlas exists until a test bakes or writes one, so
        // Font::Load would rasterise at this point.
        atlas = Font::AtlasPath(font);
    }
    void TearDown() override {
        fs::remove_all(folder);
        FreshProcess::TearDown();
    }

    /// The game's font rasterised, and its baked atlas, made once for all the cases.
    static const Font& Rasterised() {
        // Loaded from a folder holding the font alone, which forces rasterising. The static
        // pointer keeps the font alive, so the returned reference stays good across tests even
        // though the folder is removed right after loading.
        static std::shared_ptr<Font> font = [] {
            const fs::path copy =
                fs::temp_directory_path() / ("spelldash_font_ref_" + std::to_string(::getpid()));
            fs::create_directories(copy);
            fs::copy_file(AssetPath("fonts/Comfortaa-Bold.ttf"), copy / "Game.ttf",
                          fs::copy_options::overwrite_existing);
            auto loaded = Font::Load((copy / "Game.ttf").string());
            fs::remove_all(copy);
            return loaded;
        }();
        return *font;
    }
    static const std::vector<uint8_t>& BakedBytes() {
        // Shared by the cases that follow, so a test that wants to alter the bytes must take a
        // copy. A failed bake does not stop here; it shows as an empty vector.
        static std::vector<uint8_t> bytes = [] {
            const fs::path file =
                fs::temp_directory_path() / ("spelldash_font_" + std::to_string(::getpid()) + ".atlas");
            EXPECT_TRUE(Font::BakeAtlas(AssetPath("fonts/Comfortaa-Bold.ttf"), file.string()));
            auto read = Bytes(file);
            fs::remove(file);
            return read;
        }();
        return bytes;
    }

    fs::path folder;
    std::string font, atlas;
};

TEST_F(FontAtlas, TheShippedAtlasIsTheOneTheFontRasterisesTo) {
    ASSERT_FALSE(BakedBytes().empty());
    // Compares whole files byte for byte, so baking has to give the same bytes on each run for an
    // unchanged font.
    EXPECT_TRUE(BakedBytes() == Bytes(Font::AtlasPath(AssetPath("fonts/Comfortaa-Bold.ttf"))))
        << "assets/fonts/Comfortaa-Bold.atlas is out of date: run spelldash-fontatlas";
    EXPECT_TRUE(Font::Default()->AtlasWasBaked()) << "the game starts from the baked atlas";
}

TEST_F(FontAtlas, BakedAtlasGivesTheSameFontAsRasterising) {
    const Font& rasterised = Rasterised();
    EXPECT_FALSE(rasterised.AtlasWasBaked());

    std::string error;
    ASSERT_TRUE(Font::BakeAtlas(font, atlas, &error)) << error;
    // The bake must not leave its side file behind once the atlas is in place.
    EXPECT_FALSE(fs::exists(atlas + ".partial"));
    auto baked = Font::Load(font, &error);
    ASSERT_TRUE(baked) << error;
    EXPECT_TRUE(baked->AtlasWasBaked());
    ExpectSameFont(*baked, rasterised);
    // Kerning is not covered by ExpectSameFont, so one pair is compared here.
    EXPECT_EQ(baked->Kerning(baked->Get(U'A'), baked->Get(U'V')),
              rasterised.Kerning(rasterised.Get(U'A'), rasterised.Get(U'V')));
}

// Stores the value lowest byte first at byte offset word * 4: word 7 set to 512 (0x200) makes
// bytes 28 to 31 read 00 02 00 00. A word past the end makes at() throw instead of writing outside
// the vector.
void PutWord(std::vector<uint8_t>& bytes, size_t word, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes.at(word * 4 + static_cast<size_t>(i)) = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Words of the file: 0 magic, 1 version, 2 font length, 3-4 font hash, 5-6 settings hash, 7 width,
// 8 height, 9 glyph count, then eight words a glyph (code point, index, w, h, x offset, y offset, x, y).
constexpr size_t FirstGlyph = 10;

// Apply edits a good atlas in place and may change its length. Name becomes part of the test's
// name, so it may hold only letters and digits.
struct Damage {
    const char* Name;
    std::function<void(std::vector<uint8_t>&)> Apply;
};

class DamagedFontAtlas : public FontAtlas, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFontAtlas, IsNotTrustedAndTheFontIsRasterisedInstead) {
    std::vector<uint8_t> bytes = BakedBytes();
    ASSERT_FALSE(bytes.empty());
    GetParam().Apply(bytes);
    // The bytes were baked from the same font that SetUp copied, so the damage is the one reason
    // for the atlas to be refused.
    Write(atlas, bytes);

    std::string error;
    auto loaded = Font::Load(font, &error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_FALSE(loaded->AtlasWasBaked());
    EXPECT_TRUE(Log::Contains("not used", LogLevel::Warning)) << "the damaged atlas is reported";
    ExpectSameFont(*loaded, Rasterised());
}

// Byte 12 is the first of the font hash and byte 20 the first of the settings hash; a cut at 22
// bytes ends inside the latter. Glyph fields sit at FirstGlyph + 8 * glyph + field, so 10 + 8 * 3
// + 6 = 40 is the x of glyph 3. The value 0xfffffff0 is -16 when read as signed, and 0x7ffffff0 is
// so near the signed limit that adding a height of 16 overflows.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFontAtlas,
    ::testing::Values(
        Damage{"Empty", [](auto& b) { b.clear(); }}, Damage{"CutInTheHeader", [](auto& b) { b.resize(22); }},
        Damage{"CutInThePixels", [](auto& b) { b.pop_back(); }},
        Damage{"TrailingBytes", [](auto& b) { b.push_back(0); }},
        Damage{"NotAnAtlas", [](auto& b) { std::memcpy(b.data(), "PNG\x89", 4); }},
        Damage{"OtherVersion", [](auto& b) { PutWord(b, 1, 99); }},
        Damage{"FromAnotherFont", [](auto& b) { b[12] ^= 1; }},
        Damage{"OtherSettings", [](auto& b) { b[20] ^= 1; }},
        Damage{"OtherWidth", [](auto& b) { PutWord(b, 7, 512); }},
        Damage{"HugeHeight", [](auto& b) { PutWord(b, 8, 0x7fffffff); }},
        Damage{"TooManyGlyphs", [](auto& b) { PutWord(b, 9, 100000); }},
        Damage{"GlyphBeyondTheFont", [](auto& b) { PutWord(b, FirstGlyph + 1, 1u << 30); }},
        Damage{"GlyphOutsideTheAtlas", [](auto& b) { PutWord(b, FirstGlyph + 8 * 3 + 6, 1020); }},
        Damage{"GlyphNegativeSize", [](auto& b) { PutWord(b, FirstGlyph + 8 * 5 + 3, 0xfffffff0u); }},
        Damage{"GlyphBelowTheAtlas", [](auto& b) { PutWord(b, FirstGlyph + 8 * 7 + 7, 0x7ffffff0u); }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FontAtlas, BakingReportsWhatFailed) {
    std::string error;
    EXPECT_FALSE(Font::BakeAtlas((folder / "missing.ttf").string(), atlas, &error));
    EXPECT_NE(error.find("missing.ttf"), std::string::npos) << error;

    const std::string nowhere = (folder / "no such folder" / "Game.atlas").string();
    EXPECT_FALSE(Font::BakeAtlas(font, nowhere, &error));
    // The error string still holds the first failure's text if nothing new is written, and that
    // text lacks this folder's name, so a stale message cannot pass.
    EXPECT_NE(error.find("no such folder"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(nowhere + ".partial"));
}

}  // namespace

}  // namespace engine
