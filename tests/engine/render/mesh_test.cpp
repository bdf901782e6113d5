/*
 * Checks that a mesh given a maker function runs it on first use, once, whichever use comes first,
 * and not at all if the mesh was filled by hand beforehand. The first test puts such a mesh in a
 * scene, triggers it in one of several ways, then draws and reads it again while counting the
 * maker's runs. Drawing goes to a recording device, so the number of draws can be checked without
 * a screen.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/primitives.h"
#include "engine/render/renderers.h"
#include "engine/render/scene_renderer.h"
#include "tests/engine/render/render_fixture.h"

namespace engine::testing {

namespace {

// Compares floats exactly, which suits vertices that were copied and not recomputed.
bool SameVertices(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].Position != b[i].Position || a[i].Normal != b[i].Normal || a[i].Uv != b[i].Uv ||
            a[i].Color != b[i].Color) {
            return false;
        }
    }
    return true;
}

}  // namespace

using MeshOnFirstUse = RenderTest;

TEST_F(MeshOnFirstUse, IsMadeOnceByWhicheverDrawOrReaderComesFirst) {
    struct Case {
        const char* Name;
        // The one action that should make the mesh. It gets both mesh and renderer, and uses
        // whichever the case needs.
        std::function<void(Mesh&, SceneRenderer&)> FirstUse;
    };
    const std::vector<Case> cases = {
        {"drawn",
         [](Mesh&, SceneRenderer& renderer) {
             renderer.Render({540, 960});
         }},
        {"bounds read", [](Mesh& mesh, SceneRenderer&) { (void)mesh.GetBounds(); }},
        {"sub-meshes counted", [](Mesh& mesh, SceneRenderer&) { (void)mesh.SubMeshCount(); }},
        {"version asked (an upload)", [](Mesh& mesh, SceneRenderer&) { (void)mesh.Version(); }},
        {"lists read", [](Mesh& mesh, SceneRenderer&) { (void)mesh.Made().Vertices.size(); }},
    };
    const auto box = Primitives::Box();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        int made = 0;
        // The maker fills the mesh it is handed and counts its runs. It calls MarkChanged once,
        // which is why Version is expected to be 1 further down.
        auto mesh = Mesh::MakeOnFirstUse([&](Mesh& target) {
            ++made;
            target.Vertices = box->Vertices;
            target.Indices = box->Indices;
            target.MarkChanged();
        });
        auto& camera = GameObject::Create("Camera").AddComponent<Camera>();
        camera.GetTransform().LocalPosition = {0, 0, -10};
        GameObject& object = GameObject::Create("Box");
        object.AddComponent<MeshRenderer>().Mesh = mesh;
        RecordingDevice device;
        SceneRenderer renderer(device);
        // A frame passes with the mesh attached to a live renderer, showing that attaching and
        // updating do not make it.
        loop.RunFrame();
        EXPECT_EQ(made, 0) << "nothing has asked for it yet";
        EXPECT_FALSE(mesh->IsMade());

        c.FirstUse(*mesh, renderer);
        EXPECT_EQ(made, 1);
        EXPECT_TRUE(mesh->IsMade());
        // Vertices and Indices are plain fields, so reading them cannot run the maker; they are
        // filled here because FirstUse already did.
        EXPECT_TRUE(SameVertices(mesh->Vertices, box->Vertices));
        EXPECT_EQ(mesh->Indices, box->Indices);
        EXPECT_EQ(mesh->GetBounds().Max, box->GetBounds().Max);

        // Later draws and readers get the mesh as made, without making it again.
        renderer.Render({540, 960});
        // In the "drawn" case this is the second render, yet one draw is expected, because the
        // device drops its records when a frame begins.
        ASSERT_EQ(device.Draws.size(), 1u);
        EXPECT_EQ(mesh->SubMeshCount(), 1);
        EXPECT_EQ(mesh->Version(), 1u);
        EXPECT_EQ(made, 1);

        // The objects are destroyed and a frame run so that the next case's scene holds one box
        // only; a leftover would add to its draw count.
        Destroy(camera.GetGameObject());
        Destroy(object);
        loop.RunFrame();
    }
}

TEST_F(MeshOnFirstUse, EditsMadeBeforeFirstUseAreNotOverwritten) {
    int made = 0;
    auto mesh = Mesh::MakeOnFirstUse([&](Mesh& target) {
        ++made;
        target.Vertices.assign(3, Vertex{});
        target.MarkChanged();
    });
    // One vertex by hand against the maker's three: a size of 1 and a Max.x of 2 show that the
    // edit survived both Made and GetBounds.
    mesh->Vertices.assign(1, Vertex{{2.0f, 0.0f, 0.0f}});
    mesh->MarkChanged();
    EXPECT_EQ(mesh->Made().Vertices.size(), 1u);
    EXPECT_EQ(mesh->GetBounds().Max.x, 2.0f);
    EXPECT_EQ(made, 0);
}

}  // namespace engine::testing
