#include <algorithm>
#include <cassert>
#include <cstddef>
#include <string>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>
#include "engine/render/gl.h"

#include "engine/core/log.h"
#include "engine/render/render_device.h"

namespace engine {

namespace {

// One shader source for desktop GL 3.3 core and GL ES 3.0; only the first lines differ.
constexpr const char* DesktopHeader = "#version 330 core\n";
constexpr const char* GlesHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

// One source for every variant; each program is built with one of LIT, TEXT or neither (unlit) and
// optionally TEXTURED defined. Fog is switched by a uniform instead: every
// program the software driver links and every state it then compiles a program for hold a megabyte or
// more of its memory, and the fog's few operations a pixel cost far less than twice the programs.
// Lighting is worked out per vertex (the meshes are low-poly and their faces flat, so it looks the same)
// and fog per pixel; software renderers spend most of a frame in the fragment shader, so it does as
// little as possible and never discards (early depth stays on).
constexpr const char* VertexSource = R"(
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;
in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec3 uCameraPosition;
uniform vec2 uUvScale;
#ifdef LIT
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
// Both sides are lit, so one program draws culled and two-sided meshes alike: a culled mesh only
// shows front faces, which read the front light, the same value a one-sided program gives.
out vec3 vLightFront;
out vec3 vLightBack;
// Hemisphere ambient (sky above, a darker ground below) plus a wrapped diffuse term keeps shadowed
// sides readable and soft.
vec3 Light(vec3 n) {
    vec3 ambient = mix(uAmbient * 0.55, uAmbient, n.y * 0.5 + 0.5);
    float diffuse = max(dot(n, -uLightDirection) * 0.8 + 0.2, 0.0);
    return ambient + uLightColor * diffuse;
}
#endif
out vec3 vEye;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vEye = world.xyz - uCameraPosition;
    vUv = aUv * uUvScale;
    vColor = aColor;
#ifdef LIT
    vec3 n = normalize(uNormalMatrix * aNormal);
    vLightFront = Light(n);
    vLightBack = Light(-n);
#endif
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* FragmentSource = R"(
in vec3 vEye;
in vec2 vUv;
in vec4 vColor;
#ifdef LIT
in vec3 vLightFront;
in vec3 vLightBack;
#endif
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec4 uFogColor;
// Fog from x to y world units, when uFog is on.
uniform vec2 uFogRange;
uniform bool uFog;
#ifdef TEXT
uniform vec4 uOutlineColor;
uniform float uOutlineWidth;
#endif
out vec4 fragColor;
void main() {
    vec4 color = uColor * vColor;
#ifdef TEXT
    float d = texture(uTexture, vUv).a;
    float w = max(fwidth(d) * 0.75, 0.002);
    float fill = smoothstep(0.5 - w, 0.5 + w, d);
    float edge = 0.5 - uOutlineWidth;
    float outer = uOutlineWidth > 0.0 ? smoothstep(edge - w, edge + w, d) * uOutlineColor.a : 0.0;
    color = vec4(mix(uOutlineColor.rgb, color.rgb, fill), max(fill, outer) * color.a);
#else
#ifdef TEXTURED
    color *= texture(uTexture, vUv);
#endif
#ifdef LIT
    color.rgb *= gl_FrontFacing ? vLightFront : vLightBack;
#endif
#endif
    if (uFog) {
        float f = clamp((uFogRange.y - length(vEye)) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        color.rgb = mix(uFogColor.rgb, color.rgb, f);
    }
    fragColor = color;
}
)";

enum Attribute : GLuint { PositionAttr = 0, NormalAttr = 1, UvAttr = 2, ColorAttr = 3 };

void SetupVertexLayout() {
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(PositionAttr);
    glVertexAttribPointer(PositionAttr, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, Position)));
    glEnableVertexAttribArray(NormalAttr);
    glVertexAttribPointer(NormalAttr, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, Normal)));
    glEnableVertexAttribArray(UvAttr);
    glVertexAttribPointer(UvAttr, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, Uv)));
    glEnableVertexAttribArray(ColorAttr);
    glVertexAttribPointer(ColorAttr, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, Color)));
}

