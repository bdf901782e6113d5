#include <gtest/gtest.h>

#include <memory>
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
        return EndFrameAndRead(device);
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

// Meshes whose indices all fit in 16 bits go to the GPU as 16-bit indices; a larger one keeps 32.
// Both ways the same triangles are drawn, chunk by chunk.
TEST_F(LongMeshWindow, AMeshTooLargeForShortIndicesDrawsTheSameAsASmallOne) {
    auto road = LongRoad();
    auto large = std::make_shared<Mesh>();
    const uint32_t unused = 70000;
    large->Vertices.assign(unused, Vertex{});
    large->Vertices.insert(large->Vertices.end(), road->Vertices.begin(), road->Vertices.end());
    for (uint32_t index : road->Indices) {
        large->Indices.push_back(index + unused);
    }
    large->MarkChanged();
    for (glm::vec3 direction : {glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)}) {
        SCOPED_TRACE(direction.z);
        int smallTriangles = 0, largeTriangles = 0;
        const auto small = DrawRoad(*road, direction, &smallTriangles);
        const auto image = DrawRoad(*large, direction, &largeTriangles);
        ASSERT_FALSE(small.empty());
        EXPECT_EQ(Pixel(small, {270, 800}), glm::ivec3(255, 0, 0));
        EXPECT_EQ(image, small);
        EXPECT_EQ(largeTriangles, smallTriangles);
    }
}

TEST_F(LongMeshWindow, LongMeshesDrawnOneAfterAnotherKeepTheirDepthOrder) {
    // Three copies of the road, each lower than the one before and in its own color: the top (red) one
    // goes first, and the depth test must keep the ones drawn under it hidden all along their length.
    auto road = LongRoad();
    RenderDevice& device = host->Device();
    device.BeginFrame({540, 960});
    const glm::vec4 black(0.0f, 0.0f, 0.0f, 1.0f);
    device.Clear(&black, true);
    ViewState view;
    view.CameraPosition = {0.0f, 2.0f, 0.0f};
    view.View = glm::lookAt(view.CameraPosition, {0.0f, 0.0f, 10.0f}, glm::vec3(0, 1, 0));
    view.Projection = glm::perspective(glm::radians(60.0f), 540.0f / 960.0f, 0.3f, 400.0f);
    device.SetView(view);
    const glm::vec4 colors[3] = {{1, 0, 0, 1}, {0, 0, 1, 1}, {0, 1, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        DrawState state;
        state.Model = glm::translate(glm::mat4(1.0f), {0.0f, -0.3f * static_cast<float>(i), 0.0f});
        state.Color = colors[i];
        state.Mode = ShadeMode::Unlit;
        state.CullBack = false;
        state.Fog = false;
        device.DrawMesh(*road, 0, state);
    }
    const auto image = EndFrameAndRead(device);
    ASSERT_FALSE(image.empty());
    for (int y : {950, 800, 700}) {
        EXPECT_EQ(Pixel(image, {270, y}), glm::ivec3(255, 0, 0)) << "row " << y;
    }
}

TEST_F(LongMeshWindow, LitFacesShowTheSameWhetherOrNotBackFacesAreCulled) {
    RenderDevice& device = host->Device();
    auto quad = Primitives::Quad(glm::vec2(2.0f));
    const glm::vec4 black(0.0f, 0.0f, 0.0f, 1.0f);
    // The quad seen from one side, then the other: culled, the back view shows nothing and the front
    // view exactly what the unculled draw shows.
    int frontViews = 0;
    for (float turn : {0.0f, 180.0f}) {
        SCOPED_TRACE(turn);
        glm::ivec3 seen[2];
        for (bool cull : {false, true}) {
            device.BeginFrame({540, 960});
            device.Clear(&black, true);
            ViewState view;
            view.View = glm::lookAt(glm::vec3(0.0f), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
            view.Projection = glm::perspective(glm::radians(60.0f), 540.0f / 960.0f, 0.3f, 100.0f);
            view.LightDirection = glm::normalize(glm::vec3(0.3f, -1.0f, 0.45f));
            view.Ambient = glm::vec3(0.3f, 0.35f, 0.4f);
            device.SetView(view);
            DrawState state;
            state.Model = glm::rotate(glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, 4.0f}), glm::radians(turn),
                                      glm::vec3(0, 1, 0));
            state.Color = {0.8f, 0.5f, 0.3f, 1.0f};
            state.CullBack = cull;
            state.Fog = false;
            device.DrawMesh(*quad, 0, state);
            device.EndFrame();
            std::vector<uint8_t> pixels;
            glm::ivec2 size{0};
            ASSERT_TRUE(device.ReadPixels(pixels, size));
            seen[cull ? 1 : 0] = Pixel(pixels, {270, 480});
        }
        EXPECT_NE(seen[0], glm::ivec3(0)) << "unculled, either side shows";
        if (seen[1] != glm::ivec3(0)) {
            ++frontViews;
            EXPECT_EQ(seen[1], seen[0]) << "the front face is lit alike either way";
        }
    }
    EXPECT_EQ(frontViews, 1) << "culling leaves out exactly one of the two views";
}

}  // namespace

}  // namespace engine::testing
