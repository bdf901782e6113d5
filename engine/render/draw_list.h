#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/render_device.h"

namespace engine {

/// The draws of one camera pass. Opaque draws go first, nearest to the camera first; blended draws
/// follow, farthest from the camera first, so that sprites, lines and text blend over what is behind
/// them. Generated geometry (sprites, lines, text) is kept in the list's own vertex arrays.
///
/// Small opaque meshes that look alike (same color, texture, shading and fog) are drawn together:
/// their vertices are moved into the world here and sent as one draw, at the place of the nearest of
/// them. Each draw costs the software renderer far more than moving a few hundred vertices.
class DrawList {
public:
    void Clear();
    /// `center` is the world point the draw is sorted by; blended draws with a higher `sortingOrder`
    /// go over lower ones whatever their distance.
    void AddMesh(Mesh& mesh, int subMesh, const DrawState& state, glm::vec3 center, int sortingOrder = 0);
    /// Indices are relative to the given vertices.
    void AddVertices(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices,
                     const DrawState& state, glm::vec3 center, int sortingOrder = 0);
    /// Draws everything seen from `cameraPosition` looking along `cameraForward`.
    void Submit(RenderDevice& device, glm::vec3 cameraPosition, glm::vec3 cameraForward);

    size_t Size() const { return _items.size(); }

private:
    struct Item {
        Mesh* MeshPtr = nullptr;
        int SubMesh = 0;
        size_t FirstVertex = 0, VertexCount = 0, FirstIndex = 0, IndexCount = 0;
        DrawState State;
        glm::vec3 Center{0.0f};
        float Depth = 0.0f;
        int SortingOrder = 0;
        size_t Order = 0;
    };
    std::vector<Item> _items;
    std::vector<Vertex> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<size_t> _order;

    /// Opaque mesh draws that go out as one; `Items` in draw order.
    struct Batch {
        const DrawState* State = nullptr;
        std::vector<size_t> Items;
    };
    /// Submit's steps: order the items for the camera, group the small opaque meshes, then draw from
    /// each place in that order.
    void SortForCamera(glm::vec3 cameraPosition, glm::vec3 cameraForward);
    void GroupBatches();
    /// Draws what starts at `position` in the draw order; returns the last position it drew.
    size_t DrawAt(RenderDevice& device, size_t position);
    /// The last position of the run of generated geometry with the same state that starts at
    /// `position`.
    size_t EndOfRun(size_t position) const;
    /// Draws the generated geometry at positions first..last as one draw.
    void DrawRun(RenderDevice& device, size_t first, size_t last);
    bool Batchable(const Item& item) const;
    void DrawBatch(RenderDevice& device, const Batch& batch);
    std::vector<Batch> _batches;
    /// Per item, its batch (or -1).
    std::vector<int> _batchOf;
    std::vector<Vertex> _batchVertices;
    std::vector<uint32_t> _batchIndices;
};

/// Appends a quad (two triangles) to vertex and index lists: corners in order bottom-left, bottom-right,
/// top-right, top-left, with texture rectangle (u0, v0 top, u1, v1 bottom).
void AppendQuad(std::vector<Vertex>& vertices, std::vector<uint32_t>& indices, const glm::vec3 corners[4],
                glm::vec4 uv, glm::vec4 color, glm::vec3 normal = glm::vec3(0.0f, 0.0f, 1.0f));

}  // namespace engine
