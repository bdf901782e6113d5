#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/render_device.h"
#include "engine/render/texture.h"
#include "tests/window/window_fixture.h"

namespace engine::testing {

namespace {

/// Red grows with the column and green with the row, four steps a texel.
std::shared_ptr<Texture> Gradient(int size) {
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint8_t* p =
                &pixels[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
            p[0] = static_cast<uint8_t>(x * 256 / size);
            p[1] = static_cast<uint8_t>(y * 256 / size);
            p[2] = 90;
            p[3] = 255;
        }
    }
    return Texture::FromPixels(size, size, std::move(pixels));
}

/// Alpha that grows with the column, one byte a texel.
std::shared_ptr<Texture> AlphaGradient(int size) {
    std::vector<uint8_t> alpha(static_cast<size_t>(size) * static_cast<size_t>(size));
    for (size_t i = 0; i < alpha.size(); ++i) {
        alpha[i] = static_cast<uint8_t>(static_cast<int>(i % static_cast<size_t>(size)) * 256 / size);
    }
    return Texture::FromAlpha(size, size, std::move(alpha));
}

class MipmapWindow : public WindowTest {
protected:
    /// Draws the texture into a square of `side` pixels at the window's top left and reads it back.
    std::vector<uint8_t> DrawShrunk(const Texture& texture, int side, bool blend = false) {
        RenderDevice& device = host->Device();
        device.BeginFrame({540, 960});
        const glm::vec4 black(0.0f, 0.0f, 0.0f, 1.0f);
        device.Clear(&black, true);
        ViewState view;
        view.Projection = glm::ortho(0.0f, 540.0f, 960.0f, 0.0f, -1.0f, 1.0f);
        device.SetView(view);
        const float s = static_cast<float>(side);
        const Vertex quad[] = {{{0, 0, 0}, {0, 0, 1}, {0, 0}, glm::vec4(1.0f)},
                               {{s, 0, 0}, {0, 0, 1}, {1, 0}, glm::vec4(1.0f)},
                               {{s, s, 0}, {0, 0, 1}, {1, 1}, glm::vec4(1.0f)},
                               {{0, s, 0}, {0, 0, 1}, {0, 1}, glm::vec4(1.0f)}};
        const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
        DrawState state;
        state.Texture = &texture;
        state.Mode = ShadeMode::Unlit;
        state.DepthTest = false;
        state.CullBack = false;
        state.Fog = false;
        state.Blend = blend;
        device.DrawVertices(quad, 4, indices, 6, state);
        return EndFrameAndRead(device);
    }
};

TEST_F(MipmapWindow, ShrunkTexturesShowTheAverageOfWhatTheyCover) {
    // Power-of-two sizes get their levels made by the game, others by the driver: both must read alike.
    for (int size : {64, 256, 48}) {
        SCOPED_TRACE(size);
        auto texture = Gradient(size);
        const int side = size / 4;
        const auto image = DrawShrunk(*texture, side);
        ASSERT_FALSE(image.empty());
        for (int j = 0; j < side; ++j) {
            for (int i = 0; i < side; ++i) {
                const glm::ivec3 got = Pixel(image, {i, j});
                // The four texels under each pixel, averaged: red follows the column, green the row.
                const float step = 256.0f / static_cast<float>(size);
                const glm::ivec3 expected(static_cast<int>((4.0f * i + 1.5f) * step),
                                          static_cast<int>((4.0f * j + 1.5f) * step), 90);
                const glm::ivec3 off = glm::abs(got - expected);
                ASSERT_LE(std::max({off.x, off.y, off.z}), 4)
                    << "pixel " << i << "," << j << " shows " << got.x << "," << got.y << "," << got.z
                    << " where the average is " << expected.x << "," << expected.y << "," << expected.z;
            }
        }
    }
}

TEST_F(MipmapWindow, OneByteTexturesAreWhiteWithTheirByteAsAlpha) {
    for (int size : {64, 48}) {
        SCOPED_TRACE(size);
        auto texture = AlphaGradient(size);
        const int side = size / 4;
        // Blended over black, the alpha shows as grey.
        const auto image = DrawShrunk(*texture, side, true);
        ASSERT_FALSE(image.empty());
        const float step = 256.0f / static_cast<float>(size);
        for (int i = 0; i < side; ++i) {
            const glm::ivec3 got = Pixel(image, {i, side / 2});
            const int expected = static_cast<int>((4.0f * i + 1.5f) * step);
            ASSERT_LE(std::abs(got.x - expected), 4) << "pixel " << i << " shows " << got.x;
            ASSERT_EQ(got.x, got.y);
            ASSERT_EQ(got.x, got.z);
        }
    }
}

// The game's window lets a texture's pixels go once they are uploaded: the texture goes on drawing
// the same from the device's own copy, frame after frame.
TEST_F(MipmapWindow, ATextureThatLetItsPixelsGoAfterUploadDrawsTheSameAfterwards) {
    for (PixelKeeping keeping : {PixelKeeping::Always, PixelKeeping::UntilUploaded}) {
        SCOPED_TRACE(static_cast<int>(keeping));
        Texture::SetPixelKeeping(keeping);
        for (auto texture : {Gradient(64), Gradient(48), AlphaGradient(64)}) {
            const bool alpha = texture->Format == TextureFormat::Alpha8;
            const auto first = DrawShrunk(*texture, 16, alpha);
            ASSERT_FALSE(first.empty());
            EXPECT_EQ(texture->Pixels.empty(), keeping == PixelKeeping::UntilUploaded);
            EXPECT_EQ(DrawShrunk(*texture, 16, alpha), first);
            EXPECT_EQ(texture->Width, texture->Height) << "the size stays";
        }
    }
    Texture::SetPixelKeeping(PixelKeeping::Always);
}

// A texture whose pixels are made when it is first drawn draws as the same pixels given at once.
TEST_F(MipmapWindow, ADeferredTextureDrawsAsTheSamePixelsGivenAtOnce) {
    for (int size : {64, 48}) {
        SCOPED_TRACE(size);
        auto given = Gradient(size);
        const auto expected = DrawShrunk(*given, size / 4);
        Texture::SetPixelKeeping(PixelKeeping::UntilUploaded);
        auto deferred =
            Texture::Deferred(size, size, TextureFormat::Rgba8, [size] { return Gradient(size)->Pixels; });
        Texture::SetPixelKeeping(PixelKeeping::Always);
        ASSERT_TRUE(deferred->Pixels.empty());
        EXPECT_EQ(DrawShrunk(*deferred, size / 4), expected);
        EXPECT_FALSE(deferred->PixelsDeferred());
        EXPECT_TRUE(deferred->Pixels.empty()) << "let go once uploaded";
    }
}

// A texture changed after it was drawn draws its new pixels, at its new size, with or without mipmaps.
TEST_F(MipmapWindow, ATextureChangedAfterItsFirstDrawShowsItsNewPixels) {
    for (bool mipmaps : {true, false}) {
        SCOPED_TRACE(mipmaps);
        auto texture = Gradient(64);
        texture->Mipmaps = mipmaps;
        ASSERT_FALSE(DrawShrunk(*texture, 16).empty());
        const int size = 32;
        texture->Width = texture->Height = size;
        texture->Pixels.assign(static_cast<size_t>(size * size) * 4, 0);
        for (size_t i = 0; i < texture->Pixels.size(); i += 4) {
            texture->Pixels[i] = 200;
            texture->Pixels[i + 3] = 255;
        }
        texture->MarkChanged();
        const auto image = DrawShrunk(*texture, 16);
        ASSERT_FALSE(image.empty());
        for (int j = 0; j < 16; j += 5) {
            for (int i = 0; i < 16; i += 5) {
                const glm::ivec3 got = Pixel(image, {i, j});
                ASSERT_EQ(got, glm::ivec3(200, 0, 0))
                    << "pixel " << i << "," << j << " shows " << got.x << "," << got.y << "," << got.z;
            }
        }
    }
}

}  // namespace

}  // namespace engine::testing
