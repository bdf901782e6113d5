#include "engine/scene/transform.h"

#include <algorithm>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

Transform& Component::GetTransform() const {
    return _gameObject->GetTransform();
}

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), LocalPosition);
    m *= glm::mat4_cast(LocalRotation);
    return glm::scale(m, LocalScale);
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    return _parent != nullptr ? _parent->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

glm::mat4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

glm::vec3 Transform::Position() const {
    return _parent != nullptr ? _parent->TransformPoint(LocalPosition) : LocalPosition;
}

void Transform::SetPosition(const glm::vec3& position) {
    LocalPosition = _parent != nullptr ? _parent->InverseTransformPoint(position) : position;
}

glm::quat Transform::Rotation() const {
    return _parent != nullptr ? glm::normalize(_parent->Rotation() * LocalRotation) : LocalRotation;
}

void Transform::SetRotation(const glm::quat& rotation) {
    LocalRotation =
        _parent != nullptr ? glm::normalize(glm::inverse(_parent->Rotation()) * rotation) : rotation;
}

void Transform::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

glm::vec3 Transform::LossyScale() const {
    return _parent != nullptr ? _parent->LossyScale() * LocalScale : LocalScale;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& point) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(point, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& point) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(point, 1.0f));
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
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(static_cast<int>(Siblings().size()));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    assert((parent == nullptr || !parent->IsChildOf(*this)) &&
           "Transform::SetParent: an object cannot become a child of itself or of its own children");
    if (parent == _parent) {
        return;
    }
    GameObject& self = GetGameObject();
    assert(!self.IsDestroyed() && "Transform::SetParent on a destroyed object");
    glm::vec3 worldPosition = Position();
    glm::quat worldRotation = Rotation();
    glm::vec3 worldScale = LossyScale();

    auto& oldSiblings = Siblings();
    oldSiblings.erase(std::remove(oldSiblings.begin(), oldSiblings.end(), this), oldSiblings.end());
    _parent = parent;
    Scene* scene = parent != nullptr ? parent->GetGameObject()._scene : self._scene;
    SceneManager::MoveToScene(self, *scene);
    Siblings().push_back(this);

    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        glm::vec3 parentScale = parent != nullptr ? parent->LossyScale() : glm::vec3(1.0f);
        for (int i = 0; i < 3; ++i) {
            LocalScale[i] = parentScale[i] != 0.0f ? worldScale[i] / parentScale[i] : worldScale[i];
        }
    }
    SceneManager::RefreshSubtree(self);
}

}  // namespace engine
