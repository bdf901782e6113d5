#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/object.h"

namespace engine {

class GameObject;
class Transform;

/// A named builder of an object tree ("copying a template" calls it). Templates are compared by
/// identity, so pools and caches can key on them.
class Template : public Object {
public:
    /// Fills a fresh root object (already named after the template) with components and children.
    using Builder = std::function<void(GameObject& root)>;

    Template(std::string name, Builder builder);
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

    /// Runs the builder on `root`, having made room for as many components as the last build gave it.
    void Build(GameObject& root) const;

private:
    Builder _builder;
    /// The root's component count (the Transform counted) after the last build; 0 before the first.
    mutable size_t _rootComponents = 0;
};

/// The registry of templates by name, filled by content/ and read by the loaders. Main thread only.
class Templates {
public:
    /// Registers a template (replacing one of the same name, with a warning) and returns it.
    static Template& Register(std::string name, Template::Builder builder);
    /// The template of that name, or null.
    static Template* Find(std::string_view name);
    /// Like Find, but a missing name is logged as an error naming `where` (the file or field that
    /// asked for it) and the name.
    static Template* Require(std::string_view name, std::string_view where);
    /// Forgets every template (Refs to them read null). For tests.
    static void Clear();
};

/// Copies a template into the active scene: a new root tree whose behaviours get Awake (and OnEnable
/// when active) once the builder is done, and Start in the next frame.
GameObject& Instantiate(const Template& original);
/// As above, as the last child of `parent`; the root's local values are kept relative to it.
GameObject& Instantiate(const Template& original, Transform& parent);
/// As above, as a root at a world position and rotation.
GameObject& Instantiate(const Template& original, const glm::vec3& position, const glm::quat& rotation);

/// Copies a live object tree: the copy gets every component that can be copied (the Transform and any
/// component deriving from Cloneable) with its values; Refs inside the copied components still point
/// at the objects they pointed at. Without a parent the copy is a root at the original's world place
/// (position, rotation and scale); with a parent it keeps the original's local values.
GameObject& Instantiate(const GameObject& original);
GameObject& Instantiate(const GameObject& original, Transform& parent);
GameObject& Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation);

}  // namespace engine