/// GPU objects die with their mesh or texture; once the device (and its context) is gone the handles
/// are simply forgotten.
using Alive = std::shared_ptr<bool>;

/// A run of a mesh's index list with the box round the vertices it uses.
struct IndexChunk {
    uint32_t FirstIndex = 0, IndexCount = 0;
    uint32_t MinVertex = 0, MaxVertex = 0;
    glm::vec3 Min{0.0f}, Max{0.0f};
};

/// Long meshes (a road along the whole level) are split into chunks of this many triangles, and the
/// chunks wholly outside the view are not drawn: the software renderer shades every vertex it is given
/// on the calling thread, even those of triangles it then clips away.
constexpr uint32_t ChunkTriangles = 128;
constexpr uint32_t ChunkIndices = ChunkTriangles * 3;

/// The index range's chunks (all of it in one when it is short).
std::vector<IndexChunk> ChunksOf(const Mesh& mesh, uint32_t first, uint32_t count) {
    std::vector<IndexChunk> chunks;
    const size_t end = std::min(static_cast<size_t>(first) + count, mesh.Indices.size());
    const size_t step = count > 2 * ChunkIndices ? ChunkIndices : std::max<size_t>(count, 1);
    for (size_t at = first; at < end; at += step) {
        IndexChunk chunk;
        chunk.FirstIndex = static_cast<uint32_t>(at);
        chunk.IndexCount = static_cast<uint32_t>(std::min(step, end - at));
        bool any = false;
        for (size_t i = at; i < at + chunk.IndexCount; ++i) {
            const uint32_t v = mesh.Indices[i];
            if (v >= mesh.Vertices.size()) {
                continue;
            }
            const glm::vec3& p = mesh.Vertices[v].Position;
            if (!any) {
                chunk.MinVertex = chunk.MaxVertex = v;
                chunk.Min = chunk.Max = p;
                any = true;
            }
            chunk.MinVertex = std::min(chunk.MinVertex, v);
            chunk.MaxVertex = std::max(chunk.MaxVertex, v);
            chunk.Min = glm::min(chunk.Min, p);
            chunk.Max = glm::max(chunk.Max, p);
        }
        chunks.push_back(chunk);
    }
    return chunks;
}

/// True when the box (in the space `toClip` maps from) is wholly on the outer side of one clip plane.
bool OutsideClip(const glm::mat4& toClip, glm::vec3 min, glm::vec3 max) {
    // Bit i set: every corner so far is outside plane i (-x, +x, -y, +y, near, far).
    unsigned outside = 0x3f;
    for (int corner = 0; corner < 8 && outside != 0; ++corner) {
        const glm::vec3 p((corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y,
                          (corner & 4) ? max.z : min.z);
        const glm::vec4 c = toClip * glm::vec4(p, 1.0f);
        unsigned bits = 0;
        bits |= c.x < -c.w ? 1u : 0u;
        bits |= c.x > c.w ? 2u : 0u;
        bits |= c.y < -c.w ? 4u : 0u;
        bits |= c.y > c.w ? 8u : 0u;
        bits |= c.z < -c.w ? 16u : 0u;
        bits |= c.z > c.w ? 32u : 0u;
        outside &= bits;
    }
    return outside != 0;
}

struct GpuMesh {
    Alive DeviceAlive;
    GLuint Vao = 0, Vbo = 0, Ibo = 0;
    uint64_t Version = ~0ull;
    /// The index buffer holds 16-bit indices (every index of the mesh fits), half the memory of 32.
    bool ShortIndices = false;
    /// Per sub-mesh, the chunks of its index range.
    std::vector<std::vector<IndexChunk>> Chunks;
    ~GpuMesh() {
        if (DeviceAlive && *DeviceAlive) {
            glDeleteVertexArrays(1, &Vao);
            glDeleteBuffers(1, &Vbo);
            glDeleteBuffers(1, &Ibo);
        }
    }
};

struct GpuTexture {
    Alive DeviceAlive;
    GLuint Id = 0;
    uint64_t Version = ~0ull;
    /// Its levels were allocated with glTexStorage2D, which can't be given again: a new upload takes
    /// a new texture name.
    bool Immutable = false;
    ~GpuTexture() {
        if (DeviceAlive && *DeviceAlive) {
            glDeleteTextures(1, &Id);
        }
    }
};

bool IsPowerOfTwo(int v) {
    return v > 0 && (v & (v - 1)) == 0;
}

/// Whether textures get their levels allocated at once, together, with glTexStorage2D. Given one
/// glTexImage2D at a time instead, a software driver keeps each level apart and copies them all into
/// one at the texture's first draw. (Not in WebGL2, whose one-byte textures are GL_ALPHA, a format
/// with no sized storage there.)
bool HasTextureStorage() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    static const bool has = epoxy_is_desktop_gl()
                                ? epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage")
                                : epoxy_gl_version() >= 30;
    return has;
#endif
}

