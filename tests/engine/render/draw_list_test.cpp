/*
 * Checks how DrawList sorts queued geometry and merges it into fewer draws. Each test queues
 * meshes or loose quads with a DrawState, submits them to a RecordingDevice, and compares the
 * recorded draws with what separate draws would have shown. Opaque meshes that look alike may be
 * merged out of the order they were added in, while blended geometry merges only where neighbours
 * in back-to-front order share a state. All views start at the origin and look along +Z, so an
 * object's z is its depth.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/draw_list.h"
#include "engine/render/primitives.h"
#include "tests/engine/render/render_fixture.h"

namespace engine::testing {

namespace {

constexpr glm::vec4 Red{1.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 Blue{0.0f, 0.0f, 1.0f, 1.0f};

// Leaves every other field at its default, so two states made with the same color differ only in
// their matrix and count as looking alike.
DrawState Opaque(glm::vec4 color, const glm::mat4& model) {
    DrawState s;
    s.Color = color;
    s.Model = model;
    return s;
}

/// The corners a draw of `mesh` with `model` puts in the world, triangle by triangle.
std::vector<glm::vec3> WorldCorners(const Mesh& mesh, const glm::mat4& model) {
    // Follows the indices, so a vertex shared by several triangles appears once for each use. That
    // is the layout of a recorded draw's triangles.
    std::vector<glm::vec3> corners;
    for (uint32_t index : mesh.Indices) {
        corners.push_back(glm::vec3(model * glm::vec4(mesh.Vertices[index].Position, 1.0f)));
    }
    return corners;
}

}  // namespace

TEST(DrawListBatching, SmallOpaqueMeshesThatLookAlikeGoOutAsOneDrawInTheWorld) {
    auto box = Primitives::Box();
    auto ball = Primitives::Sphere(0.5f, 8, 6);
    const glm::mat4 near = glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, 2.0f});
    // Turned and mirrored: the normal must follow the surface, not the matrix.
    const glm::mat4 far = glm::scale(
        glm::rotate(glm::translate(glm::mat4(1.0f), {1.0f, 0.0f, 9.0f}), 0.7f, glm::vec3(0.0f, 1.0f, 0.0f)),
        {-2.0f, 1.0f, 0.5f});
    const glm::mat4 middle = glm::translate(glm::mat4(1.0f), {0.0f, 1.0f, 5.0f});

    // Added with the far box before the near one and the ball in between, so neither the merging
    // nor the sorting can lean on the order of the calls. The depths are 9, 5, 2 and 5.
    DrawList list;
    list.AddMesh(*box, 0, Opaque(Red, far), glm::vec3(far[3]));
    list.AddMesh(*ball, 0, Opaque(Blue, middle), glm::vec3(middle[3]));
    list.AddMesh(*box, 0, Opaque(Red, near), glm::vec3(near[3]));
    DrawState glass = Opaque(Red, middle);
    glass.Blend = true;
    glass.DepthWrite = false;
    list.AddMesh(*box, 0, glass, glm::vec3(middle[3]));
    RecordingDevice device;
    list.Submit(device, glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f));

    ASSERT_EQ(device.Draws.size(), 3u) << "the two red boxes in one draw, the blue ball, the glass box";
    const auto& reds = device.Draws[0];
    EXPECT_EQ(reds.Color, Red) << "the batch goes out where its nearest draw would";
    EXPECT_FALSE(reds.Blend);
    EXPECT_EQ(device.Draws[1].Color, Blue) << "a draw alone keeps its mesh and matrix";
    EXPECT_EQ(device.Draws[1].Center, glm::vec3(middle[3]));
    EXPECT_TRUE(device.Draws[2].Blend) << "blended draws are never batched and still come last";

    // Nearest first, every triangle where the box's own draw would have put it.
    std::vector<glm::vec3> expected = WorldCorners(*box, near);
    const auto second = WorldCorners(*box, far);
    expected.insert(expected.end(), second.begin(), second.end());
    ASSERT_EQ(reds.Triangles.size(), expected.size());
    // The inverse transpose keeps normals at right angles to a surface that is scaled unevenly,
    // which the model matrix itself does not do in general.
    const glm::mat3 farNormals = glm::transpose(glm::inverse(glm::mat3(far)));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(glm::distance(reds.Triangles[i].Position, expected[i]), 0.0f, 1e-5f) << "corner " << i;
        // The near box fills the first half of the corners and the far box the second. The near
        // one is only moved, so its normals stay as they are in the mesh.
        const bool fromFar = i >= expected.size() / 2;
        const glm::vec3 normal = box->Vertices[box->Indices[i % box->Indices.size()]].Normal;
        const glm::vec3 want = fromFar ? glm::normalize(farNormals * normal) : normal;
        EXPECT_NEAR(glm::distance(glm::normalize(reds.Triangles[i].Normal), want), 0.0f, 1e-5f)
            << "normal of corner " << i;
    }
}

TEST(DrawListBatching, DrawsThatDifferInLookOrDepthHandlingStaySeparate) {
    auto box = Primitives::Box();
    auto texture = Texture::Solid(glm::vec4(1.0f));
    struct Case {
        const char* What;
        // A plain function pointer, so the lambdas in the table cannot capture. The texture is
        // handed in as an argument for that reason.
        void (*Change)(DrawState&, const Texture*);
        /// The changed draws may still go together.
        bool AlikeAmongThemselves = true;
    };
    const Case cases[] = {
        {"color", [](DrawState& s, const Texture*) { s.Color = Blue; }},
        {"texture", [](DrawState& s, const Texture* t) { s.Texture = t; }},
        {"shading", [](DrawState& s, const Texture*) { s.Mode = ShadeMode::Unlit; }},
        {"fog", [](DrawState& s, const Texture*) { s.Fog = false; }},
        {"culling", [](DrawState& s, const Texture*) { s.CullBack = false; }},
        {"texture scale", [](DrawState& s, const Texture*) { s.UvScale = glm::vec2(2.0f); }},
        {"no depth test", [](DrawState& s, const Texture*) { s.DepthTest = false; }, false},
        {"no depth write", [](DrawState& s, const Texture*) { s.DepthWrite = false; }, false},
    };
    for (const auto& c : cases) {
        DrawList list;
        DrawState first = Opaque(Red, glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, 3.0f}));
        DrawState second = Opaque(Red, glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, 4.0f}));
        DrawState third = Opaque(Red, glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, 5.0f}));
        // The same change goes to the second and third draw, leaving the first as the odd one out.
        // This tests both that unlike draws stay apart and that like ones still merge.
        c.Change(second, texture.get());
        c.Change(third, texture.get());
        list.AddMesh(*box, 0, first, glm::vec3(first.Model[3]));
        list.AddMesh(*box, 0, second, glm::vec3(second.Model[3]));
        list.AddMesh(*box, 0, third, glm::vec3(third.Model[3]));
        RecordingDevice device;
        list.Submit(device, glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
        const bool batchedTogether = c.AlikeAmongThemselves;
        // Two draws when the changed pair merges, the first box and the pair. Without depth test
        // or depth write the pair stays separate too, which makes three.
        ASSERT_EQ(device.Draws.size(), 2u + (batchedTogether ? 0u : 1u)) << c.What;
        EXPECT_EQ(device.Draws[0].Center, glm::vec3(first.Model[3]))
            << c.What << ": the odd one out keeps its draw";
        if (batchedTogether) {
            EXPECT_EQ(device.Draws[1].Triangles.size(), 2 * box->Indices.size())
                << c.What << ": the two that look alike still go together";
        }
    }
}

TEST(DrawListBatching, BigMeshesKeepTheirOwnDraws) {
    auto ball = Primitives::Sphere(0.5f, 48, 32);
    // Makes sure the ball really is big. With a coarser sphere the two draws might be merged, and
    // the test would fail for the wrong reason.
    ASSERT_GT(ball->Vertices.size(), 1000u);
    DrawList list;
    // The two balls differ only in position, so nothing but their size keeps them from being
    // merged.
    for (float z : {3.0f, 6.0f}) {
        list.AddMesh(*ball, 0, Opaque(Red, glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, z})),
                     {0.0f, 0.0f, z});
    }
    RecordingDevice device;
    list.Submit(device, glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    ASSERT_EQ(device.Draws.size(), 2u);
    EXPECT_EQ(device.Draws[0].Center, glm::vec3(0.0f, 0.0f, 3.0f));
    EXPECT_EQ(device.Draws[1].Center, glm::vec3(0.0f, 0.0f, 6.0f));
}

TEST(DrawListBatching, BlendedGeometryInARowWithOneStateGoesOutAsOneDrawInItsOrder) {
    // Three quads one behind the other, blended back to front; `breaker` puts another color between
    // the far two.
    for (bool breaker : {false, true}) {
        SCOPED_TRACE(breaker);
        DrawList list;
        DrawState glass;
        glass.Color = Red;
        glass.Blend = true;
        glass.DepthWrite = false;
        // Neither near to far nor far to near, so the 9, 6, 3 expected below must come from
        // sorting in Submit.
        for (float z : {3.0f, 9.0f, 6.0f}) {
            std::vector<Vertex> vertices;
            std::vector<uint32_t> indices;
            const glm::vec3 corners[4] = {{-1, -1, z}, {1, -1, z}, {1, 1, z}, {-1, 1, z}};
            AppendQuad(vertices, indices, corners, glm::vec4(0, 0, 1, 1), glm::vec4(1.0f));
            list.AddVertices(vertices, indices, glass, {0.0f, 0.0f, z});
        }
        if (breaker) {
            DrawState other = glass;
            other.Color = Blue;
            // At depth 7 the blue quad falls between the red ones at 9 and 6. Merging all the reds
            // would draw blue before 9 or after 6 and blend wrongly, so only 6 and 3 may share a
            // draw.
            const glm::vec3 corners[4] = {{-1, -1, 7}, {1, -1, 7}, {1, 1, 7}, {-1, 1, 7}};
            std::vector<Vertex> vertices;
            std::vector<uint32_t> indices;
            AppendQuad(vertices, indices, corners, glm::vec4(0, 0, 1, 1), glm::vec4(1.0f));
            list.AddVertices(vertices, indices, other, {0.0f, 0.0f, 7.0f});
        }
        RecordingDevice device;
        list.Submit(device, glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
        std::vector<float> depths;
        for (const auto& draw : device.Draws) {
            // A quad is two triangles, or six corners, so every sixth corner gives one depth for
            // each quad, even inside a merged draw. The value -1 marks the blue quad.
            for (size_t i = 0; i < draw.Triangles.size(); i += 6) {
                depths.push_back(draw.Color == Red ? draw.Triangles[i].Position.z : -1.0f);
            }
        }
        if (breaker) {
            // Four quads in three draws: red at 9, blue at 7, then the reds at 6 and 3 together.
            ASSERT_EQ(device.Draws.size(), 3u);
            EXPECT_EQ(depths, (std::vector<float>{9.0f, -1.0f, 6.0f, 3.0f}));
        } else {
            ASSERT_EQ(device.Draws.size(), 1u);
            EXPECT_EQ(depths, (std::vector<float>{9.0f, 6.0f, 3.0f})) << "still back to front";
        }
    }
}

}  // namespace engine::testing
