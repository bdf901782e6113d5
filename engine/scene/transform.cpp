/*
 * Computes placement down the parent chain and maintains the sibling lists that form the tree.
 * World matrices and world rotations are cached per transform and checked on demand: a query first
 * brings the parent up to date, then compares the parent's version with the one it last used.
 * Setters write only local values and notify no child; children find out through those versions at
 * their next query. A transform is listed either in its parent's children or in its scene's roots,
 * and Siblings picks the list from the current parent.
 */
#include "engine/scene/transform.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

// The local position, rotation and scale lie side by side, in the transform as in its cache: one
// comparison of the whole run is a few wide loads where three made a dozen narrow ones.
constexpr size_t LocalBytes = sizeof(glm::vec3) + sizeof(glm::quat) + sizeof(glm::vec3);
static_assert(LocalBytes == 40, "position, rotation and scale are ten floats");

}  // namespace

// The byte comparison is valid only while position, rotation and scale stay adjacent and in the
// same order in both the transform and LocalCache, so reordering or inserting a field breaks it.
bool Transform::RefreshLocal() const {
    assert(reinterpret_cast<const char*>(&LocalScale) - reinterpret_cast<const char*>(&LocalPosition) ==
               static_cast<std::ptrdiff_t>(LocalBytes - sizeof(glm::vec3)) &&
           reinterpret_cast<const char*>(&_local.Scale) - reinterpret_cast<const char*>(&_local.Position) ==
               static_cast<std::ptrdiff_t>(LocalBytes - sizeof(glm::vec3)) &&
           "the local values and their cached copies are each one run of floats");
    // The cache starts as the identity transform's own matrix, so it is always valid. The very same
    // bits are the quick answer for the usual transform, which stood still since the last ask (every
    // world matrix asks it of each transform up the chain).
    if (std::memcmp(&_local.Position, &LocalPosition, LocalBytes) == 0) {
        return false;
    }
    return RemakeLocal();
}

bool Transform::RemakeLocal() const {
    // Equal values in other bits (a zero of the other sign) count as unchanged too.
    if (_local.Position == LocalPosition && _local.Rotation == LocalRotation && _local.Scale == LocalScale) {
        return false;
    }
    // Translation times rotation times scale, written out: the same figures, no matrix products.
    glm::mat4 m = glm::mat4_cast(LocalRotation);
    // Scaling the columns of the rotation matrix equals multiplying by a scale matrix on the
    // right, so scale applies before rotation. A scale of (2, 1, 1) doubles the first column only.
    m[0] *= LocalScale.x;
    m[1] *= LocalScale.y;
    m[2] *= LocalScale.z;
    m[3] = glm::vec4(LocalPosition, 1.0f);
    _local = {LocalPosition, LocalRotation, LocalScale, m};
    return true;
}

glm::mat4 Transform::LocalMatrix() const {
    RefreshLocal();
    return _local.Matrix;
}

const glm::mat4& Transform::World() const {
    // One counter serves all transforms, so a version also identifies whose matrix it is, and
    // switching to another parent shows up as a different ParentVersion.
    static uint64_t lastVersion = 0;
    // The parent must be refreshed before its version is read on the next line. Example: a root
    // gets version 1 and its child 2 with ParentVersion 1; the root moves and becomes 3, so the
    // child sees 3 against 1 and is remade as 4.
    const glm::mat4* parentMatrix = _parent != nullptr ? &_parent->World() : nullptr;
    const uint64_t parentVersion = _parent != nullptr ? _parent->_world.Version : 0;
    const bool localChanged = RefreshLocal();
    if (localChanged || _world.Version == 0 || parentVersion != _world.ParentVersion) {
        _world.Matrix = parentMatrix != nullptr ? *parentMatrix * _local.Matrix : _local.Matrix;
        _world.ParentVersion = parentVersion;
        _world.Version = ++lastVersion;
    }
    return _world.Matrix;
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    return World();
}

glm::mat4 Transform::WorldToLocalMatrix() const {
    return WorldInverse();
}

const glm::mat4& Transform::WorldInverse() const {
    const glm::mat4& world = World();
    // InverseVersion starts at 0 while World() leaves a version of at least 1, so the first call
    // computes the inverse.
    if (_world.InverseVersion != _world.Version) {
        _world.Inverse = glm::inverse(world);
        _world.InverseVersion = _world.Version;
    }
    return _world.Inverse;
}

glm::vec3 Transform::Position() const {
    return _parent != nullptr ? _parent->TransformPoint(LocalPosition) : LocalPosition;
}

void Transform::SetPosition(const glm::vec3& position) {
    LocalPosition = _parent != nullptr ? _parent->InverseTransformPoint(position) : position;
}

