/*
 * Creates object trees, either by running a template's builder or by copying a live tree. Both
 * paths open a SceneManager::BuildScope before the root exists, so its behaviours wait for Awake
 * until the tree is filled. The overloads that take a position hold a scope of their own around
 * that work and place the root before it closes. Templates sit in one map that owns them, so
 * replacing or clearing an entry destroys the old Template.
 */
#include "engine/scene/template.h"

#include <cassert>
#include <map>
#include <typeinfo>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

// The transparent comparator std::less<> lets Find search by string_view without building a
// std::string.
std::map<std::string, std::unique_ptr<Template>, std::less<>>& Registry() {
    static std::map<std::string, std::unique_ptr<Template>, std::less<>> registry;
    return registry;
}

GameObject& BuildFrom(const Template& original, Transform* parent) {
    SceneManager::BuildScope scope;
    GameObject& root = GameObject::Create(original.Name, parent);
    // If the builder throws, Guard logs it and the root is still returned, holding whatever was
    // added before the throw.
    SceneManager::Guard("template builder", [&] { original.Build(root); });
    return root;
}

void CopyTree(const GameObject& source, GameObject& copy) {
    copy.SetLayer(source.Layer());
    copy.SetActive(source.ActiveSelf());
    copy.ReserveComponents(source.Components().size());
    for (auto& component : source.Components()) {
        // The copy got its own Transform when it was created, and the caller has already set its
        // local values.
        if (component.get() == &source.GetTransform()) {
            continue;
        }
        if (auto clone = component->CloneComponent()) {
            copy.AddComponent(std::move(clone));
        } else {
            // Through a reference typeid gives the component's dynamic type; the text of name()
            // depends on the compiler.
            const Component& uncopied = *component;
            Log::Warning(fmt::format("copy of '{}': a component of type {} cannot be copied and was left out",
                                     source.Name, typeid(uncopied).name()));
        }
    }
    for (Transform* child : source.GetTransform().Children()) {
        const GameObject& childSource = child->GetGameObject();
        GameObject& childCopy = GameObject::Create(childSource.Name, &copy.GetTransform());
        Transform& t = childCopy.GetTransform();
        t.LocalPosition = child->LocalPosition;
        t.LocalRotation = child->LocalRotation;
        t.LocalScale = child->LocalScale;
        CopyTree(childSource, childCopy);
    }
}

GameObject& CloneFrom(const GameObject& original, Transform* parent) {
    assert(!original.IsDestroyed() && "Instantiate: the original object has been destroyed");
    SceneManager::BuildScope scope;
    GameObject& copy = GameObject::Create(original.Name, parent);
    Transform& from = original.GetTransform();
    Transform& to = copy.GetTransform();
    if (parent != nullptr) {
        to.LocalPosition = from.LocalPosition;
        to.LocalRotation = from.LocalRotation;
        to.LocalScale = from.LocalScale;
    } else {
        // A root's local values are its world values, so the world placement is taken over. An
        // original at local x 1 under a plain parent at x 5 gives a copy at x 6.
        to.LocalPosition = from.Position();
        to.LocalRotation = from.Rotation();
        to.LocalScale = from.LossyScale();
    }
    CopyTree(original, copy);
    return copy;
}

}  // namespace

Template::Template(std::string name, Builder builder) : _builder(std::move(builder)) {
    assert(_builder && "Template needs a builder function");
    Name = std::move(name);
}

void Template::Build(GameObject& root) const {
    root.ReserveComponents(_rootComponents);
    _builder(root);
    // Reached only when the builder returns normally; after a throw the earlier count stays as the
    // size hint.
    _rootComponents = root.Components().size();
}

Template& Templates::Register(std::string name, Template::Builder builder) {
    auto& registry = Registry();
    if (registry.contains(name)) {
        Log::Warning(fmt::format("template '{}' registered twice; the later one replaces the first", name));
    }
    auto made = std::make_unique<Template>(name, std::move(builder));
    // Taken before `made` is moved into the map. It stays valid until the name is registered again
    // or Clear runs.
    Template& ref = *made;
    registry[std::move(name)] = std::move(made);
    return ref;
}

Template* Templates::Find(std::string_view name) {
    auto& registry = Registry();
    auto it = registry.find(name);
    return it == registry.end() ? nullptr : it->second.get();
}

Template* Templates::Require(std::string_view name, std::string_view where) {
    Template* found = Find(name);
    if (found == nullptr) {
        Log::Error(
            fmt::format("{}: no template named '{}' (register it in content/ or fix the name)", where, name));
    }
    return found;
}

void Templates::Clear() {
    Registry().clear();
}

GameObject& Instantiate(const Template& original) {
    return BuildFrom(original, nullptr);
}

GameObject& Instantiate(const Template& original, Transform& parent) {
    return BuildFrom(original, &parent);
}

GameObject& Instantiate(const Template& original, const glm::vec3& position, const glm::quat& rotation) {
    // Keeps the scope inside BuildFrom from being the outermost one; otherwise Awake would run
    // before the root is placed.
    SceneManager::BuildScope scope;
    GameObject& root = BuildFrom(original, nullptr);
    root.GetTransform().SetPositionAndRotation(position, rotation);
    return root;
}

GameObject& Instantiate(const GameObject& original) {
    return CloneFrom(original, nullptr);
}

GameObject& Instantiate(const GameObject& original, Transform& parent) {
    return CloneFrom(original, &parent);
}

GameObject& Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation) {
    SceneManager::BuildScope scope;
    GameObject& copy = CloneFrom(original, nullptr);
    // CloneFrom gave the root the original's world scale; this puts the local scale back. With
    // local scale 2 under a parent of scale 3, the copy goes from 6 to 2.
    copy.GetTransform().LocalScale = original.GetTransform().LocalScale;
    copy.GetTransform().SetPositionAndRotation(position, rotation);
    return copy;
}

}  // namespace engine
