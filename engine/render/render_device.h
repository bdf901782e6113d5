#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

enum class ShadeMode {
    /// Directional light plus ambient.
    Lit,
    /// Color times texture, as is.
    Unlit,
    /// The texture's alpha is a signed distance (font atlas): crisp edges and an optional outline.
    Text,
};

/// Everything one draw needs besides its geometry.
struct DrawState {
    glm::mat4 Model{1.0f};
    glm::vec4 Color{1.0f};
    /// Null draws untextured.
    const engine::Texture* Texture = nullptr;
    ShadeMode Mode = ShadeMode::Lit;
    bool Blend = false;
    bool DepthTest = true;
    bool DepthWrite = true;
    bool CullBack = true;
    bool Fog = true;
    glm::vec2 UvScale{1.0f};
    /// Text only: outline color and width as a share of the atlas distance range (0 = none, up to 0.45).
    glm::vec4 OutlineColor{0.0f};
    float OutlineWidth = 0.0f;
};

/// What a camera pass shares: its matrices, the light and the fog.
struct ViewState {
    glm::mat4 View{1.0f};
    glm::mat4 Projection{1.0f};
    glm::vec3 CameraPosition{0.0f};
    /// The direction light travels in, normalised.
    glm::vec3 LightDirection{0.0f, -1.0f, 0.0f};
    glm::vec3 LightColor{1.0f};
    glm::vec3 Ambient{0.4f};
    bool FogEnabled = false;
    glm::vec4 FogColor{1.0f};
    float FogStart = 10.0f;
    float FogEnd = 50.0f;
};

/// The drawing backend: the OpenGL one for the window, the null one for headless runs. Coordinates of
/// the viewport are framebuffer pixels.
class RenderDevice {
public:
    struct Stats {
        int DrawCalls = 0;
        int Triangles = 0;
        int Clears = 0;
    };

    virtual ~RenderDevice() = default;
    virtual const char* Name() const = 0;

    virtual void BeginFrame(glm::ivec2 framebufferSize) = 0;
    /// Clears the color (when given) and/or the depth buffer.
    virtual void Clear(const glm::vec4* color, bool depth) = 0;
    virtual void SetView(const ViewState& view) = 0;
    virtual void DrawMesh(Mesh& mesh, int subMesh, const DrawState& state) = 0;
    virtual void DrawVertices(const Vertex* vertices, size_t vertexCount, const uint32_t* indices,
                              size_t indexCount, const DrawState& state) = 0;
    virtual void EndFrame() {}
    /// Waits until everything asked for so far is drawn (benchmarks time whole frames with it).
    virtual void Finish() {}
    /// The last drawn frame as RGBA rows from top to bottom; false when the backend has no pixels.
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, glm::ivec2& size) = 0;

    /// Counts of the current frame (reset by BeginFrame).
    const Stats& FrameStats() const { return _stats; }

protected:
    Stats _stats;
};

/// Draws nothing, counts everything (headless runs, tests of what gets drawn).
std::unique_ptr<RenderDevice> CreateNullDevice();
/// Needs a current OpenGL 3.3 core or OpenGL ES 3.0 context. Returns null and sets `error` when the
/// shaders do not build.
std::unique_ptr<RenderDevice> CreateGlDevice(bool gles, std::string* error);

}  // namespace engine
