#include <gtest/gtest.h>

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/primitives.h"
#include "engine/render/render_device.h"
#include "tests/window/window_fixture.h"

namespace engine::testing {

namespace {

/// A straight red strip four units wide from z = 0 to z = 400, sampled every quarter unit.
std::shared_ptr<Mesh> LongRoad() {
    std::vector<RibbonSample> samples;
    for (int i = 0; i <= 1600; ++i) {
        RibbonSample s;
        s.Position = {0.0f, 0.0f, static_cast<float>(i) * 0.25f};
        samples.push_back(s);
    }
    return Primitives::Ribbon(samples, 4.0f);
}

class LongMeshWindow : public WindowTest {
protected:
    /// Draws the road seen from two units over its middle, looking along `direction`, and reads it back.
    std::vector<uint8_t> DrawRoad(Mesh& road, glm::vec3 direction, int* triangles) {
        RenderDevice& device = host->Device();
        device.BeginFrame({540, 960});
        const glm::vec4 black(0.0f, 0.0f, 0.0f, 1.0f);
        device.Clear(&black, true);
        ViewState view;
        view.CameraPosition = {0.0f, 2.0f, 200.0f};
        view.View = glm::lookAt(view.CameraPosition, view.CameraPosition + direction, glm::vec3(0, 1, 0));
        view.Projection = glm::perspective(glm::radians(60.0f), 540.0f / 960.0f, 0.3f, 400.0f);
        device.SetView(view);
        DrawState state;
        state.Color = {1.0f, 0.0f, 0.0f, 1.0f};
        state.Mode = ShadeMode::Unlit;
        state.CullBack = false;
        state.Fog = false;
        device.DrawMesh(road, 0, state);
        *triangles = device.FrameStats().Triangles;
        device.EndFrame();
        std::vector<uint8_t> pixels;
        glm::ivec2 size{0};
        EXPECT_TRUE(device.ReadPixels(pixels, size));
        return pixels;
    }
};

TEST_F(LongMeshWindow, OnlyThePartsOfALongMeshInViewAreDrawnAndAllOfThemAre) {
    auto road = LongRoad();
    const int all = static_cast<int>(road->Indices.size() / 3);
    for (glm::vec3 direction : {glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)}) {
        SCOPED_TRACE(direction.z);
        int triangles = 0;
        const auto image = DrawRoad(*road, direction, &triangles);
        ASSERT_FALSE(image.empty());
        EXPECT_LT(triangles, all * 6 / 10) << "the half behind the camera is left out";
        EXPECT_GT(triangles, all * 4 / 10) << "the half ahead is drawn to the far end";
        // From four units ahead (the bottom of the window) to about ninety (just under the horizon).
        for (int y : {950, 800, 600, 500, 490}) {
            EXPECT_EQ(Pixel(image, {270, y}), glm::ivec3(255, 0, 0)) << "row " << y;
        }
        EXPECT_EQ(Pixel(image, {270, 470}), glm::ivec3(0, 0, 0)) << "above the horizon";
        EXPECT_EQ(Pixel(image, {10, 600}), glm::ivec3(0, 0, 0)) << "beside the road";
    }
}

}  // namespace

}  // namespace engine::testing
