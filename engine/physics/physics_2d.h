#pragma once

// 2D colliders: boxes and circles lying in their object's local XY plane, asked for by point. Touches
// find letter tiles and keys this way: the pointer's world point goes in, the collider under it comes
// out.
//
//     auto& tile = GameObject::Create("tile");
//     tile.AddComponent<BoxCollider2D>().Size = {1.2f, 1.2f};
//     Collider2D* hit = Physics2D::OverlapPoint({x, y});   // null when nothing is there
//
// A point query looks along the world Z axis: it hits a collider when the line through (x, y) parallel
// to Z crosses the collider's shape, whatever the object's depth. Only colliders that take part answer
// (enabled, object active in the hierarchy, neither being destroyed). When several overlap the point,
// the one that most recently started taking part wins: the last one added, enabled, or whose object
// was switched on.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"

namespace engine {

/// Base of the 2D shapes. Its enabled flag is the behaviour's (SetEnabled).
class Collider2D : public Behaviour {
public:
    /// Centre of the shape in the object's local XY plane.
    glm::vec2 Offset{0.0f};

    /// Enabled, its object active in the hierarchy, and neither being destroyed.
    bool TakesPart() const;
    /// True when the shape covers world point (x, y), looking along Z; ignores TakesPart.
    bool OverlapPoint(glm::vec2 point) const;
    /// The world-space box around the shape; its centre is the shape's centre in the world. Worked out
    /// again only when the object moved or the shape changed since the last ask.
    Bounds WorldBounds() const;

    /// Every live 2D collider, in the order they were added.
    static const std::vector<Collider2D*>& All();
    /// Rises each time a collider starts taking part; the highest wins a point query.
    uint64_t EnableOrder() const { return _enableOrder; }

protected:
    /// True when the shape covers `local`, a point of the object's local XY plane.
    virtual bool ContainsLocal(glm::vec2 local) const = 0;
    /// Half the extent of the world box along world axis `axis` (0 x, 1 y, 2 z), given the object's
    /// local-to-world matrix.
    virtual float WorldHalfExtent(const glm::mat4& toWorld, int axis) const = 0;
    /// The shape's own figures (size, radius), to tell when they change.
    virtual glm::vec2 Figures() const = 0;

    void OnAttached() override;
    void OnDetaching() override;
    void OnEnable() override;

private:
    uint64_t _enableOrder = 0;
    /// The last WorldBounds and what it was worked out from.
    struct PlacedBounds {
        const Collider2D* Source = nullptr;
        uint64_t Version = 0;
        glm::vec2 Offset{0.0f};
        glm::vec2 Figures{0.0f};
        Bounds Box;
    };
    mutable PlacedBounds _placed;
};

/// A rectangle of `Size` around Offset.
class BoxCollider2D : public Cloneable<BoxCollider2D, Collider2D> {
public:
    glm::vec2 Size{1.0f};

protected:
    bool ContainsLocal(glm::vec2 local) const override;
    float WorldHalfExtent(const glm::mat4& toWorld, int axis) const override;
    glm::vec2 Figures() const override { return Size; }
};

/// A circle of `Radius` around Offset (an ellipse in the world under a non-uniform scale).
class CircleCollider2D : public Cloneable<CircleCollider2D, Collider2D> {
public:
    float Radius = 0.5f;

protected:
    bool ContainsLocal(glm::vec2 local) const override;
    float WorldHalfExtent(const glm::mat4& toWorld, int axis) const override;
    glm::vec2 Figures() const override { return glm::vec2(Radius, 0.0f); }
};

/// Point queries over the 2D colliders; a static facility of the main thread.
class Physics2D {
public:
    /// The one collider taking part that covers world point (x, y), or null.
    static Collider2D* OverlapPoint(glm::vec2 point);
    /// Every collider taking part that covers the point, the winner of OverlapPoint first.
    static std::vector<Collider2D*> OverlapPointAll(glm::vec2 point);
};

}  // namespace engine
