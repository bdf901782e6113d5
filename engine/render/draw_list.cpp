#include "engine/render/draw_list.h"

#include <algorithm>
#include <numeric>

namespace engine {

void DrawList::Clear() {
    _items.clear();
    _vertices.clear();
    _indices.clear();
}

void DrawList::AddMesh(Mesh& mesh, int subMesh, const DrawState& state, glm::vec3 center, int sortingOrder) {
    Item item;
    item.MeshPtr = &mesh;
    item.SubMesh = subMesh;
    item.State = state;
    item.Center = center;
    item.SortingOrder = sortingOrder;
    item.Order = _items.size();
    _items.push_back(item);
}

void DrawList::AddVertices(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices,
                           const DrawState& state, glm::vec3 center, int sortingOrder) {
    if (indices.empty()) {
        return;
    }
    Item item;
    item.FirstVertex = _vertices.size();
    item.VertexCount = vertices.size();
    item.FirstIndex = _indices.size();
    item.IndexCount = indices.size();
    item.State = state;
    item.Center = center;
    item.SortingOrder = sortingOrder;
    item.Order = _items.size();
    _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
    _indices.insert(_indices.end(), indices.begin(), indices.end());
    _items.push_back(item);
}

void DrawList::Submit(RenderDevice& device, glm::vec3 cameraPosition, glm::vec3 cameraForward) {
    for (auto& item : _items) {
        item.Depth = glm::dot(item.Center - cameraPosition, cameraForward);
    }
    _order.resize(_items.size());
    std::iota(_order.begin(), _order.end(), size_t{0});
    std::stable_sort(_order.begin(), _order.end(), [&](size_t a, size_t b) {
        const Item& x = _items[a];
        const Item& y = _items[b];
        if (x.State.Blend != y.State.Blend) {
            return !x.State.Blend;
        }
        if (x.State.Blend) {
            if (x.SortingOrder != y.SortingOrder) {
                return x.SortingOrder < y.SortingOrder;
            }
            return x.Depth > y.Depth;
        }
        // Opaque draws go front to back, so the depth test skips what is hidden behind them.
        if (x.Depth != y.Depth) {
            return x.Depth < y.Depth;
        }
        return x.Order < y.Order;
    });
    for (size_t index : _order) {
        const Item& item = _items[index];
        if (item.MeshPtr != nullptr) {
            device.DrawMesh(*item.MeshPtr, item.SubMesh, item.State);
        } else {
            device.DrawVertices(_vertices.data() + item.FirstVertex, item.VertexCount,
                                _indices.data() + item.FirstIndex, item.IndexCount, item.State);
        }
    }
}

void AppendQuad(std::vector<Vertex>& vertices, std::vector<uint32_t>& indices, const glm::vec3 corners[4],
                glm::vec4 uv, glm::vec4 color, glm::vec3 normal) {
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.push_back({corners[0], normal, {uv.x, uv.w}, color});
    vertices.push_back({corners[1], normal, {uv.z, uv.w}, color});
    vertices.push_back({corners[2], normal, {uv.z, uv.y}, color});
    vertices.push_back({corners[3], normal, {uv.x, uv.y}, color});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace engine
