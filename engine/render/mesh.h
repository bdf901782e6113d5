#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"

namespace engine {

/// The one vertex layout every draw uses: meshes, sprites, lines, text and the UI.
struct Vertex {
    glm::vec3 Position{0.0f};
    glm::vec3 Normal{0.0f, 1.0f, 0.0f};
    glm::vec2 Uv{0.0f};
    glm::vec4 Color{1.0f};
};

/// A range of a mesh's index list drawn with one material.
struct SubMesh {
    uint32_t FirstIndex = 0;
    uint32_t IndexCount = 0;
};

/// Axis-aligned box in the mesh's own space.
struct Bounds {
    glm::vec3 Min{0.0f};
    glm::vec3 Max{0.0f};
    glm::vec3 Center() const { return (Min + Max) * 0.5f; }
};

/// Triangle geometry on the CPU; the render device uploads it on first use and again after
/// MarkChanged. Shared between renderers through shared_ptr.
///
/// A mesh can also be made on first use (MakeOnFirstUse): it stays empty until something asks for
/// its contents, so a run that never draws it (headless) never pays for it. In a run that draws, a
/// mesh made ahead (MakeAhead) is made on a worker thread from the moment it is asked for, and its
/// first use takes the result.
class Mesh : public Object {
public:
    /// Fills a mesh's lists; it ends with MarkChanged, as any edit does.
    using Maker = std::function<void(Mesh& mesh)>;

    /// Read these through Made() on a mesh that may be made on first use.
    std::vector<Vertex> Vertices;
    std::vector<uint32_t> Indices;
    /// Empty means one sub-mesh covering every index.
    std::vector<SubMesh> SubMeshes;

    /// A mesh whose contents `maker` fills the first time they are asked for: by Made(), SubMeshCount,
    /// GetSubMesh, GetBounds or Version (the renderer asks when it first draws the mesh).
    static std::shared_ptr<Mesh> MakeOnFirstUse(Maker maker);

    /// The lists of a mesh made away from the main thread.
    struct Contents {
        std::vector<Vertex> Vertices;
        std::vector<uint32_t> Indices;
        std::vector<SubMesh> SubMeshes;
    };
    /// As MakeOnFirstUse, but while meshes are made ahead (MakingAhead()), `make` starts at once on a
    /// worker thread and the first use takes its lists, waiting for them if it must. `make` runs off
    /// the main thread: it may read only what it owns.
    static std::shared_ptr<Mesh> MakeAhead(std::function<Contents()> make);
    /// Takes the lists in place of the mesh's own, as an edit does (MarkChanged).
    void SetContents(Contents contents);
    /// Whether MakeAhead makes meshes on a worker: off by default, on for a run that draws, where the
    /// frames that follow a level's load have the main thread busy while the other cores are idle.
    static void SetMakingAhead(bool ahead);
    static bool MakingAhead();
    /// Runs the pending maker, if any, once; then the lists can be read directly.
    Mesh& Made() {
        if (_maker) {
            RunMaker();
        }
        return *this;
    }
    /// Making the contents is like filling a cache: a const reader gets the mesh as it will always read.
    /// (Only MakeOnFirstUse gives a mesh a maker, and it makes no const meshes.)
    const Mesh& Made() const { return const_cast<Mesh*>(this)->Made(); }
    /// False while the maker waits for a first use.
    bool IsMade() const { return !_maker; }

    int SubMeshCount() const {
        const Mesh& mesh = Made();
        return mesh.SubMeshes.empty() ? 1 : static_cast<int>(mesh.SubMeshes.size());
    }
    SubMesh GetSubMesh(int index) const;
    Bounds GetBounds() const { return Made()._bounds; }

    /// Call after editing the vertex or index lists: recomputes the bounds and re-uploads. It also drops
    /// Coarse, which no longer matches, and a maker still waiting, which would overwrite the edits.
    void MarkChanged();

    /// The same shape with fewer faces, drawn in its place where the mesh covers only a few pixels of
    /// the screen (see MeshRenderer). It has the same sub-meshes. The round primitives come with one;
    /// null means the mesh is always drawn as it is.
    std::shared_ptr<Mesh> Coarse;
    uint64_t Version() const { return Made()._version; }

    /// Opaque per-backend GPU data, owned by the mesh so it goes away with it.
    std::shared_ptr<void> GpuData;

private:
    void RunMaker();

    Maker _maker;
    Bounds _bounds;
    uint64_t _version = 0;
};

}  // namespace engine
