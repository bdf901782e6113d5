#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/draw_list.h"
#include "engine/render/font.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/sprite.h"
#include "engine/render/text_layout.h"
#include "engine/scene/component.h"

namespace engine {

class Camera;

/// What a renderer needs to know about the camera pass it draws into.
struct CameraView {
    const Camera* Source = nullptr;
    glm::vec3 Position{0.0f};
    glm::vec3 Forward{0.0f, 0.0f, 1.0f};
    glm::mat4 ViewProjection{1.0f};
    /// Pixels that one world unit covers one unit in front of a perspective camera (its size on screen
    /// at distance d is this over d); 0 for orthographic cameras, where nothing shrinks with distance.
    float PixelsPerUnit = 0.0f;
    /// False when a sphere is wholly outside the view.
    bool SphereVisible(glm::vec3 center, float radius) const;
};

/// Base of everything drawn in the world. Drawn while Enabled and its object is active in the
/// hierarchy, by the cameras whose culling mask has the object's layer.
class Renderer : public Component {
public:
    bool Enabled = true;
    /// Blended draws with a higher order go over lower ones (a tile's letter over its background).
    int SortingOrder = 0;

    bool IsVisible() const;
    /// Adds this renderer's draws for one camera pass.
    virtual void Collect(DrawList& list, const CameraView& view) = 0;

    /// Every attached renderer, in the order they were attached.
    static const std::vector<Renderer*>& All();

protected:
    void OnAttached() override;
    void OnDetaching() override;

private:
    /// Drops the cleared slots of the list All() returns, keeping the order.
    static void CloseUp();

    /// Where this renderer stands in the list All() returns.
    size_t _slot = 0;
};

/// A mesh with one material per sub-mesh. Materials are shared: swap an entry to restyle this
/// renderer, edit the material to restyle every renderer using it.
class MeshRenderer : public Cloneable<MeshRenderer, Renderer> {
public:
    std::shared_ptr<engine::Mesh> Mesh;
    /// Sub-mesh i uses Materials[i]; sub-meshes past the end use the last one.
    std::vector<std::shared_ptr<Material>> Materials;

    void SetMaterial(std::shared_ptr<Material> material) { Materials = {std::move(material)}; }
    /// Draws the mesh's Coarse version instead when, seen through a perspective camera, the mesh's
    /// bounding sphere is less than CoarseBelowPixels across.
    void Collect(DrawList& list, const CameraView& view) override;

    /// A bounding sphere this many pixels across holds a ball about 14 pixels across, where a round
    /// primitive with three fifths of its faces looks the same.
    static constexpr float CoarseBelowPixels = 24.0f;
};

/// A textured quad in its object's XY plane, centred on the object, seen from both sides.
class SpriteRenderer : public Cloneable<SpriteRenderer, Renderer> {
public:
    /// Null draws a plain quad of Color.
    std::shared_ptr<engine::Sprite> Sprite;
    glm::vec4 Color{1.0f};
    /// Drawn size in the object's units.
    glm::vec2 Size{1.0f};

    void Collect(DrawList& list, const CameraView& view) override;
};

/// A strip through a list of points that always turns its face to the camera.
class LineRenderer : public Cloneable<LineRenderer, Renderer> {
public:
    /// World units.
    float Width = 0.1f;
    glm::vec4 Color{1.0f};
    /// Points are world positions when true, the object's local positions otherwise.
    bool UseWorldSpace = true;

    int PositionCount() const { return static_cast<int>(_points.size()); }
    /// Grows with copies of the last point (or the origin), or drops points from the end.
    void SetPositionCount(int count);
    void SetPosition(int index, glm::vec3 position);
    glm::vec3 GetPosition(int index) const;
    void SetPositions(std::vector<glm::vec3> points) { _points = std::move(points); }
    const std::vector<glm::vec3>& Positions() const { return _points; }

    void Collect(DrawList& list, const CameraView& view) override;

private:
    std::vector<glm::vec3> _points;
};

/// Text in the world, in its object's XY plane (+X along the text, +Y up), read from behind the
/// object (a camera looking along the object's +Z reads it left to right).
class TextMesh : public Cloneable<TextMesh, Renderer> {
public:
    std::string Text;
    /// Letter height in the object's units.
    float FontSize = 1.0f;
    glm::vec4 Color{1.0f};
    TextAlign Align = TextAlign::Center;
    TextVAlign VAlign = TextVAlign::Middle;
    /// Outline thickness from 0 (none) to 1 (as thick as the font allows).
    float Outline = 0.0f;
    glm::vec4 OutlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    /// Null uses Font::Default().
    std::shared_ptr<engine::Font> Font;

    float Alpha() const { return Color.a; }
    void SetAlpha(float alpha) { Color.a = alpha; }

    void Collect(DrawList& list, const CameraView& view) override;

private:
    TextLayout _layout;
    std::string _laidOutText;
    float _laidOutSize = -1.0f;
    TextAlign _laidOutAlign = TextAlign::Center;
    TextVAlign _laidOutVAlign = TextVAlign::Middle;
    const engine::Font* _laidOutFont = nullptr;
};

}  // namespace engine
