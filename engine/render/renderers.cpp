/*
 * Turns the renderers attached to game objects into draws for one camera pass. Renderers enter a
 * shared static list when attached and leave it when detached; a caller walks that list through
 * All() and runs Collect on the visible ones. Collect skips what has nothing to draw, and hands
 * the rest to the DrawList with a world-space centre and the sorting order. Meshes go in with
 * their model matrix, while sprites, lines and text are turned into world-space vertices first and
 * keep the identity Model.
 */
#include "engine/render/renderers.h"

#include <algorithm>
#include <cassert>
#include <map>

#include "engine/render/camera.h"
#include "engine/render/icon_sheet.h"
#include "engine/scene/game_object.h"

namespace engine {

namespace {

// Built on the first call and shared by every sub-mesh that has no material of its own, so an edit
// to it would restyle all of them.
const std::shared_ptr<Material>& DefaultMaterial() {
    static auto material = std::make_shared<Material>(glm::vec4(0.85f, 0.85f, 0.88f, 1.0f), "default");
    return material;
}

// State for flat see-through geometry. Depth writes are off so that a transparent pixel does not
// hide what is drawn behind it later, but the depth test keeps its default of on, so solid objects
// still cover it. Culling is off so both sides show.
DrawState BlendedState(glm::vec4 color, const Texture* texture, ShadeMode mode) {
    DrawState s;
    s.Color = color;
    s.Texture = texture;
    s.Mode = mode;
    s.Blend = true;
    s.DepthWrite = false;
    s.CullBack = false;
    return s;
}

}  // namespace

bool CameraView::SphereVisible(glm::vec3 center, float radius) const {
    // Gribb-Hartmann planes of the view-projection matrix.
    const glm::mat4 m = glm::transpose(ViewProjection);
    // glm indexes matrices by column, so after the transpose m[i] is row i. A point is inside when
    // -w <= x <= w, and likewise for y and z, which makes each sum or difference a plane with its
    // positive side facing inwards.
    const glm::vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1],
                                 m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    for (const auto& p : planes) {
        const float len = glm::length(glm::vec3(p));
        // The planes are not normalised, so dividing by len gives a distance in world units. With
        // radius 2, a centre 3 units outside a plane is rejected and one 1 unit outside is kept. A
        // sphere near a corner can pass all six planes and still be out of view, which costs a
        // draw but loses nothing. A plane without a direction is skipped, avoiding a division by
        // zero.
        if (len > 0.0f && (glm::dot(glm::vec3(p), center) + p.w) / len < -radius) {
            return false;
        }
    }
    return true;
}

bool Renderer::IsVisible() const {
    return Enabled && GetGameObject().ActiveInHierarchy();
}
namespace {

// The renderers in attach order. A renderer that leaves only clears its slot, found at once through
// the slot it keeps, and the list is closed up the next time it is read, or once half of it is cleared
// (a run without a window never reads it): a level's teardown takes out a thousand renderers, and
// searching the list for each one was most of that.
struct RendererList {
    // Not owned. An entry is null from the moment its renderer detaches until the next CloseUp.
    std::vector<Renderer*> Slots;
    // How many entries of Slots are null; it must match them, as All() relies on zero meaning
    // there are none.
    size_t Cleared = 0;
};

RendererList& Renderers() {
    static RendererList list;
    return list;
}

}  // namespace

// Packs the list in place, which works because the write position never passes the read position.
// Each renderer's _slot moves with it, or OnDetaching would no longer find it: {A, null, C}
// becomes {A, C} and C's slot goes from 2 to 1.
void Renderer::CloseUp() {
    RendererList& list = Renderers();
    size_t kept = 0;
    for (Renderer* renderer : list.Slots) {
        if (renderer != nullptr) {
            renderer->_slot = kept;
            list.Slots[kept++] = renderer;
        }
    }
    list.Slots.resize(kept);
    list.Cleared = 0;
}

