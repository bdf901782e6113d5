/*
 * Lets render tests check what was drawn without a graphics device. RecordingDevice turns the
 * calls it receives into plain lists, which a test reads after rendering a frame. Views tie the
 * lists together, as a draw's pass number is the count of views set before it. RenderTest supplies
 * the surroundings: a reset engine, a fixed screen size and a frame loop to step.
 */
#pragma once

#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/frame_loop.h"
#include "engine/render/display.h"
#include "engine/render/render_device.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "tests/fresh_process.h"

namespace engine::testing {

/// A device that remembers what it was asked to do, pass by pass.
class RecordingDevice : public RenderDevice {
public:
    struct Draw {
        // Counts from 1: a draw after the first SetView has Pass 1, and 0 means that no view was
        // set yet in the frame.
        int Pass = 0;
        glm::vec4 Color{0.0f};
        ShadeMode Mode = ShadeMode::Lit;
        bool Blend = false;
        // The translation column of the model matrix for a DrawMesh call; DrawVertices leaves it
        // at zero.
        glm::vec3 Center{0.0f};
        /// What a DrawVertices call was given, its indices resolved.
        std::vector<Vertex> Triangles;
        /// The mesh a DrawMesh call drew.
        const Mesh* DrawnMesh = nullptr;
    };
    struct ClearCall {
        bool Color = false;
        // Means something only if Color is true; a clear without a colour stores zeros here.
        glm::vec4 Value{0.0f};
        bool Depth = false;
    };
    std::vector<Draw> Draws;
    std::vector<ClearCall> Clears;
    std::vector<ViewState> Views;

    const char* Name() const override { return "recording"; }
    // The lists hold one frame at a time, so a test must read them before the next frame begins.
    void BeginFrame(glm::ivec2) override {
        Draws.clear();
        Clears.clear();
        Views.clear();
    }
    void Clear(const glm::vec4* color, bool depth) override {
        Clears.push_back({color != nullptr, color != nullptr ? *color : glm::vec4(0.0f), depth});
    }
    void SetView(const ViewState& view) override { Views.push_back(view); }
    void DrawMesh(Mesh& mesh, int, const DrawState& state) override {
        // The values follow the order in which Draw declares its fields, so a new field in the
        // middle shifts them. The mesh is kept as a bare pointer and must outlive the record.
        Draws.push_back({static_cast<int>(Views.size()),
                         state.Color,
                         state.Mode,
                         state.Blend,
                         glm::vec3(state.Model[3]),
                         {},
                         &mesh});
    }
    void DrawVertices(const Vertex* vertices, size_t vertexCount, const uint32_t* indices, size_t indexCount,
                      const DrawState& state) override {
        Draw draw{static_cast<int>(Views.size()), state.Color, state.Mode, state.Blend, glm::vec3(0.0f), {}};
        for (size_t i = 0; i < indexCount; ++i) {
            // A bad index fails the test but does not stop it, so the vertex is skipped rather
            // than read out of bounds. Indices 0, 1, 5 over three vertices leave two entries in
            // Triangles.
            EXPECT_LT(indices[i], vertexCount) << "index " << i << " is past the vertices";
            if (indices[i] < vertexCount) {
                draw.Triangles.push_back(vertices[indices[i]]);
            }
        }
        Draws.push_back(std::move(draw));
    }
    // Reports that there are no pixels and leaves both outputs untouched.
    bool ReadPixels(std::vector<uint8_t>&, glm::ivec2&) override { return false; }
};

/// A clean engine and a 540 x 960 screen for each test.
class RenderTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        // Comes after the base SetUp, so that its reset cannot undo the screen size or the echo
        // setting.
        Display::Set({540, 960}, {540, 960});
        Log::SetEcho(false);
    }
    FrameLoop loop;
};

}  // namespace engine::testing
