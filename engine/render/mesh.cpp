#include "engine/render/mesh.h"

#include <cassert>

namespace engine {

std::shared_ptr<Mesh> Mesh::MakeOnFirstUse(Maker maker) {
    auto mesh = std::make_shared<Mesh>();
    mesh->_maker = std::move(maker);
    return mesh;
}

void Mesh::RunMaker() {
    // Taken out first: the maker reads the mesh through the same calls that brought us here.
    Maker maker = std::move(_maker);
    _maker = nullptr;
    maker(*this);
}

SubMesh Mesh::GetSubMesh(int index) const {
    Made();
    if (SubMeshes.empty()) {
        assert(index == 0 && "Mesh::GetSubMesh: index out of range for a mesh without sub-meshes");
        return SubMesh{0, static_cast<uint32_t>(Indices.size())};
    }
    assert(index >= 0 && index < static_cast<int>(SubMeshes.size()) &&
           "Mesh::GetSubMesh: index out of range");
    return SubMeshes[static_cast<size_t>(index)];
}

void Mesh::MarkChanged() {
    _maker = nullptr;
    ++_version;
    Coarse.reset();
    if (Vertices.empty()) {
        _bounds = {};
        return;
    }
    _bounds.Min = _bounds.Max = Vertices.front().Position;
    for (const auto& v : Vertices) {
        _bounds.Min = glm::min(_bounds.Min, v.Position);
        _bounds.Max = glm::max(_bounds.Max, v.Position);
    }
}

}  // namespace engine