// The reference is to the live list, so nothing may attach or detach while a caller loops over it:
// an attach can reallocate the list and a detach can put a null in it.
const std::vector<Renderer*>& Renderer::All() {
    if (Renderers().Cleared > 0) {
        CloseUp();
    }
    return Renderers().Slots;
}
void Renderer::OnAttached() {
    RendererList& list = Renderers();
    _slot = list.Slots.size();
    list.Slots.push_back(this);
}
void Renderer::OnDetaching() {
    RendererList& list = Renderers();
    // _slot starts at 0, so without the comparison with this, detaching a renderer that is not in
    // the list would clear another one's entry.
    if (_slot < list.Slots.size() && list.Slots[_slot] == this) {
        list.Slots[_slot] = nullptr;
        // Of ten slots, the sixth one cleared triggers the packing. Waiting for more than half
        // keeps the average cost of a detach constant.
        if (++list.Cleared * 2 > list.Slots.size()) {
            CloseUp();
        }
    }
}

void MeshRenderer::Collect(DrawList& list, const CameraView& view) {
    // A mesh made on first use is made here, in the frame that first draws it.
    if (!Mesh || Mesh->Made().Indices.empty()) {
        return;
    }
    const glm::mat4 model = GetTransform().LocalToWorldMatrix();
    const Bounds bounds = Mesh->GetBounds();
    const glm::vec3 center = glm::vec3(model * glm::vec4(bounds.Center(), 1.0f));
    const glm::vec3 scale = GetTransform().LossyScale();
    // Half the box diagonal times the largest axis scale, so the sphere still holds the mesh when
    // the scale is uneven. A 2 x 2 x 2 box scaled by (1, 3, 1) gets 1.73 * 3 = 5.2. The absolute
    // values keep mirrored objects from getting too small a radius.
    const float radius = glm::length(bounds.Max - bounds.Min) * 0.5f *
                         std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    if (!view.SphereVisible(center, radius)) {
        return;
    }
    engine::Mesh* drawn = Mesh.get();
    // The sub-mesh counts must agree because the loop below pairs materials with sub-meshes by
    // index.
    if (Mesh->Coarse && Mesh->Coarse->SubMeshCount() == Mesh->SubMeshCount() && view.PixelsPerUnit > 0.0f) {
        const float distance = glm::dot(center - view.Position, view.Forward);
        // The sphere's width in pixels is 2 * radius * PixelsPerUnit / distance; multiplying out
        // avoids the division. With radius 0.5 and 600 pixels per unit, the coarse mesh takes over
        // beyond distance 25. A centre level with or behind the camera keeps the full mesh.
        if (distance > 0.0f && 2.0f * radius * view.PixelsPerUnit < CoarseBelowPixels * distance) {
            drawn = Mesh->Coarse.get();
        }
    }
    for (int i = 0; i < drawn->SubMeshCount(); ++i) {
        const Material* material = DefaultMaterial().get();
        if (!Materials.empty()) {
            // With two materials and four sub-meshes the entries used are 0, 1, 1, 1. A null entry
            // leaves the default material in place.
            const auto& slot = Materials[std::min(static_cast<size_t>(i), Materials.size() - 1)];
            if (slot) {
                material = slot.get();
            }
        }
        DrawState s;
        s.Model = model;
        s.Color = material->Color;
        s.Texture = material->Texture.get();
        s.Mode = material->Lit ? ShadeMode::Lit : ShadeMode::Unlit;
        s.Fog = material->Fog;
        s.UvScale = material->UvScale;
        if (material->IsTransparent()) {
            s.Blend = true;
            s.DepthWrite = false;
        }
        list.AddMesh(*drawn, i, s, center, SortingOrder);
    }
}

