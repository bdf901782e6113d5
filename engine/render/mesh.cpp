#include "engine/render/mesh.h"

#include <atomic>
#include <cassert>
#include <future>
#include <system_error>

#include "engine/core/threads.h"

namespace engine {

namespace {
std::atomic<bool> makingAhead{false};
}  // namespace

std::shared_ptr<Mesh> Mesh::MakeOnFirstUse(Maker maker) {
    auto mesh = std::make_shared<Mesh>();
    mesh->_maker = std::move(maker);
    return mesh;
}

void Mesh::SetMakingAhead(bool ahead) {
    makingAhead = ahead && ThreadsAvailable;
}

bool Mesh::MakingAhead() {
    return makingAhead;
}

std::shared_ptr<Mesh> Mesh::MakeAhead(std::function<Contents()> make) {
    if (MakingAhead()) {
        try {
            // A mesh dropped before its first use waits for its worker as it goes. (Held by a shared
            // pointer, as a maker must be copyable; it is taken once.)
            auto made = std::make_shared<std::future<Contents>>(std::async(std::launch::async, make));
            return MakeOnFirstUse([made](Mesh& mesh) { mesh.SetContents(made->get()); });
        } catch (const std::system_error&) {
            // No thread to be had: on first use, as below.
        }
    }
    return MakeOnFirstUse([make = std::move(make)](Mesh& mesh) { mesh.SetContents(make()); });
}

void Mesh::SetContents(Contents contents) {
    Vertices = std::move(contents.Vertices);
    Indices = std::move(contents.Indices);
    SubMeshes = std::move(contents.SubMeshes);
    MarkChanged();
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
