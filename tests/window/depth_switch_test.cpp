/*
 * Checks how the depth test, depth write and blend switches of a draw act together on the render
 * device. Each case is a list of bands drawn in order within one frame, so a later band meets the
 * depth the earlier ones left. Two pixels, one in each half of the window, are then compared with
 * the expected colors.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/render_device.h"
#include "tests/window/window_fixture.h"

namespace engine::testing {

namespace {

/// Draws clip-space bands straight on the device, in one frame after a depth clear, and reads it back.
class DepthSwitchWindow : public WindowTest {
protected:
    struct Band {
        // Left and Right are clip-space x, where -1 to 1 spans the window; a smaller Depth is
        // nearer, and 1 is the far plane.
        float Left, Right, Depth;
        glm::vec4 Color;
        bool DepthTest, DepthWrite, Blend;
    };

    std::vector<uint8_t> Draw(const std::vector<Band>& bands) {
        RenderDevice& device = host->Device();
        device.BeginFrame({540, 960});
        const glm::vec4 black(0.0f, 0.0f, 0.0f, 1.0f);
        device.Clear(&black, true);
        device.SetView(ViewState{});
        for (const Band& b : bands) {
            // Half the window's height, centered: rows 240 to 720 of 960, so the sampled row 480
            // lies well inside.
            const Vertex quad[] = {{{b.Left, -0.5f, b.Depth}, {0, 0, 1}, {0, 0}, glm::vec4(1.0f)},
                                   {{b.Right, -0.5f, b.Depth}, {0, 0, 1}, {1, 0}, glm::vec4(1.0f)},
                                   {{b.Right, 0.5f, b.Depth}, {0, 0, 1}, {1, 1}, glm::vec4(1.0f)},
                                   {{b.Left, 0.5f, b.Depth}, {0, 0, 1}, {0, 1}, glm::vec4(1.0f)}};
            const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
            DrawState state;
            state.Mode = ShadeMode::Unlit;
            state.Color = b.Color;
            // With culling off, the winding of the corners can't hide a band.
            state.CullBack = false;
            state.Fog = false;
            state.DepthTest = b.DepthTest;
            state.DepthWrite = b.DepthWrite;
            state.Blend = b.Blend;
            device.DrawVertices(quad, 4, indices, 6, state);
        }
        return EndFrameAndRead(device);
    }
};

TEST_F(DepthSwitchWindow, DrawsWithoutDepthTestShowOverEverythingAndLeaveTheDepthAlone) {
    const glm::vec4 red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1);
    // At 540 pixels wide, x = 100 and 440 are about -0.63 and 0.63 in clip space, either side of
    // 0, where the half-width bands end.
    const glm::vec2 left(100, 480), right(440, 480);
    // In the fourth case the last green band, at 0.0, fails on the left against red's -0.5, so
    // blue stays; on the right it passes. Had blue written its 0.5, green would show on the left
    // too.
    const struct {
        const char* What;
        std::vector<Band> Bands;
        glm::ivec3 Left, Right;
    } cases[] = {
        {"an overlay drawn over a nearer depth-written band still shows over it",
         {{-1, 0, -0.5f, red, true, true, false}, {-1, 1, 0.9f, green, false, false, true}},
         {0, 255, 0},
         {0, 255, 0}},
        {"an overlay on the cleared depth writes none: a band behind it drawn with the test shows",
         {{-1, 1, 0.9f, green, false, false, true}, {-1, 1, 0.95f, blue, true, true, false}},
         {0, 0, 255},
         {0, 0, 255}},
        {"an overlay at the far plane on the cleared depth shows",
         {{-1, 1, 1.0f, green, false, false, true}},
         {0, 255, 0},
         {0, 255, 0}},
        {"an overlay between two depth-written bands shows, and the second band is tested against the first",
         {{-1, 1, 0.9f, green, false, false, true},
          {-1, 0, -0.5f, red, true, true, false},
          {-1, 1, 0.5f, blue, false, false, true},
          {-1, 1, 0.0f, green, true, true, false}},
         {0, 0, 255},
         {0, 255, 0}},
        {"a band that asks for no test writes no depth even when it asks to write it",
         {{-1, 1, 0.9f, blue, false, true, false}, {-1, 1, 0.95f, green, true, true, false}},
         {0, 255, 0},
         {0, 255, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const auto image = Draw(c.Bands);
        ASSERT_FALSE(image.empty());
        EXPECT_EQ(Pixel(image, left), c.Left);
        EXPECT_EQ(Pixel(image, right), c.Right);
    }
}

}  // namespace

}  // namespace engine::testing