void SpriteRenderer::Collect(DrawList& list, const CameraView& view) {
    const glm::mat4 model = GetTransform().LocalToWorldMatrix();
    const glm::vec3 center = glm::vec3(model[3]);
    const glm::vec2 h = Size * 0.5f;
    // For perpendicular axes the length of their sum is at least that of the longer one, so the
    // sphere covers the quad at any such scale. A 1 x 1 sprite at scale 1 gets 0.707 * 1.414 = 1.
    if (!view.SphereVisible(center,
                            glm::length(h) * glm::length(glm::vec3(model[0]) + glm::vec3(model[1])))) {
        return;
    }
    glm::vec3 corners[4] = {
        glm::vec3(model * glm::vec4(-h.x, -h.y, 0, 1)), glm::vec3(model * glm::vec4(h.x, -h.y, 0, 1)),
        glm::vec3(model * glm::vec4(h.x, h.y, 0, 1)), glm::vec3(model * glm::vec4(-h.x, h.y, 0, 1))};
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    const glm::vec4 uv = Sprite ? Sprite->Uv : glm::vec4(0, 0, 1, 1);
    // Vertices stay white because the tint travels in the draw state's Color.
    AppendQuad(vertices, indices, corners, uv, glm::vec4(1.0f));
    const Texture* texture = Sprite && Sprite->Texture ? Sprite->Texture.get() : nullptr;
    list.AddVertices(vertices, indices, BlendedState(Color, texture, ShadeMode::Unlit), center, SortingOrder);
}

void LineRenderer::SetPositionCount(int count) {
    assert(count >= 0 && "LineRenderer::SetPositionCount: negative count");
    // Taken by value, since resize may move the storage that back() refers to. Growing {a, b} to
    // four points gives {a, b, b, b}, so the line does not jump to the origin.
    const glm::vec3 fill = _points.empty() ? glm::vec3(0.0f) : _points.back();
    _points.resize(static_cast<size_t>(count), fill);
}

void LineRenderer::SetPosition(int index, glm::vec3 position) {
    assert(index >= 0 && index < PositionCount() && "LineRenderer::SetPosition: index out of range");
    _points[static_cast<size_t>(index)] = position;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    assert(index >= 0 && index < PositionCount() && "LineRenderer::GetPosition: index out of range");
    return _points[static_cast<size_t>(index)];
}

