#pragma once

// 3D trigger volumes. A collider is a sphere or a box on a GameObject, placed and sized by the
// object's transform. In frame step 3 the physics step finds every pair of colliders whose volumes
// overlap and of which at least one is a trigger, and tells the trigger's object when a pair starts
// (OnTriggerEnter) and stops (OnTriggerExit) overlapping:
//
//     auto& gem = GameObject::Create("gem");
//     gem.AddComponent<SphereCollider>().IsTrigger = true;
//     gem.AddComponent<Gem>();                       // a Behaviour overriding OnTriggerEnter(Collider&)
//
// Rules:
// - A collider takes part while it is enabled, its object is active in the hierarchy and neither is
//   being destroyed. Colliders that do not take part never overlap anything; when one stops taking
//   part its pairs are forgotten without an exit, so it gets a fresh enter once it is back on and
//   still overlapping.
// - The calls go to every active and enabled behaviour on the trigger's object (the collider's own
//   object, not its parents), in component order. When both colliders are triggers both objects are
//   told. Two colliders on the same object never pair.
// - Touching counts as overlapping. Enters are reported in a fixed order (by the colliders' ages),
//   so runs repeat exactly. A callback may switch objects off or destroy them; pairs whose collider
//   stopped taking part are skipped from then on.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"

namespace engine {

class Collider;

/// A collider's volume in world space, as the physics step works with it.
struct WorldVolume {
    const Collider* Source = nullptr;
    bool IsSphere = true;
    glm::vec3 Center{0.0f};
    /// Sphere: the radius. Box: half extents along its axes.
    float Radius = 0.0f;
    glm::vec3 Half{0.0f};
    glm::vec3 Axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Bounds Box;
};

/// Base of the 3D volumes. Its enabled flag is the behaviour's (SetEnabled).
class Collider : public Behaviour {
public:
    /// A trigger tells its object about colliders entering and leaving it.
    bool IsTrigger = false;
    /// Centre of the volume in the object's local space.
    glm::vec3 Center{0.0f};

    /// Enabled, its object active in the hierarchy, and neither being destroyed.
    bool TakesPart() const;
    /// The world-space box around the volume.
    virtual Bounds WorldBounds() const = 0;

    /// Every live 3D collider, in the order they were added.
    static const std::vector<Collider*>& All();
    /// The volume in world space now. Worked out again only when the object's world matrix or the
    /// collider's own figures changed since the last ask: most colliders stand still.
    const WorldVolume& Volume() const;

protected:
    void OnAttached() override;
    void OnDetaching() override;
    /// Works the volume out for world matrix `m`.
    virtual void Place(const glm::mat4& m, WorldVolume& volume) const = 0;
    /// The collider's own figures beyond Center (radius, size), to tell when they change.
    virtual glm::vec3 Figures() const = 0;

private:
    struct PlacedVolume {
        /// The transform's WorldVersion the volume was placed for.
        uint64_t Version = 0;
        glm::vec3 Center{0.0f};
        glm::vec3 Figures{0.0f};
        bool Valid = false;
        WorldVolume Volume;
    };
    mutable PlacedVolume _placed;
};

/// A ball of `Radius` (local units) around Center; under a non-uniform scale its radius grows with the
/// largest axis of the scale.
class SphereCollider : public Cloneable<SphereCollider, Collider> {
public:
    float Radius = 0.5f;
    Bounds WorldBounds() const override;

protected:
    void Place(const glm::mat4& m, WorldVolume& volume) const override;
    glm::vec3 Figures() const override { return glm::vec3(Radius, 0.0f, 0.0f); }
};

/// A box of `Size` (local units) around Center, turned and scaled with its object.
class BoxCollider : public Cloneable<BoxCollider, Collider> {
public:
    glm::vec3 Size{1.0f};
    Bounds WorldBounds() const override;

protected:
    void Place(const glm::mat4& m, WorldVolume& volume) const override;
    glm::vec3 Figures() const override { return Size; }
};

/// The 3D physics step; a static facility of the main thread.
class Physics {
public:
    /// Frame step 3: finds the overlapping pairs and runs the enter and exit callbacks.
    static void Step();
    /// True when the volumes of `a` and `b` overlap now (whether or not they take part).
    static bool Overlaps(const Collider& a, const Collider& b);
    /// Pairs with a trigger that overlapped at the last step.
    static size_t ContactCount();
    /// Forgets every pair. For tests and shutdown.
    static void Reset();

private:
    /// Tells the behaviours on `trigger`'s object that `other` came in (or left).
    static void Notify(Collider& trigger, Collider& other, bool enter);
};

}  // namespace engine
