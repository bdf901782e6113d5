#include <gtest/gtest.h>

#include <vector>

#include "engine/render/render_device.h"
#include "tests/window/window_fixture.h"

namespace engine::testing {

namespace {

/// Draws, in one fogged pass, a square in each of the window's columns far beyond the fog's end, each
/// with or without fog as `fogged` says, and reads the frame back.
class FogSwitchWindow : public WindowTest {
protected:
    static constexpr glm::vec4 Red{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr glm::vec4 FogBlue{0.0f, 0.0f, 1.0f, 1.0f};

    std::vector<uint8_t> Draw(ShadeMode mode, const std::vector<bool>& fogged, bool fogInView = true) {
        RenderDevice& device = host->Device();
        device.BeginFrame({540, 960});
        const glm::vec4 black(0.0f, 0.0f, 0.0f, 1.0f);
        device.Clear(&black, true);
        // No view or projection: the squares are given in clip space, and the camera stands 100 units
        // from them, well beyond the fog's end.
        ViewState view;
        view.CameraPosition = {0.0f, 0.0f, -100.0f};
        view.FogEnabled = fogInView;
        view.FogColor = FogBlue;
        view.FogStart = 1.0f;
        view.FogEnd = 2.0f;
        device.SetView(view);
        const float width = 2.0f / static_cast<float>(fogged.size());
        for (size_t i = 0; i < fogged.size(); ++i) {
            const float left = -1.0f + width * static_cast<float>(i), right = left + width * 0.8f;
            const Vertex square[] = {{{left, -0.5f, 0.0f}, {0, 0, 1}, {0, 0}, glm::vec4(1.0f)},
                                     {{right, -0.5f, 0.0f}, {0, 0, 1}, {1, 0}, glm::vec4(1.0f)},
                                     {{right, 0.5f, 0.0f}, {0, 0, 1}, {1, 1}, glm::vec4(1.0f)},
                                     {{left, 0.5f, 0.0f}, {0, 0, 1}, {0, 1}, glm::vec4(1.0f)}};
            const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
            DrawState state;
            state.Color = Red;
            state.Mode = mode;
            state.CullBack = false;
            state.DepthTest = false;
            state.Fog = fogged[i];
            device.DrawVertices(square, 4, indices, 6, state);
        }
        return EndFrameAndRead(device);
    }

    /// The middle of the i-th of n squares.
    static glm::vec2 Middle(size_t i, size_t n) {
        const float width = 540.0f / static_cast<float>(n);
        return {width * (static_cast<float>(i) + 0.4f), 480.0f};
    }
};

TEST_F(FogSwitchWindow, EachDrawIsFoggedOrNotAsItAsksWhateverTheDrawsBeforeIt) {
    // Fogged and unfogged draws of one kind share a program: alternate them, twice in a row each way.
    const std::vector<bool> fogged = {true, false, false, true, true, false};
    for (ShadeMode mode : {ShadeMode::Unlit, ShadeMode::Lit}) {
        SCOPED_TRACE(mode == ShadeMode::Unlit ? "unlit" : "lit");
        const auto image = Draw(mode, fogged);
        ASSERT_FALSE(image.empty());
        for (size_t i = 0; i < fogged.size(); ++i) {
            const glm::ivec3 pixel = Pixel(image, Middle(i, fogged.size()));
            if (fogged[i]) {
                EXPECT_EQ(pixel, glm::ivec3(0, 0, 255)) << "square " << i << " is all fog";
            } else {
                // Lit ones are shaded, so only as red as the light makes them.
                EXPECT_GT(pixel.r, 100) << "square " << i;
                EXPECT_EQ(pixel.b, 0) << "square " << i << " has no fog";
            }
        }
    }
}

TEST_F(FogSwitchWindow, APassWithoutFogShowsDrawsThatAskForItUnfogged) {
    Draw(ShadeMode::Unlit, {true});
    const auto image = Draw(ShadeMode::Unlit, {true, false}, false);
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(Pixel(image, Middle(0, 2)), glm::ivec3(255, 0, 0));
    EXPECT_EQ(Pixel(image, Middle(1, 2)), glm::ivec3(255, 0, 0));
}

}  // namespace

}  // namespace engine::testing