/// The levels of a mipmap chain down to 1 x 1.
int LevelCount(int width, int height) {
    int levels = 1;
    for (int side = std::max(width, height); side > 1; side /= 2) {
        ++levels;
    }
    return levels;
}

/// One level of the bound texture, in the texture's own format; into the storage allocated for it
/// when there is one (see HasTextureStorage).
void UploadLevel(const Texture& texture, int level, int width, int height, const uint8_t* pixels) {
    if (HasTextureStorage()) {
        const GLenum format = texture.Format == TextureFormat::Alpha8 ? GL_RED : GL_RGBA;
        glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, width, height, format, GL_UNSIGNED_BYTE, pixels);
        return;
    }
    if (texture.Format == TextureFormat::Alpha8 && !GlHasTextureSwizzle) {
        // Reads as black with the byte as alpha: the text shader reads only the alpha.
        glTexImage2D(GL_TEXTURE_2D, level, GL_ALPHA, width, height, 0, GL_ALPHA, GL_UNSIGNED_BYTE, pixels);
    } else if (texture.Format == TextureFormat::Alpha8) {
        glTexImage2D(GL_TEXTURE_2D, level, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    } else {
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
}

/// Uploads a texture with its whole mipmap chain into the bound texture. Software drivers build
/// mipmaps by drawing each level with a shader they compile first, tens of milliseconds at the first
/// smooth texture of the run; for power-of-two sizes each level averages four texels of the one
/// above, which is cheap to do here. Other sizes are left to the driver.
void UploadWithMipmaps(const Texture& texture) {
    UploadLevel(texture, 0, texture.Width, texture.Height, texture.Pixels.data());
    if (!IsPowerOfTwo(texture.Width) || !IsPowerOfTwo(texture.Height)) {
        glGenerateMipmap(GL_TEXTURE_2D);
        return;
    }
    std::vector<uint8_t> above, level;
    const uint8_t* pixels = texture.Pixels.data();
    int w = texture.Width, h = texture.Height;
    for (int index = 1; w > 1 || h > 1; ++index) {
        Texture::HalveLevel(pixels, w, h, texture.BytesPerTexel(), level);
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
        UploadLevel(texture, index, w, h, level.data());
        std::swap(above, level);
        pixels = above.data();
    }
}

GLuint Compile(GLenum kind, const std::string& source, std::string* error) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        *error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

/// One linked variant of the shader with its uniform locations.
struct Program {
    GLuint Id = 0;
    GLint Model = -1, ViewProjection = -1, NormalMatrix = -1, Color = -1, UvScale = -1;
    GLint LightDirection = -1, LightColor = -1, Ambient = -1, FogColor = -1, FogRange = -1;
    GLint CameraPosition = -1, OutlineColor = -1, OutlineWidth = -1, Fog = -1;
    /// The view uniforms are those of the current pass.
    uint64_t ViewVersion = 0;
    /// What uFog holds (-1: not set yet).
    int FogOn = -1;
    /// Building was attempted (a variant that failed once is not compiled again every draw).
    bool Tried = false;
};

/// The one-sided lit variants serve draws with back faces culled, which only ever show front faces:
/// the software renderer then shades and sets up one light term a vertex instead of two.
enum class Variant { Lit, LitTextured, Unlit, Text, Count };

class GlDevice final : public RenderDevice {
public:
    ~GlDevice() override {
        *_alive = false;
        for (auto& program : _programs) {
            if (program.Id != 0) {
                glDeleteProgram(program.Id);
            }
        }
        glDeleteVertexArrays(1, &_dynamicVao);
        glDeleteBuffers(1, &_dynamicVbo);
        glDeleteBuffers(1, &_dynamicIbo);
    }

    bool Init(bool gles, std::string* error) {
        _header = gles ? GlesHeader : DesktopHeader;
        // Variants are built when first drawn with (a screen uses only a few of them); building the one every
        // frame starts with here proves the driver takes the shader at all.
        if (!Build(Variant::Unlit, error)) {
            return false;
        }
        glGenVertexArrays(1, &_dynamicVao);
        glGenBuffers(1, &_dynamicVbo);
        glGenBuffers(1, &_dynamicIbo);
        glBindVertexArray(_dynamicVao);
        glBindBuffer(GL_ARRAY_BUFFER, _dynamicVbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _dynamicIbo);
        SetupVertexLayout();
        glBindVertexArray(0);

        _white = Texture::Solid(glm::vec4(1.0f));
        glActiveTexture(GL_TEXTURE0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        return true;
    }

    const char* Name() const override { return "opengl"; }

    void BeginFrame(glm::ivec2 size) override {
        _stats = {};
        _size = size;
        glViewport(0, 0, size.x, size.y);
        _current = nullptr;
        glDepthMask(GL_TRUE);
        _depthWrite = true;
        _depthCleared = false;
        // The scene's view is mirrored in z (see Camera::ViewMatrix), which turns outside faces clockwise.
        glFrontFace(GL_CW);
        glDepthFunc(GL_LEQUAL);
    }

    void Clear(const glm::vec4* color, bool depth) override {
        ++_stats.Clears;
        GLbitfield bits = 0;
        if (color != nullptr) {
            glClearColor(color->r, color->g, color->b, color->a);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        if (depth) {
            glDepthMask(GL_TRUE);
            _depthWrite = true;
            _depthCleared = true;
            bits |= GL_DEPTH_BUFFER_BIT;
        }
        if (bits != 0) {
            glClear(bits);
        }
    }

    void SetView(const ViewState& view) override {
        _view = view;
        _viewProjection = view.Projection * view.View;
        ++_viewVersion;
        _current = nullptr;  // the next draw uploads the view to its program
    }

    void DrawMesh(Mesh& mesh, int subMesh, const DrawState& state) override {
        if (mesh.Indices.empty()) {
            return;
        }
        auto* gpu = Upload(mesh);
        if (!Apply(state)) {
            return;
        }
        if (subMesh < 0 || static_cast<size_t>(subMesh) >= gpu->Chunks.size()) {
            return;
        }
        const auto& chunks = gpu->Chunks[static_cast<size_t>(subMesh)];
        glBindVertexArray(gpu->Vao);
        const bool shortIndices = gpu->ShortIndices;
        if (chunks.size() == 1) {
            DrawChunks(chunks.front(), chunks.front(), shortIndices);
            return;
        }
        const glm::mat4 toClip = _viewProjection * state.Model;
        // Neighbouring chunks in view go in one draw.
        const IndexChunk* runStart = nullptr;
        const IndexChunk* runEnd = nullptr;
        for (const auto& chunk : chunks) {
            if (OutsideClip(toClip, chunk.Min, chunk.Max)) {
                if (runStart != nullptr) {
                    DrawChunks(*runStart, *runEnd, shortIndices);
                    runStart = nullptr;
                }
                continue;
            }
            if (runStart == nullptr) {
                runStart = &chunk;
            }
            runEnd = &chunk;
        }
        if (runStart != nullptr) {
            DrawChunks(*runStart, *runEnd, shortIndices);
        }
    }

    void DrawVertices(const Vertex* vertices, size_t vertexCount, const uint32_t* indices, size_t indexCount,
                      const DrawState& state) override {
        if (indexCount == 0) {
            return;
        }
        if (!Apply(state)) {
            return;
        }
        glBindVertexArray(_dynamicVao);
        // Orphaning the buffers each draw lets the driver keep the previous contents for frames in flight.
        glBindBuffer(GL_ARRAY_BUFFER, _dynamicVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(Vertex)), vertices,
                     GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _dynamicIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(uint32_t)), indices,
                     GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT, nullptr);
        ++_stats.DrawCalls;
        _stats.Triangles += static_cast<int>(indexCount / 3);
    }

    // The frame goes to the driver whole, at the swap. Handing the first half over mid-frame let the
    // software driver start on its pixels sooner, but kept a second binned scene (about a megabyte at
    // 540 x 960) alive, and a race frame is well within its time without it.
    void EndFrame() override { glBindVertexArray(0); }
    void Finish() override { glFinish(); }

    bool ReadPixels(std::vector<uint8_t>& rgba, glm::ivec2& size) override {
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        size = {viewport[2], viewport[3]};
        if (size.x <= 0 || size.y <= 0) {
            return false;
        }
        const size_t row = static_cast<size_t>(size.x) * 4;
        std::vector<uint8_t> flipped(row * static_cast<size_t>(size.y));
        glFinish();
        glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
        rgba.resize(flipped.size());
        for (int y = 0; y < size.y; ++y) {
            std::copy_n(flipped.data() + static_cast<size_t>(size.y - 1 - y) * row, row,
                        rgba.data() + static_cast<size_t>(y) * row);
        }
        // The framebuffer's own alpha is whatever blending left there; a screenshot is opaque.
        for (size_t i = 3; i < rgba.size(); i += 4) {
            rgba[i] = 255;
        }
        return glGetError() == GL_NO_ERROR;
    }

private:
    /// Draws the bound mesh's indices from the first chunk to the last, both included.
    void DrawChunks(const IndexChunk& first, const IndexChunk& last, bool shortIndices) {
        const uint32_t count = last.FirstIndex + last.IndexCount - first.FirstIndex;
        uint32_t minVertex = first.MinVertex, maxVertex = first.MaxVertex;
        for (const IndexChunk* c = &first; c <= &last; ++c) {
            minVertex = std::min(minVertex, c->MinVertex);
            maxVertex = std::max(maxVertex, c->MaxVertex);
        }
        const size_t indexSize = shortIndices ? sizeof(uint16_t) : sizeof(uint32_t);
        glDrawRangeElements(
            GL_TRIANGLES, minVertex, maxVertex, static_cast<GLsizei>(count),
            shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<uintptr_t>(first.FirstIndex) * indexSize));
        ++_stats.DrawCalls;
        _stats.Triangles += static_cast<int>(count / 3);
    }
    GpuMesh* Upload(Mesh& mesh) {
        auto* gpu = static_cast<GpuMesh*>(mesh.GpuData.get());
        if (gpu == nullptr || !gpu->DeviceAlive || !*gpu->DeviceAlive || gpu->DeviceAlive != _alive) {
            auto fresh = std::make_shared<GpuMesh>();
            fresh->DeviceAlive = _alive;
            glGenVertexArrays(1, &fresh->Vao);
            glGenBuffers(1, &fresh->Vbo);
            glGenBuffers(1, &fresh->Ibo);
            glBindVertexArray(fresh->Vao);
            glBindBuffer(GL_ARRAY_BUFFER, fresh->Vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fresh->Ibo);
            SetupVertexLayout();
            gpu = fresh.get();
            mesh.GpuData = std::move(fresh);
        }
        if (gpu->Version != mesh.Version()) {
            glBindVertexArray(gpu->Vao);
            glBindBuffer(GL_ARRAY_BUFFER, gpu->Vbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices.size() * sizeof(Vertex)),
                         mesh.Vertices.data(), GL_STATIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->Ibo);
            gpu->ShortIndices = std::all_of(mesh.Indices.begin(), mesh.Indices.end(),
                                            [](uint32_t index) { return index <= 0xffff; });
            if (gpu->ShortIndices) {
                const std::vector<uint16_t> shortIndices(mesh.Indices.begin(), mesh.Indices.end());
                glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                             static_cast<GLsizeiptr>(shortIndices.size() * sizeof(uint16_t)),
                             shortIndices.data(), GL_STATIC_DRAW);
            } else {
                glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                             static_cast<GLsizeiptr>(mesh.Indices.size() * sizeof(uint32_t)),
                             mesh.Indices.data(), GL_STATIC_DRAW);
            }
            gpu->Chunks.clear();
            for (int i = 0; i < mesh.SubMeshCount(); ++i) {
                const SubMesh range = mesh.GetSubMesh(i);
                gpu->Chunks.push_back(ChunksOf(mesh, range.FirstIndex, range.IndexCount));
            }
            gpu->Version = mesh.Version();
        }
        return gpu;
    }

    GLuint Bind(const Texture& texture) {
        auto* gpu = static_cast<GpuTexture*>(texture.GpuData.get());
        // GpuData is cache state, so a const texture may still get its upload.
        auto& slot = const_cast<Texture&>(texture).GpuData;
        if (gpu == nullptr || gpu->DeviceAlive != _alive) {
            auto fresh = std::make_shared<GpuTexture>();
            fresh->DeviceAlive = _alive;
            glGenTextures(1, &fresh->Id);
            gpu = fresh.get();
            slot = std::move(fresh);
        }
        glBindTexture(GL_TEXTURE_2D, gpu->Id);
        if (gpu->Version != texture.Version()) {
            const_cast<Texture&>(texture).EnsurePixels();
        }
        // A texture whose pixels are let go (see PixelKeeping) has nothing to upload again.
        if (gpu->Version != texture.Version() && !texture.Pixels.empty()) {
            const bool mipmapped = texture.Smooth && texture.Mipmaps;
            if (HasTextureStorage()) {
                if (gpu->Immutable) {
                    glDeleteTextures(1, &gpu->Id);
                    glGenTextures(1, &gpu->Id);
                    glBindTexture(GL_TEXTURE_2D, gpu->Id);
                }
                glTexStorage2D(GL_TEXTURE_2D, mipmapped ? LevelCount(texture.Width, texture.Height) : 1,
                               texture.Format == TextureFormat::Alpha8 ? GL_R8 : GL_RGBA8, texture.Width,
                               texture.Height);
                gpu->Immutable = true;
            }
            if (mipmapped) {
                UploadWithMipmaps(texture);
            } else {
                UploadLevel(texture, 0, texture.Width, texture.Height, texture.Pixels.data());
            }
            // A one-byte texture reads as white with the byte as alpha.
            if constexpr (GlHasTextureSwizzle) {
                const bool alpha = texture.Format == TextureFormat::Alpha8;
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, alpha ? GL_ONE : GL_RED);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, alpha ? GL_ONE : GL_GREEN);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, alpha ? GL_ONE : GL_BLUE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, alpha ? GL_RED : GL_ALPHA);
            }
            const GLint wrap = texture.Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            if (mipmapped) {
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            } else if (texture.Smooth) {
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            } else {
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            }
            gpu->Version = texture.Version();
            const_cast<Texture&>(texture).Uploaded();
        }
        return gpu->Id;
    }

    /// Compiles and links one variant into its slot; on failure the slot stays unbuilt and `error` says why.
    bool Build(Variant variant, std::string* error) {
        static constexpr const char* Defines[] = {"#define LIT\n", "#define LIT\n#define TEXTURED\n",
                                                  "#define TEXTURED\n", "#define TEXT\n"};
        Program& p = _programs[static_cast<int>(variant)];
        p.Tried = true;
        const std::string header = _header + Defines[static_cast<int>(variant)];
        GLuint vs = Compile(GL_VERTEX_SHADER, header + VertexSource, error);
        if (vs == 0) {
            return false;
        }
        GLuint fs = Compile(GL_FRAGMENT_SHADER, header + FragmentSource, error);
        if (fs == 0) {
            glDeleteShader(vs);
            return false;
        }
        p.Id = glCreateProgram();
        glAttachShader(p.Id, vs);
        glAttachShader(p.Id, fs);
        glBindAttribLocation(p.Id, PositionAttr, "aPosition");
        glBindAttribLocation(p.Id, NormalAttr, "aNormal");
        glBindAttribLocation(p.Id, UvAttr, "aUv");
        glBindAttribLocation(p.Id, ColorAttr, "aColor");
        glLinkProgram(p.Id);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(p.Id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetProgramInfoLog(p.Id, sizeof(log), nullptr, log);
            *error = std::string("shader link: ") + log;
            glDeleteProgram(p.Id);
            p.Id = 0;
            return false;
        }
        glUseProgram(p.Id);
        _current = nullptr;
        auto loc = [&](const char* name) { return glGetUniformLocation(p.Id, name); };
        p.Model = loc("uModel");
        p.ViewProjection = loc("uViewProjection");
        p.NormalMatrix = loc("uNormalMatrix");
        p.Color = loc("uColor");
        p.UvScale = loc("uUvScale");
        p.LightDirection = loc("uLightDirection");
        p.LightColor = loc("uLightColor");
        p.Ambient = loc("uAmbient");
        p.FogColor = loc("uFogColor");
        p.FogRange = loc("uFogRange");
        p.CameraPosition = loc("uCameraPosition");
        p.OutlineColor = loc("uOutlineColor");
        p.OutlineWidth = loc("uOutlineWidth");
        p.Fog = loc("uFog");
        glUniform1i(loc("uTexture"), 0);
        return true;
    }

    /// Makes the program current with this pass's view, light and fog, building it on first use. Null
    /// when the variant does not build (reported once; its draws are skipped).
    Program* Use(Variant variant, bool fog) {
        Program& p = _programs[static_cast<int>(variant)];
        if (p.Id == 0) {
            std::string error;
            if (p.Tried || !Build(variant, &error)) {
                if (!error.empty()) {
                    Log::Error("renderer: a shader variant does not build, its draws are skipped: " + error);
                }
                return nullptr;
            }
        }
        if (_current != &p) {
            glUseProgram(p.Id);
            _current = &p;
        }
        if (p.ViewVersion != _viewVersion) {
            glUniformMatrix4fv(p.ViewProjection, 1, GL_FALSE, glm::value_ptr(_viewProjection));
            glUniform3fv(p.CameraPosition, 1, glm::value_ptr(_view.CameraPosition));
            if (p.FogRange >= 0) {
                glUniform4fv(p.FogColor, 1, glm::value_ptr(_view.FogColor));
                glUniform2f(p.FogRange, _view.FogStart, std::max(_view.FogEnd, _view.FogStart + 0.001f));
            }
            if (p.LightDirection >= 0) {
                glUniform3fv(p.LightDirection, 1, glm::value_ptr(_view.LightDirection));
                glUniform3fv(p.LightColor, 1, glm::value_ptr(_view.LightColor));
                glUniform3fv(p.Ambient, 1, glm::value_ptr(_view.Ambient));
            }
            p.ViewVersion = _viewVersion;
        }
        const int fogOn = fog && _view.FogEnabled ? 1 : 0;
        if (p.FogOn != fogOn) {
            glUniform1i(p.Fog, fogOn);
            p.FogOn = fogOn;
        }
        return &p;
    }

    /// Sets up the draw; false when it can't be drawn.
    bool Apply(const DrawState& s) {
        const bool textured = s.Texture != nullptr;
        Variant variant = s.Mode == ShadeMode::Text  ? Variant::Text
                          : s.Mode == ShadeMode::Lit ? (textured ? Variant::LitTextured : Variant::Lit)
                                                     : Variant::Unlit;
        Program* program = Use(variant, s.Fog);
        if (program == nullptr) {
            return false;
        }
        Program& p = *program;
        if (variant != Variant::Lit) {
            Bind(textured ? *s.Texture : *_white);
        }
        glUniformMatrix4fv(p.Model, 1, GL_FALSE, glm::value_ptr(s.Model));
        if (p.NormalMatrix >= 0) {
            const glm::mat3 normal = glm::inverseTranspose(glm::mat3(s.Model));
            glUniformMatrix3fv(p.NormalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
        }
        glUniform4fv(p.Color, 1, glm::value_ptr(s.Color));
        glUniform2fv(p.UvScale, 1, glm::value_ptr(s.UvScale));
        if (p.OutlineColor >= 0) {
            glUniform4fv(p.OutlineColor, 1, glm::value_ptr(s.OutlineColor));
            glUniform1f(p.OutlineWidth, s.OutlineWidth);
        }
        Toggle(GL_BLEND, s.Blend, _blend);
        if (s.Blend) {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        // On a depth buffer that holds only the cleared far value, a less-or-equal test passes every
        // fragment, so a draw that neither tests nor writes depth (the UI over a cleared scene) can be
        // drawn with the test on and the very same pixels. The software driver compiles a pipeline
        // for each depth state it meets: this way the UI shares those of the scene's blended draws
        // instead of holding a second set.
        const bool passesAll = !s.DepthTest && !s.DepthWrite && _depthCleared;
        Toggle(GL_DEPTH_TEST, s.DepthTest || passesAll, _depthTest);
        Toggle(GL_CULL_FACE, s.CullBack, _cull);
        if (s.DepthWrite != _depthWrite) {
            glDepthMask(s.DepthWrite ? GL_TRUE : GL_FALSE);
            _depthWrite = s.DepthWrite;
        }
        // Depth is written only where it is tested.
        if (s.DepthTest && s.DepthWrite) {
            _depthCleared = false;
        }
        return true;
    }

    static void Toggle(GLenum cap, bool on, int& current) {
        if (current != static_cast<int>(on)) {
            if (on) {
                glEnable(cap);
            } else {
                glDisable(cap);
            }
            current = on;
        }
    }

    Alive _alive = std::make_shared<bool>(true);
    std::string _header;
    Program _programs[static_cast<int>(Variant::Count)];
    Program* _current = nullptr;
    ViewState _view;
    glm::mat4 _viewProjection{1.0f};
    uint64_t _viewVersion = 1;
    GLuint _dynamicVao = 0, _dynamicVbo = 0, _dynamicIbo = 0;
    std::shared_ptr<Texture> _white;
    glm::ivec2 _size{0};
    bool _depthWrite = true;
    /// The depth buffer holds only the value it was last cleared to (the far plane) this frame.
    bool _depthCleared = false;
    int _blend = -1, _depthTest = -1, _cull = -1;
};

}  // namespace

std::unique_ptr<RenderDevice> CreateGlDevice(bool gles, std::string* error) {
    auto device = std::make_unique<GlDevice>();
    std::string message;
    if (!device->Init(gles, &message)) {
        if (error != nullptr) {
            *error = message;
        }
        return nullptr;
    }
    Log::Info(std::string("renderer: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", " +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return device;
}

}  // namespace engine
