/*
 * Implements a render device that draws nothing and only counts clears, draw calls and triangles,
 * starting again from zero at each BeginFrame.
 */
#include "engine/render/render_device.h"

namespace engine {

namespace {

class NullDevice final : public RenderDevice {
public:
    const char* Name() const override { return "null"; }
    void BeginFrame(glm::ivec2) override { _stats = {}; }
    void Clear(const glm::vec4*, bool) override { ++_stats.Clears; }
    void SetView(const ViewState&) override {}
    void DrawMesh(Mesh& mesh, int subMesh, const DrawState&) override {
        ++_stats.DrawCalls;
        // GetSubMesh runs a maker still waiting, so even here a drawn mesh gets its contents; 36
        // indices count as 12 triangles.
        _stats.Triangles += static_cast<int>(mesh.GetSubMesh(subMesh).IndexCount / 3);
    }
    void DrawVertices(const Vertex*, size_t, const uint32_t*, size_t indexCount, const DrawState&) override {
        ++_stats.DrawCalls;
        _stats.Triangles += static_cast<int>(indexCount / 3);
    }
    bool ReadPixels(std::vector<uint8_t>&, glm::ivec2&) override { return false; }
};

}  // namespace

std::unique_ptr<RenderDevice> CreateNullDevice() {
    return std::make_unique<NullDevice>();
}

}  // namespace engine
