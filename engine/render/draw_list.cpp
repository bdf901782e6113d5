/*
 * Collects draws as items, then sorts them for a camera and sends them to a render device, merging
 * draws that can share one call. An item refers either to a mesh or to a range of the list's
 * shared vertex and index arrays, and `_order` holds indices into `_items`, so the items
 * themselves stay in the order they were added. Submit has to sort before it groups, because a
 * group takes its members in draw order, and group before it draws, because DrawAt looks up each
 * item's batch. DrawRun and DrawBatch build merged geometry in the same scratch arrays. Submit
 * leaves the items in place; Clear starts a new list.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <numeric>

#include <glm/gtc/matrix_inverse.hpp>

namespace engine {

namespace {

/// Meshes up to this size are drawn in batches; bigger ones keep their own uploaded buffers.
constexpr size_t BatchMaxVertices = 512;

/// Two opaque draws that only differ in where their mesh stands.
bool SameLook(const DrawState& a, const DrawState& b) {
    // Model, Blend, DepthTest and DepthWrite are left out: DrawBatch applies the model matrix to
    // the vertices itself, and Batchable admits only unblended draws with both depth flags on.
    return a.Color == b.Color && a.Texture == b.Texture && a.Mode == b.Mode && a.Fog == b.Fog &&
           a.CullBack == b.CullBack && a.UvScale == b.UvScale && a.OutlineColor == b.OutlineColor &&
           a.OutlineWidth == b.OutlineWidth;
}

/// Two draws that set up the device alike.
bool SameState(const DrawState& a, const DrawState& b) {
    // The model matrix counts here because DrawRun copies vertices unmoved and draws the whole run
    // with the first item's matrix.
    return SameLook(a, b) && a.Model == b.Model && a.Blend == b.Blend && a.DepthTest == b.DepthTest &&
           a.DepthWrite == b.DepthWrite;
}

}  // namespace

void DrawList::Clear() {
    _items.clear();
    _vertices.clear();
    _indices.clear();
}

void DrawList::AddMesh(Mesh& mesh, int subMesh, const DrawState& state, glm::vec3 center, int sortingOrder) {
    // The item holds a pointer to the mesh, not a copy, so the mesh must stay alive and in place
    // until the last Submit that draws it.
    Item item;
    // A mesh made on first use is made here, before anything reads its lists.
    item.MeshPtr = &mesh.Made();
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
    // Offsets are kept instead of pointers, since the shared arrays may reallocate as they grow.
    // They are read before the insert: with 8 vertices and 12 indices already stored, a quad gets
    // FirstVertex 8 and FirstIndex 12.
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
    SortForCamera(cameraPosition, cameraForward);
    GroupBatches();
    for (size_t position = 0; position < _order.size(); ++position) {
        // DrawAt may cover several places at once. For a run at places 3 to 5 it returns 5, and
        // the loop's increment moves on to 6.
        position = DrawAt(device, position);
    }
}

void DrawList::SortForCamera(glm::vec3 cameraPosition, glm::vec3 cameraForward) {
    for (auto& item : _items) {
        // Depth is measured along the view direction, not as straight-line distance: from the
        // origin looking along (0, 0, -1), a center at (3, 0, -5) has depth 5.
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
            // Blended draws of equal order and depth compare as equal, so the stable sort leaves
            // them in the order they were added.
            return x.Depth > y.Depth;
        }
        // Opaque draws go front to back, so the depth test skips what is hidden behind them.
        if (x.Depth != y.Depth) {
            return x.Depth < y.Depth;
        }
        return x.Order < y.Order;
    });
}

void DrawList::GroupBatches() {
    // Group the small opaque meshes by their look, keeping each group's draws in order.
    for (auto& batch : _batches) {
        // Batches are emptied but kept, so their lists can reuse their memory. Only the first
        // `batchCount` are in use; the State pointers of the rest are left over from earlier and
        // must not be read.
        batch.Items.clear();
    }
    size_t batchCount = 0;
    _batchOf.assign(_items.size(), -1);
    for (size_t index : _order) {
        const Item& item = _items[index];
        if (!Batchable(item)) {
            continue;
        }
        size_t b = 0;
        while (b < batchCount && !SameLook(*_batches[b].State, item.State)) {
            ++b;
        }
        if (b == batchCount) {
            if (batchCount == _batches.size()) {
                _batches.emplace_back();
            }
            // This points into `_items`, so no item may be added or removed until drawing is done.
            _batches[b].State = &item.State;
            ++batchCount;
        }
        _batches[b].Items.push_back(index);
        _batchOf[index] = static_cast<int>(b);
    }
}

size_t DrawList::DrawAt(RenderDevice& device, size_t position) {
    const size_t index = _order[position];
    const Item& item = _items[index];
    if (const int b = _batchOf[index]; b >= 0) {
        Batch& batch = _batches[static_cast<size_t>(b)];
        // A batch of one gains nothing from copying, so it falls through and is drawn from its own
        // mesh.
        if (batch.Items.size() > 1) {
            // The whole group goes out at its first (nearest) draw.
            if (batch.Items.front() == index) {
                DrawBatch(device, batch);
            }
            return position;
        }
    }
    if (item.MeshPtr != nullptr) {
        device.DrawMesh(*item.MeshPtr, item.SubMesh, item.State);
        return position;
    }
    const size_t last = EndOfRun(position);
    if (last == position) {
        device.DrawVertices(_vertices.data() + item.FirstVertex, item.VertexCount,
                            _indices.data() + item.FirstIndex, item.IndexCount, item.State);
    } else {
        DrawRun(device, position, last);
    }
    return last;
}

size_t DrawList::EndOfRun(size_t position) const {
    // Generated geometry drawn right after with the very same state joins this draw: the
    // triangles of one draw are laid down in order, so the picture is the same.
    const DrawState& state = _items[_order[position]].State;
    size_t last = position;
    while (last + 1 < _order.size()) {
        const Item& next = _items[_order[last + 1]];
        // A mesh or a different state ends the run even if a matching item comes later, since
        // pulling that one forward could change what is drawn over what.
        if (next.MeshPtr != nullptr || !SameState(next.State, state)) {
            break;
        }
        ++last;
    }
    return last;
}

void DrawList::DrawRun(RenderDevice& device, size_t first, size_t last) {
    _batchVertices.clear();
    _batchIndices.clear();
    for (size_t at = first; at <= last; ++at) {
        const Item& part = _items[_order[at]];
        // Indices are stored relative to their own part, so each part is shifted by the vertices
        // before it: after a first quad of 4, index 2 of the second becomes 6.
        const auto base = static_cast<uint32_t>(_batchVertices.size());
        _batchVertices.insert(
            _batchVertices.end(), _vertices.begin() + static_cast<ptrdiff_t>(part.FirstVertex),
            _vertices.begin() + static_cast<ptrdiff_t>(part.FirstVertex + part.VertexCount));
        for (size_t i = 0; i < part.IndexCount; ++i) {
            _batchIndices.push_back(_indices[part.FirstIndex + i] + base);
        }
    }
    device.DrawVertices(_batchVertices.data(), _batchVertices.size(), _batchIndices.data(),
                        _batchIndices.size(), _items[_order[first]].State);
}

bool DrawList::Batchable(const Item& item) const {
    // A batch draws its later members earlier than their sorted place. That relies on the depth
    // buffer deciding what shows, so blending or a depth flag that is off rules a draw out.
    if (item.MeshPtr == nullptr || item.State.Blend || !item.State.DepthTest || !item.State.DepthWrite) {
        return false;
    }
    const Mesh& mesh = *item.MeshPtr;
    if (mesh.Vertices.size() > BatchMaxVertices) {
        return false;
    }
    const SubMesh range = mesh.GetSubMesh(item.SubMesh);
    // DrawBatch reads this range straight from the mesh's index list, so a range that runs past
    // the end is kept out.
    return static_cast<size_t>(range.FirstIndex) + range.IndexCount <= mesh.Indices.size();
}

void DrawList::DrawBatch(RenderDevice& device, const Batch& batch) {
    _batchVertices.clear();
    _batchIndices.clear();
    for (size_t index : batch.Items) {
        const Item& item = _items[index];
        const Mesh& mesh = *item.MeshPtr;
        const SubMesh range = mesh.GetSubMesh(item.SubMesh);
        const uint32_t* indices = mesh.Indices.data() + range.FirstIndex;
        // Only the span of vertices the submesh uses is copied: one with indices 20 to 43 copies
        // 24 vertices, however many the mesh has.
        uint32_t low = ~0u, high = 0;
        for (uint32_t i = 0; i < range.IndexCount; ++i) {
            low = std::min(low, indices[i]);
            high = std::max(high, indices[i]);
        }
        // With no indices `low` is still the largest value, and an index past the vertex list
        // would read outside it. Such an item is skipped and the rest of the batch still goes out.
        if (range.IndexCount == 0 || high >= mesh.Vertices.size()) {
            continue;
        }
        // The same sums the vertex shader does with the draw's own model matrix.
        const glm::mat4& model = item.State.Model;
        // The inverse transpose keeps normals perpendicular to their surface under uneven scaling;
        // their length isn't restored here.
        const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
        const auto base = static_cast<uint32_t>(_batchVertices.size());
        for (uint32_t v = low; v <= high; ++v) {
            Vertex vertex = mesh.Vertices[v];
            vertex.Position = glm::vec3(model * glm::vec4(vertex.Position, 1.0f));
            vertex.Normal = normalMatrix * vertex.Normal;
            _batchVertices.push_back(vertex);
        }
        for (uint32_t i = 0; i < range.IndexCount; ++i) {
            // With `low` 20 and `base` 100, index 23 becomes 103.
            _batchIndices.push_back(indices[i] - low + base);
        }
    }
    DrawState state = *batch.State;
    // The vertices are already in world space, so the first item's matrix would move them a second
    // time.
    state.Model = glm::mat4(1.0f);
    device.DrawVertices(_batchVertices.data(), _batchVertices.size(), _batchIndices.data(),
                        _batchIndices.size(), state);
}

void AppendQuad(std::vector<Vertex>& vertices, std::vector<uint32_t>& indices, const glm::vec3 corners[4],
                glm::vec4 uv, glm::vec4 color, glm::vec3 normal) {
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.push_back({corners[0], normal, {uv.x, uv.w}, color});
    vertices.push_back({corners[1], normal, {uv.z, uv.w}, color});
    vertices.push_back({corners[2], normal, {uv.z, uv.y}, color});
    vertices.push_back({corners[3], normal, {uv.x, uv.y}, color});
    // The two triangles share the diagonal from corner 0 to corner 2; with `base` 4 they are 4, 5,
    // 6 and 4, 6, 7.
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace engine
