/*
 * Builds an object around its Transform, switches it on and off, attaches components and takes
 * requests to destroy. State is changed here first and then handed to SceneManager, which walks
 * the subtree, runs the lifecycle callbacks and frees memory later. Whether an object is active is
 * cached against a shared version number, so switching must move that number before anything asks
 * again.
 */
#include "engine/scene/game_object.h"

#include <algorithm>
#include <cassert>
#include <typeindex>
#include <unordered_map>

#include "engine/scene/scene.h"

namespace engine {

// The size is read before the insertion, so the first kind gets 1 and the second 2; a known kind
// keeps its number. Zero stays free to mean "not asked yet" in Component::_kind.
uint32_t detail::KindNumber(const std::type_info& kind) {
    static std::unordered_map<std::type_index, uint32_t> numbers;
    return numbers.try_emplace(std::type_index(kind), static_cast<uint32_t>(numbers.size() + 1))
        .first->second;
}

bool detail::KindMemo::Learn(uint32_t kind, bool isOne) {
    if (kind >= _answers.size()) {
        // Kinds skipped over stay Unknown: learning kind 5 in an empty memo makes six entries, and
        // 0 to 4 are still asked later.
        _answers.resize(kind + 1, Unknown);
    }
    _answers[kind] = isOne ? Yes : No;
    return isOne;
}

GameObject::GameObject(Key, std::string name) {
    Name = std::move(name);
    // Room for the Transform and two more from the start: most objects have one or two besides it,
    // and a list of three takes no more memory from the allocator than a list of one.
    _components.reserve(3);
    auto transform = std::make_unique<Transform>();
    _transform = transform.get();
    // Linked by hand, since the Transform does not pass through AddComponent; it is its own
    // transform.
    _transform->_gameObject = this;
    _transform->_transform = _transform;
    _components.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, Transform* parent) {
    return SceneManager::NewObject(std::move(name), parent);
}

RoutineHandle GameObject::StartRoutine(Routine routine) {
    return engine::StartRoutine(*this, std::move(routine));
}

void GameObject::StopAllRoutines() {
    engine::StopAllRoutines(*this);
}

void GameObject::SetLayer(int layer) {
    assert(layer >= 0 && layer < 32 && "GameObject::SetLayer: layers go from 0 to 31");
    _layer = layer;
}

bool GameObject::ActiveInHierarchy() const {
    if (_activeVersion == HierarchyVersion) {
        return _activeInHierarchy;
    }
    bool active = true;
    for (const Transform* t = _transform; t != nullptr && active; t = t->Parent()) {
        active = t->GetGameObject()._activeSelf;
    }
    _activeInHierarchy = active;
    _activeVersion = HierarchyVersion;
    return active;
}

void GameObject::SetActive(bool active) {
    assert(!IsDestroyed() && "GameObject::SetActive on a destroyed object");
    if (_activeSelf == active) {
        return;
    }
    _activeSelf = active;
    // Must come before the refresh, which would otherwise read the cached answer and miss the
    // change.
    ++HierarchyVersion;
    SceneManager::RefreshSubtree(*this);
}

void GameObject::DontDestroyOnLoad() {
    GameObject& root = _transform->Root().GetGameObject();
    if (root._scene == &SceneManager::SurvivorScene()) {
        return;
    }
    // The old scene's list is edited while _scene still names it; MoveToScene only rewrites _scene
    // through the tree.
    auto& roots = root._scene->_roots;
    roots.erase(std::remove(roots.begin(), roots.end(), root._transform), roots.end());
    SceneManager::SurvivorScene()._roots.push_back(root._transform);
    SceneManager::MoveToScene(root, SceneManager::SurvivorScene());
}

void GameObject::ReserveComponents(size_t count) {
    _components.reserve(count);
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
    assert(!IsDestroyed() && "AddComponent on a destroyed object");
    assert(component && component->_gameObject == nullptr && "AddComponent needs a component of no object");
    Component& added = *component;
    added._gameObject = this;
    added._transform = _transform;
    _components.push_back(std::move(component));
    SceneManager::Registered(added);
    added.OnAttached();
    // Checked after Registered, which clears _lifecycleReady inside a build; the behaviour is then
    // refreshed when the outermost BuildScope ends.
    if (auto* behaviour = added.AsBehaviour(); behaviour != nullptr && _lifecycleReady) {
        behaviour->Refresh();
    }
    return added;
}

void Destroy(GameObject& object) {
    // Queueing marks the whole subtree, so a child of a queued object returns here and goes with
    // its parent.
    if (object.IsDestroyed() || object.IsPendingDestroy()) {
        return;
    }
    SceneManager::QueueDestroy(object);
}

void Destroy(Component& component) {
    assert(dynamic_cast<Transform*>(&component) == nullptr &&
           "Destroy(Transform): destroy the GameObject instead, a GameObject always has its Transform");
    if (component.IsDestroyed() || component.IsPendingDestroy()) {
        return;
    }
    SceneManager::QueueDestroy(component);
}

}  // namespace engine
