#include "engine/render/texture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stb_image_write.h>
#include <unistd.h>

#include "engine/core/log.h"

#include "engine/render/icon_sheet.h"
#include "engine/render/shapes.h"
#include "tests/fresh_process.h"

namespace engine {

namespace {

struct KeepingCase {
    const char* name;
    PixelKeeping keeping;
    bool keptWhenMade;
    bool keptAfterUpload;
};

void PrintTo(const KeepingCase& c, std::ostream* os) {
    *os << c.name;
}

class TexturePixels : public FreshProcess, public ::testing::WithParamInterface<KeepingCase> {};

TEST_P(TexturePixels, AreKeptAsTheKeepingOfTheirMakingSays) {
    const KeepingCase& c = GetParam();
    Texture::SetPixelKeeping(c.keeping);
    auto rgba = Texture::FromPixels(2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    auto alpha = Texture::FromAlpha(3, 1, {9, 8, 7});
    // A change of keeping afterwards is for textures made from then on.
    Texture::SetPixelKeeping(PixelKeeping::Always);
    for (Texture* texture : {rgba.get(), alpha.get()}) {
        EXPECT_EQ(texture->Pixels.empty(), !c.keptWhenMade);
        texture->Uploaded();
        EXPECT_EQ(texture->Pixels.empty(), !c.keptAfterUpload);
    }
    // The size stays for sprites to lay out with.
    EXPECT_EQ(rgba->Width, 2);
    EXPECT_EQ(rgba->Height, 1);
    EXPECT_EQ(alpha->Format, TextureFormat::Alpha8);
    if (c.keptAfterUpload) {
        EXPECT_EQ(rgba->Pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    }
}

INSTANTIATE_TEST_SUITE_P(Texture, TexturePixels,
                         ::testing::Values(KeepingCase{"Always", PixelKeeping::Always, true, true},
                                           KeepingCase{"UntilUploaded", PixelKeeping::UntilUploaded, true,
                                                       false},
                                           KeepingCase{"Never", PixelKeeping::Never, false, false}),
                         [](const ::testing::TestParamInfo<KeepingCase>& info) { return info.param.name; });

// A deferred texture makes its pixels when a device first wants them, and only if the keeping
// wants pixels at all; once made they are kept or let go like any other texture's.
TEST_P(TexturePixels, OfADeferredTextureAreMadeOnceAndOnlyWhenWanted) {
    const KeepingCase& c = GetParam();
    Texture::SetPixelKeeping(c.keeping);
    int made = 0;
    auto texture = Texture::Deferred(2, 1, TextureFormat::Alpha8, [&made] {
        ++made;
        return std::vector<uint8_t>{7, 9};
    });
    Texture::SetPixelKeeping(PixelKeeping::Always);
    const bool madeAtOnce = c.keeping == PixelKeeping::Always;
    EXPECT_EQ(made, madeAtOnce ? 1 : 0);
    EXPECT_EQ(texture->Width, 2);
    EXPECT_EQ(texture->Format, TextureFormat::Alpha8);

    texture->EnsurePixels();
    texture->EnsurePixels();
    EXPECT_EQ(made, c.keptWhenMade ? 1 : 0);
    EXPECT_FALSE(texture->PixelsDeferred());
    if (c.keptWhenMade) {
        EXPECT_EQ(texture->Pixels, (std::vector<uint8_t>{7, 9}));
    }
    texture->Uploaded();
    EXPECT_EQ(texture->Pixels.empty(), !c.keptAfterUpload);
    // Let go after the upload, the pixels are not made again.
    texture->EnsurePixels();
    EXPECT_EQ(made, c.keptWhenMade ? 1 : 0);
}

using TextureKeeping = FreshProcess;

/// A folder of its own for one test's files, removed with it.
struct TempFolder {
    std::filesystem::path Path =
        std::filesystem::temp_directory_path() / ("spelldash_texture_" + std::to_string(::getpid()));
    TempFolder() { std::filesystem::create_directories(Path); }
    ~TempFolder() { std::filesystem::remove_all(Path); }
    std::string File(const char* name) const { return (Path / name).string(); }
};

TEST_F(TextureKeeping, ADeferredPictureReadsItsHeaderNowAndItsPixelsWhenWanted) {
    TempFolder folder;
    const std::string png = folder.File("two.png");
    const std::vector<uint8_t> rgba = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    ASSERT_NE(stbi_write_png(png.c_str(), 3, 1, 4, rgba.data(), 12), 0);

    Texture::SetPixelKeeping(PixelKeeping::UntilUploaded);
    std::string error;
    auto texture = Texture::LoadDeferred(png, &error);
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(texture->Width, 3);
    EXPECT_EQ(texture->Height, 1);
    EXPECT_TRUE(texture->Pixels.empty());
    texture->EnsurePixels();
    EXPECT_EQ(texture->Pixels, rgba);
}

// What a picture file can be: not an image at all is refused at once, as Load refuses it; one that
// goes bad (or changes size) before it is drawn is reported then and draws nothing, at its size.
TEST_F(TextureKeeping, ADeferredPictureThatCannotBeReadIsReportedAndDrawsNothing) {
    TempFolder folder;
    const std::string png = folder.File("icon.png");
    const std::vector<uint8_t> rgba(4 * 4 * 4, 200);
    ASSERT_NE(stbi_write_png(png.c_str(), 4, 4, 4, rgba.data(), 16), 0);
    Log::SetEcho(false);
    Texture::SetPixelKeeping(PixelKeeping::UntilUploaded);

    std::ofstream(folder.File("text.png")) << "not a picture";
    std::string error;
    EXPECT_FALSE(Texture::LoadDeferred(folder.File("text.png"), &error));
    EXPECT_NE(error.find("text.png"), std::string::npos) << error;

    struct Case {
        const char* name;
        std::vector<uint8_t> later;  // what the file holds when the pixels are wanted, empty: gone
    };
    std::vector<uint8_t> wider(8 * 4 * 4, 9), corrupt;
    {
        std::ifstream in(png, std::ios::binary);
        corrupt.assign(std::istreambuf_iterator<char>(in), {});
        corrupt.resize(corrupt.size() / 2);
    }
    const std::string widerPng = folder.File("wider.png");
    ASSERT_NE(stbi_write_png(widerPng.c_str(), 8, 4, 4, wider.data(), 32), 0);
    std::vector<uint8_t> widerBytes;
    {
        std::ifstream in(widerPng, std::ios::binary);
        widerBytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (const Case& c : {Case{"removed", {}}, Case{"cut short", corrupt}, Case{"resized", widerBytes}}) {
        std::filesystem::copy_file(png, folder.File("now.png"),
                                   std::filesystem::copy_options::overwrite_existing);
        auto texture = Texture::LoadDeferred(folder.File("now.png"), &error);
        ASSERT_TRUE(texture) << c.name << ": " << error;
        std::filesystem::remove(folder.File("now.png"));
        if (!c.later.empty()) {
            std::ofstream(folder.File("now.png"), std::ios::binary)
                .write(reinterpret_cast<const char*>(c.later.data()),
                       static_cast<std::streamsize>(c.later.size()));
        }
        Log::ClearCapture();
        texture->EnsurePixels();
        EXPECT_EQ(texture->Pixels, std::vector<uint8_t>(4 * 4 * 4, 0)) << c.name;
        EXPECT_TRUE(Log::Contains("now.png", LogLevel::Warning)) << c.name;
    }
}

// The icons of a sheet are decoded when first drawn, the same pixels a plain load gives.
TEST_F(TextureKeeping, AnIconSheetDecodesAnIconWhenItIsFirstDrawn) {
    TempFolder folder;
    const std::vector<uint8_t> rgba = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ASSERT_NE(stbi_write_png(folder.File("gem.png").c_str(), 2, 2, 4, rgba.data(), 8), 0);
    Log::SetEcho(false);
    Texture::SetPixelKeeping(PixelKeeping::UntilUploaded);
    auto sheet = IconSheet::Load(folder.Path.string(), {"money", "gem"});

    ASSERT_TRUE(sheet->IsLoaded(1));
    Texture& gem = *sheet->Get("gem")->Texture;
    EXPECT_EQ(gem.Width, 2);
    EXPECT_TRUE(gem.Pixels.empty());
    gem.EnsurePixels();
    EXPECT_EQ(gem.Pixels, rgba);
    // The missing icon's disc is drawn when it is first needed, too.
    Texture& money = *sheet->Get("money")->Texture;
    EXPECT_FALSE(sheet->IsLoaded(0));
    EXPECT_TRUE(money.Pixels.empty());
    money.EnsurePixels();
    const std::vector<uint8_t> disc = Shapes::DiscPixels();
    ASSERT_EQ(money.Pixels.size(), disc.size());
    for (size_t i = 3; i < disc.size(); i += 4) {
        ASSERT_EQ(money.Pixels[i], disc[i]) << "the disc's edge at byte " << i;
    }
}

TEST_F(TextureKeeping, AFreshProcessKeepsEveryPixel) {
    Texture::SetPixelKeeping(PixelKeeping::Never);
    game::ResetProcess();
    EXPECT_EQ(Texture::CurrentPixelKeeping(), PixelKeeping::Always);
}

// The discs that stand in for missing icons are made from pixels of their own: the disc shape's
// texture may have let its pixels go once it was drawn.
TEST_F(TextureKeeping, MissingIconsGetWholeDiscsAfterTheDiscShapeLetItsPixelsGo) {
    const std::filesystem::path empty =
        std::filesystem::temp_directory_path() / ("spelldash_no_icons_" + std::to_string(::getpid()));
    std::filesystem::create_directories(empty);
    std::vector<uint8_t> discPixels = std::move(Shapes::Disc()->Pixels);
    Shapes::Disc()->Pixels.clear();

    auto sheet = IconSheet::Load(empty.string());

    Shapes::Disc()->Pixels = std::move(discPixels);
    std::filesystem::remove_all(empty);
    const std::vector<uint8_t> disc = Shapes::DiscPixels();
    for (const char* name : {"money", "gem", "back"}) {
        const Texture& texture = *sheet->Get(name)->Texture;
        ASSERT_EQ(texture.Pixels.size(), disc.size()) << name;
        for (size_t i = 3; i < disc.size(); i += 4) {
            ASSERT_EQ(texture.Pixels[i], disc[i]) << name << ": the disc's edge at byte " << i;
        }
    }
    // Each tint is one texture however many icons are missing; the money icon has its own.
    EXPECT_EQ(sheet->Get("gem")->Texture, sheet->Get("back")->Texture);
    EXPECT_NE(sheet->Get("gem")->Texture, sheet->Get("money")->Texture);
    EXPECT_NE(sheet->Get("gem")->Texture->Pixels[0], sheet->Get("money")->Texture->Pixels[0]);
}

// Each texel of the level below is the two by two it covers averaged across, then down, each step
// rounded up; a side already at one texel pairs each texel with itself. Worked out here the long way, on
// every texel size, odd shapes and every byte value, against the fast halving.
TEST(TextureLevels, HalveToTheRoundedAverageOfWhatEachTexelCovers) {
    const struct {
        int Width, Height;
    } sizes[] = {{2, 2}, {8, 4}, {4, 16}, {1, 8}, {8, 1}, {1, 1}, {64, 32}, {1024, 2}};
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<uint8_t>(seed >> 24);
    };
    for (int texel : {1, 4}) {
        for (const auto& size : sizes) {
            SCOPED_TRACE(testing::Message() << texel << " bytes, " << size.Width << "x" << size.Height);
            std::vector<uint8_t> above(static_cast<size_t>(size.Width * size.Height * texel));
            for (auto& byte : above) {
                byte = next();
            }
            // The extremes, where rounding shows: 255s and 0s side by side, and 254 beside 255.
            above[0] = 255;
            if (above.size() > static_cast<size_t>(texel)) {
                above[static_cast<size_t>(texel)] = 0;
            }
            above.back() = 254;
            std::vector<uint8_t> below;
            Texture::HalveLevel(above.data(), size.Width, size.Height, texel, below);
            const int w = std::max(size.Width / 2, 1), h = std::max(size.Height / 2, 1);
            ASSERT_EQ(below.size(), static_cast<size_t>(w * h * texel));
            auto at = [&](int x, int y, int c) {
                x = std::min(x, size.Width - 1);
                y = std::min(y, size.Height - 1);
                return static_cast<int>(above[static_cast<size_t>((y * size.Width + x) * texel + c)]);
            };
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    for (int c = 0; c < texel; ++c) {
                        const int x1 = size.Width > 1 ? 2 * x + 1 : 0, y1 = size.Height > 1 ? 2 * y + 1 : 0;
                        const int top = (at(2 * x, 2 * y, c) + at(x1, 2 * y, c) + 1) / 2;
                        const int bottom = (at(2 * x, y1, c) + at(x1, y1, c) + 1) / 2;
                        ASSERT_EQ(below[static_cast<size_t>((y * w + x) * texel + c)], (top + bottom + 1) / 2)
                            << "texel " << x << "," << y << " byte " << c;
                    }
                }
            }
        }
    }
}

}  // namespace

}  // namespace engine