// Works like World() but with its own counter, so moving or scaling a transform leaves cached
// rotations valid. A root keeps LocalRotation as given, without normalising it.
const Transform::RotationCache& Transform::WorldRotation() const {
    static uint64_t lastVersion = 0;
    const RotationCache* parent = _parent != nullptr ? &_parent->WorldRotation() : nullptr;
    const uint64_t parentVersion = parent != nullptr ? parent->Version : 0;
    if (_rotation.Version == 0 || _rotation.ParentVersion != parentVersion ||
        _rotation.Local != LocalRotation) {
        // The same figures as working the chain out afresh: each level normalised on the way down.
        _rotation.Value = parent != nullptr ? glm::normalize(parent->Value * LocalRotation) : LocalRotation;
        _rotation.Local = LocalRotation;
        _rotation.ParentVersion = parentVersion;
        _rotation.Version = ++lastVersion;
    }
    return _rotation;
}

glm::quat Transform::Rotation() const {
    return _parent != nullptr ? WorldRotation().Value : LocalRotation;
}

void Transform::SetRotation(const glm::quat& rotation) {
    // Solves parent * local = rotation for the local part, hence the parent's inverse on the left.
    LocalRotation =
        _parent != nullptr ? glm::normalize(glm::inverse(_parent->Rotation()) * rotation) : rotation;
}

void Transform::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

glm::vec3 Transform::LossyScale() const {
    // Multiplies axis by axis up the chain, without regard to rotation: a parent of (2, 1, 1) and
    // a local (3, 1, 1) give (6, 1, 1).
    return _parent != nullptr ? _parent->LossyScale() * LocalScale : LocalScale;
}

// Both read the cached matrices in place: every world position of a child comes through here.
glm::vec3 Transform::TransformPoint(const glm::vec3& point) const {
    return glm::vec3(World() * glm::vec4(point, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& point) const {
    return glm::vec3(WorldInverse() * glm::vec4(point, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& direction) const {
    return Rotation() * direction;
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& direction) const {
    return glm::inverse(Rotation()) * direction;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->_parent != nullptr) {
        t = t->_parent;
    }
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
    // The walk starts at the transform itself, so it counts as its own child; the assert in
    // SetParent relies on this to refuse self-parenting.
    for (const Transform* t = this; t != nullptr; t = t->_parent) {
        if (t == &other) {
            return true;
        }
    }
    return false;
}

Transform& Transform::GetChild(int index) const {
    assert(index >= 0 && index < ChildCount() && "Transform::GetChild: index out of range");
    return *_children[index];
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* child : _children) {
        if (child->GetGameObject().Name == name) {
            return child;
        }
    }
    return nullptr;
}

std::vector<Transform*>& Transform::Siblings() {
    // The result depends on `_parent`, so SetParent asks once before changing the parent and again
    // afterwards.
    return _parent != nullptr ? _parent->_children : GetGameObject()._scene->_roots;
}

int Transform::SiblingIndex() const {
    auto& siblings = const_cast<Transform*>(this)->Siblings();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& siblings = Siblings();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    assert(it != siblings.end() && "Transform::SetSiblingIndex: the object is not among its siblings");
    siblings.erase(it);
    // Clamped after the erase, against the shortened list. Moving A to index 2 in A, B, C leaves
    // B, C and inserts at 2, giving B, C, A; an index of 9 ends up the same.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(static_cast<int>(Siblings().size()));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    assert((parent == nullptr || !parent->IsChildOf(*this)) &&
           "Transform::SetParent: an object cannot become a child of itself or of its own children");
    // Passing the current parent changes nothing, not even the place among the siblings.
    if (parent == _parent) {
        return;
    }
    GameObject& self = GetGameObject();
    assert(!self.IsDestroyed() && "Transform::SetParent on a destroyed object");
    // Read while the old parent is still linked; after the switch these calls would give the
    // placement under the new one.
    glm::vec3 worldPosition = Position();
    glm::quat worldRotation = Rotation();
    glm::vec3 worldScale = LossyScale();

    auto& oldSiblings = Siblings();
    oldSiblings.erase(std::remove(oldSiblings.begin(), oldSiblings.end(), this), oldSiblings.end());
    _parent = parent;
    ++GameObject::HierarchyVersion;
    Scene* scene = parent != nullptr ? parent->GetGameObject()._scene : self._scene;
    SceneManager::MoveToScene(self, *scene);
    Siblings().push_back(this);

    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        glm::vec3 parentScale = parent != nullptr ? parent->LossyScale() : glm::vec3(1.0f);
        for (int i = 0; i < 3; ++i) {
            // Divides out the new parent's scale: a world scale of 2 under a parent of 4 becomes
            // 0.5. On an axis where the parent's scale is 0 the world scale is stored as it is,
            // which avoids dividing by zero.
            LocalScale[i] = parentScale[i] != 0.0f ? worldScale[i] / parentScale[i] : worldScale[i];
        }
    }
    // Comes last so that it works on the final parent, scene and local values.
    SceneManager::RefreshSubtree(self);
}

}  // namespace engine
