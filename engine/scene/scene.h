#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace engine {

class Behaviour;
class Component;
class GameObject;
class Transform;

/// A set of root objects loaded together. The active scene receives new objects; the survivors'
/// scene holds the trees marked DontDestroyOnLoad.
class Scene {
public:
    explicit Scene(std::string name) : _name(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    /// The root objects in sibling order.
    std::vector<GameObject*> RootObjects() const;
    int RootCount() const { return static_cast<int>(_roots.size()); }

private:
    friend class SceneManager;
    friend class Transform;
    friend class GameObject;

    std::string _name;
    std::vector<Transform*> _roots;
};

/// Builds a scene: creates its objects (they land in the scene being loaded).
using SceneLoader = std::function<void(Scene& scene)>;

/// Owns every GameObject, runs the behaviours' lifecycle, deferred destruction and scene loads.
/// A static facility of the main thread.
class SceneManager {
public:
    /// Registers (or replaces) the builder of the scene called `name`.
    static void RegisterScene(std::string name, SceneLoader loader);
    /// Forgets every registered scene (Reset keeps them).
    static void UnregisterScenes();
    static bool HasScene(std::string_view name);
    /// Asks for `name` to replace the current scene at the end of this frame: the old scene's objects
    /// (except the DontDestroyOnLoad ones) are destroyed with OnDisable / OnDestroy, then the new scene
    /// is built; its behaviours get Awake / OnEnable then, and Start in the next frame. The last request
    /// of a frame wins. An unknown name is logged as an error and changes nothing.
    static void LoadScene(std::string_view name);
    /// The scene a LoadScene of this frame will load, or empty.
    static const std::string& PendingLoad();

    static Scene& ActiveScene();
    /// The scene of the objects marked DontDestroyOnLoad.
    static Scene& SurvivorScene();
    /// Live objects (not yet destroyed), in creation order.
    static std::vector<GameObject*> AllObjects();
    static size_t ObjectCount();

    /// Frame step 4: Start for behaviours that have not started, then Update of every active
    /// behaviour, in creation order. Behaviours created during the step wait for the next frame.
    static void UpdateBehaviours();
    /// Frame step 8: deferred destroys, then the requested scene load.
    static void EndOfFrame();

    /// Destroys everything at once (OnDisable / OnDestroy run) and starts over with an empty active
    /// scene; scene registrations are kept. For tests and shutdown.
    static void Reset();

    /// While a scope is open, new objects and components wait for Awake / OnEnable until the
    /// outermost scope closes, so builders can set fields first. Templates and scene loads use it.
    class BuildScope {
    public:
        BuildScope();
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;
    };

    /// Runs `call` and writes an exception escaping it to the log, so one faulty callback cannot
    /// stop the frame. Every engine callback into game code goes through it.
    template <class F>
    static void Guard(const char* what, F&& call) {
        RunGuarded(what, std::forward<F>(call));
    }

private:
    friend class GameObject;
    friend class Transform;
    friend class Behaviour;

    friend void Destroy(GameObject&);
    friend void Destroy(Component&);

    static void QueueDestroy(GameObject& object);
    static void QueueDestroy(Component& component);

    /// A new object as the last root of the active scene, or as the last child of `parent` (in its
    /// scene) when given.
    static GameObject& NewObject(std::string name, Transform* parent);
    static void Registered(Component& component);
    static bool Building();
    static void RefreshSubtree(GameObject& root);
    static void MoveToScene(GameObject& root, Scene& scene);
    static void DestroyNow(GameObject& root);
    static void DestroyNow(Component& component);
    static void Compact();
    static void ProcessDestroys();
    static void JoinInOrder(std::vector<Behaviour*>& walk, const std::vector<Behaviour*>& joining);
    static void DestroyScene(Scene& scene);
};

}  // namespace engine
