#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/component.h"

namespace engine {

/// Placement of a GameObject: local position, rotation and scale relative to its parent, and the
/// parent-child tree. Every GameObject has exactly one, created with it.
/// Axes: +X right, +Y up, +Z forward. Units are the scene's length units (metres by convention).
class Transform : public Cloneable<Transform> {
public:
    Transform() = default;
    /// A copy takes the local values only: no parent, no children.
    Transform(const Transform& other)
        : Cloneable(other),
          LocalPosition(other.LocalPosition),
          LocalRotation(other.LocalRotation),
          LocalScale(other.LocalScale) {}

    glm::vec3 LocalPosition{0.0f};
    glm::quat LocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 LocalScale{1.0f};

    /// World position, and setting it (the local position changes so the world position becomes `p`).
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& position);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& rotation);
    void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);
    /// The world scale, ignoring any skew a rotated parent with uneven scale would add.
    glm::vec3 LossyScale() const;

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorldMatrix() const;
    /// Changes whenever the world matrix does, and is never the same for two transforms: what a cache
    /// of something placed by this transform keeps to tell that it moved (0 is never returned).
    uint64_t WorldVersion() const {
        World();
        return _world.Version;
    }
    glm::mat4 WorldToLocalMatrix() const;
    /// Local point -> world point, and back.
    glm::vec3 TransformPoint(const glm::vec3& point) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& point) const;
    /// Local direction -> world direction (rotation only, length kept), and back.
    glm::vec3 TransformDirection(const glm::vec3& direction) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& direction) const;
    glm::vec3 Forward() const { return TransformDirection({0, 0, 1}); }
    glm::vec3 Up() const { return TransformDirection({0, 1, 0}); }
    glm::vec3 Right() const { return TransformDirection({1, 0, 0}); }

    Transform* Parent() const { return _parent; }
    Transform& Root();
    /// Re-parents (null: becomes a root of its scene). With `worldPositionStays` the world position,
    /// rotation and scale are kept; without it the local values are kept and the world placement
    /// follows the new parent. The object moves to the parent's scene. Appended as the last child.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    bool IsChildOf(const Transform& other) const;

    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform& GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return _children; }
    /// First direct child with that name, or null.
    Transform* Find(std::string_view name) const;

    /// Position among the parent's children (or among the scene's roots for a root).
    int SiblingIndex() const;
    /// Moves to that position among its siblings; clamped to the valid range.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

private:
    friend class GameObject;
    friend class SceneManager;

    std::vector<Transform*>& Siblings();

    /// The last local matrix and what it was made from: most transforms stand still between frames.
    struct LocalCache {
        glm::vec3 Position{0.0f};
        glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 Scale{1.0f};
        glm::mat4 Matrix{1.0f};
    };
    /// The last world matrix, made from the parent's world matrix of version ParentVersion (0: no
    /// parent). Version is unique across all transforms (0: never made), so a child can tell whether
    /// its parent's matrix moved since it last looked.
    struct WorldCache {
        glm::mat4 Matrix{1.0f};
        uint64_t Version = 0;
        uint64_t ParentVersion = 0;
        /// The inverse of Matrix, made for version InverseVersion.
        glm::mat4 Inverse{1.0f};
        uint64_t InverseVersion = 0;
    };
    /// The last world rotation, made from LocalRotation as it was then (Local) and the parent's world
    /// rotation of version ParentVersion (0: no parent). Version is unique across all transforms (0:
    /// never made). Runner labels, cameras and the bones under them ask for world rotations of deep
    /// hierarchies every frame, and most of the chain stands still.
    struct RotationCache {
        glm::quat Local{1.0f, 0.0f, 0.0f, 0.0f};
        glm::quat Value{1.0f, 0.0f, 0.0f, 0.0f};
        uint64_t Version = 0;
        uint64_t ParentVersion = 0;
    };
    /// Brings the local cache up to date; true when the local matrix changed.
    bool RefreshLocal() const;
    /// The part of RefreshLocal for values whose bits moved: kept out of the quick path.
    bool RemakeLocal() const;
    const glm::mat4& World() const;
    /// The inverse of World(), made again only when the world matrix changed.
    const glm::mat4& WorldInverse() const;
    /// Brings the rotation cache, and those of the parents, up to date.
    const RotationCache& WorldRotation() const;
    mutable LocalCache _local;
    mutable WorldCache _world;
    mutable RotationCache _rotation;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
};

}  // namespace engine