void LineRenderer::Collect(DrawList& list, const CameraView& view) {
    if (_points.size() < 2 || Width <= 0.0f) {
        return;
    }
    // Works on a copy so that the stored points stay in the space the caller set them in.
    std::vector<glm::vec3> world(_points);
    if (!UseWorldSpace) {
        const glm::mat4 model = GetTransform().LocalToWorldMatrix();
        for (auto& p : world) {
            p = glm::vec3(model * glm::vec4(p, 1.0f));
        }
    }
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    const float half = Width * 0.5f;
    glm::vec3 center(0.0f);
    for (size_t i = 0; i < world.size(); ++i) {
        // The tangent averages the neighbouring segments so that joints do not open up.
        glm::vec3 prev = world[i > 0 ? i - 1 : i], next = world[i + 1 < world.size() ? i + 1 : i];
        // An end point uses its single segment. For (0,0), (1,0), (1,1) the middle tangent is
        // (1,1), halfway round the corner.
        glm::vec3 tangent = next - prev;
        // Happens when the two neighbours coincide; normalising a zero vector would give NaN
        // positions.
        if (glm::dot(tangent, tangent) < 1e-12f) {
            tangent = glm::vec3(1, 0, 0);
        }
        glm::vec3 toCamera = view.Position - world[i];
        // Perpendicular to both the line and the direction to the camera, which turns the strip's
        // face to the viewer. It vanishes when the line points straight at the camera; the view
        // direction is tried next, and then a fixed up vector.
        glm::vec3 side = glm::cross(glm::normalize(tangent), toCamera);
        if (glm::dot(side, side) < 1e-12f) {
            side = glm::cross(glm::normalize(tangent), -view.Forward);
        }
        side = glm::dot(side, side) > 1e-12f ? glm::normalize(side) * half : glm::vec3(0, half, 0);
        const glm::vec3 normal =
            glm::dot(toCamera, toCamera) > 0 ? glm::normalize(toCamera) : glm::vec3(0, 0, -1);
        // Runs from 0 to 1 by point index, not by length. The early return guarantees two points,
        // so the divisor is at least 1.
        const float v = static_cast<float>(i) / static_cast<float>(world.size() - 1);
        vertices.push_back({world[i] - side, normal, {0, v}, glm::vec4(1.0f)});
        vertices.push_back({world[i] + side, normal, {1, v}, glm::vec4(1.0f)});
        center += world[i];
    }
    for (uint32_t i = 0; i + 1 < world.size(); ++i) {
        // Point i owns vertices 2i and 2i + 1, so segment 1 gives the triangles 2, 3, 5 and 2, 5,
        // 4.
        const uint32_t a = i * 2;
        indices.insert(indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    center /= static_cast<float>(world.size());
    list.AddVertices(vertices, indices, BlendedState(Color, nullptr, ShadeMode::Unlit), center, SortingOrder);
}

void TextMesh::Collect(DrawList& list, const CameraView& view) {
    (void)view;
    if (Text.empty()) {
        return;
    }
    const auto& font = Font ? Font : Font::Default();
    // Layout is redone only when one of its inputs changes. Colour and outline are absent because
    // they are applied at draw time. Any new input to LayoutText needs a place both in this test
    // and in the copies below, or stale text stays on screen.
    if (_laidOutText != Text || _laidOutSize != FontSize || _laidOutAlign != Align ||
        _laidOutVAlign != VAlign || _laidOutFont != font.get()) {
        TextStyle style;
        style.Size = FontSize;
        style.Align = Align;
        style.VAlign = VAlign;
        _layout = LayoutText(*font, IconSheet::Default(), Text, style);
        _laidOutText = Text;
        _laidOutSize = FontSize;
        _laidOutAlign = Align;
        _laidOutVAlign = VAlign;
        _laidOutFont = font.get();
    }
    const glm::mat4 model = GetTransform().LocalToWorldMatrix();
    const glm::vec3 center = glm::vec3(model[3]);
    // Glyphs in one draw; each icon texture in one more.
    std::vector<Vertex> glyphs;
    std::vector<uint32_t> glyphIndices;
    std::map<const Sprite*, std::pair<std::vector<Vertex>, std::vector<uint32_t>>> icons;
    // The text is read from the object's -Z side, so its normal points there. The zero w keeps the
    // translation out.
    const glm::vec3 normal = glm::normalize(glm::vec3(model * glm::vec4(0, 0, -1, 0)));
    for (const auto& q : _layout.Quads) {
        // Layout space is y down; the object's is y up.
        glm::vec3 corners[4] = {glm::vec3(model * glm::vec4(q.Min.x, -q.Max.y, 0, 1)),
                                glm::vec3(model * glm::vec4(q.Max.x, -q.Max.y, 0, 1)),
                                glm::vec3(model * glm::vec4(q.Max.x, -q.Min.y, 0, 1)),
                                glm::vec3(model * glm::vec4(q.Min.x, -q.Min.y, 0, 1))};
        if (q.Icon != nullptr) {
            auto& [v, i] = icons[q.Icon];
            AppendQuad(v, i, corners, q.Uv, glm::vec4(1.0f), normal);
        } else {
            AppendQuad(glyphs, glyphIndices, corners, q.Uv, glm::vec4(1.0f), normal);
        }
    }
    DrawState text = BlendedState(Color, font->Atlas().get(), ShadeMode::Text);
    text.OutlineColor = OutlineColor;
    // Maps 0 to 1 onto the 0 to 0.45 that DrawState accepts, so 0.5 becomes 0.225.
    text.OutlineWidth = std::clamp(Outline, 0.0f, 1.0f) * 0.45f;
    list.AddVertices(glyphs, glyphIndices, text, center, SortingOrder);
    for (auto& [sprite, geometry] : icons) {
        // Icons keep their own colours and take only the alpha, so they fade together with the
        // letters.
        list.AddVertices(geometry.first, geometry.second,
                         BlendedState(glm::vec4(1, 1, 1, Color.a), sprite->Texture.get(), ShadeMode::Unlit),
                         center, SortingOrder);
    }
}

}  // namespace engine
