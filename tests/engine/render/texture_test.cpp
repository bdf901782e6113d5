#include "engine/render/texture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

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

using TextureKeeping = FreshProcess;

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

}  // namespace

}  // namespace engine
