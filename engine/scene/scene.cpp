#include "engine/scene/scene.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/presentation.h"
#include "engine/scene/game_object.h"

namespace engine {

namespace {

constexpr uint64_t NoneDead = UINT64_MAX;

struct World {
    std::unique_ptr<Scene> survivors = std::make_unique<Scene>("DontDestroyOnLoad");
    std::unique_ptr<Scene> active = std::make_unique<Scene>("Untitled");
    /// Every object, in creation order; destroyed ones are freed by Compact at the end of the frame.
    std::vector<std::unique_ptr<GameObject>> objects;
    /// Every started behaviour whose Update may do something, in creation order: the order of
    /// Update. One joins when it starts (many never do: their objects stay off), and one that turns
    /// out to have no Update of its own leaves after its first.
    std::vector<Behaviour*> behaviours;
    /// The behaviours started in this frame's Start step, in creation order, on their way to the walk.
    std::vector<Behaviour*> started;
    /// Started behaviours that only change what is drawn, out of the walk while frames are not drawn,
    /// in creation order.
    std::vector<Behaviour*> undrawn;
    uint64_t lastOrder = 0;
    /// The behaviours not started yet, in creation order (most of them start on their first frame).
    std::vector<Behaviour*> unstarted;
    /// How many at the front of `unstarted` were found unable to start when Behaviour::s_turnedOn
    /// stood at `idleSince`: until another behaviour turns on they still cannot, and are not looked at.
    size_t unstartedIdle = 0;
    uint64_t idleSince = 0;
    /// Components destroyed on their own, kept until Compact so pointers stay valid in the frame.
    std::vector<std::unique_ptr<Component>> graveyard;
    std::vector<Ref<GameObject>> pendingObjects;
    std::vector<Ref<Component>> pendingComponents;
    std::map<std::string, SceneLoader, std::less<>> loaders;
    std::string pendingLoad;
    int buildDepth = 0;
    std::vector<GameObject*> built;
    /// Something was destroyed since the last Compact: only then do the lists need a sweep.
    bool compactDue = false;
    uint64_t lastSerial = 0;
    /// The earliest made of the objects destroyed since the last Compact: those before it in `objects`
    /// are all alive, so the sweep starts there.
    uint64_t firstDeadSerial = NoneDead;
    /// A behaviour was destroyed since the last Compact: only then do the behaviour lists need a sweep.
    bool behaviourDied = false;
    /// The two lists of a dying tree DestroyNow walks, kept from one call to the next: a scene's
    /// teardown destroys its roots one by one.
    std::vector<GameObject*> dyingTree;
    std::vector<GameObject*> dyingFinalTree;
};

World& W() {
    static World world;
    return world;
}

void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.GetTransform().Children()) {
        CollectSubtree(child->GetGameObject(), out);
    }
}

template <class F>
void ForEachBehaviour(GameObject& object, F&& f) {
    // Index walk: callbacks may add components to the object.
    auto& components = object.Components();
    for (size_t i = 0; i < components.size(); ++i) {
        if (auto* b = components[i]->AsBehaviour()) {
            f(*b);
        }
    }
}

}  // namespace

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> roots;
    roots.reserve(_roots.size());
    for (Transform* t : _roots) {
        roots.push_back(&t->GetGameObject());
    }
    return roots;
}

void SceneManager::RegisterScene(std::string name, SceneLoader loader) {
    assert(loader && "SceneManager::RegisterScene needs a loader function");
    W().loaders[std::move(name)] = std::move(loader);
}

void SceneManager::UnregisterScenes() {
    W().loaders.clear();
}

bool SceneManager::HasScene(std::string_view name) {
    return W().loaders.contains(name);
}

void SceneManager::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        Log::Error(fmt::format("LoadScene: no scene named '{}' is registered; the current scene '{}' stays",
                               name, W().active->Name()));
        return;
    }
    W().pendingLoad = std::string(name);
}

const std::string& SceneManager::PendingLoad() {
    return W().pendingLoad;
}
Scene& SceneManager::ActiveScene() {
    return *W().active;
}
Scene& SceneManager::SurvivorScene() {
    return *W().survivors;
}

std::vector<GameObject*> SceneManager::AllObjects() {
    std::vector<GameObject*> all;
    for (auto& o : W().objects) {
        if (!o->IsDestroyed()) {
            all.push_back(o.get());
        }
    }
    return all;
}

size_t SceneManager::ObjectCount() {
    return AllObjects().size();
}

GameObject& SceneManager::NewObject(std::string name, Transform* parent) {
    auto& w = W();
    auto object = std::make_unique<GameObject>(GameObject::Key{}, std::move(name));
    GameObject& ref = *object;
    ref._serial = ++w.lastSerial;
    Transform& transform = ref.GetTransform();
    if (parent == nullptr) {
        ref._scene = w.active.get();
        w.active->_roots.push_back(&transform);
        ref._wasActive = true;
    } else {
        // Straight under the parent, as if made a root and then moved there: a new leaf changes no
        // other object's state, and under an inactive parent it counts as switched off once.
        GameObject& parentObject = parent->GetGameObject();
        assert(!parentObject.IsDestroyed() && "GameObject::Create under a destroyed parent");
        ref._scene = parentObject._scene;
        transform._parent = parent;
        if (parent->_children.capacity() == 0) {
            // Room for three from the first: no more memory from the allocator than room for one.
            parent->_children.reserve(3);
        }
        parent->_children.push_back(&transform);
        ref._wasActive = parentObject.ActiveInHierarchy();
        if (!ref._wasActive) {
            ++ref._deactivations;
        }
    }
    if (Building()) {
        ref._lifecycleReady = false;
        w.built.push_back(&ref);
    }
    w.objects.push_back(std::move(object));
    return ref;
}

void SceneManager::Registered(Component& component) {
    auto& w = W();
    if (auto* b = component.AsBehaviour()) {
        b->_order = ++w.lastOrder;
        w.unstarted.push_back(b);
    }
    GameObject& object = component.GetGameObject();
    if (Building() && object._lifecycleReady) {
        // A component added to a live object inside a build waits with the rest of the build.
        object._lifecycleReady = false;
        w.built.push_back(&object);
    }
}

bool SceneManager::Building() {
    return W().buildDepth > 0;
}

SceneManager::BuildScope::BuildScope() {
    ++W().buildDepth;
}

SceneManager::BuildScope::~BuildScope() {
    auto& w = W();
    if (--w.buildDepth > 0) {
        return;
    }
    std::vector<Ref<GameObject>> built(w.built.begin(), w.built.end());
    w.built.clear();
    for (auto& object : built) {
        if (object) {
            object->_lifecycleReady = true;
        }
    }
    for (auto& object : built) {
        if (object && !object->_pendingDestroy) {
            object->_wasActive = object->ActiveInHierarchy();
            ForEachBehaviour(*object, [](Behaviour& b) { b.Refresh(); });
        }
    }
}

void SceneManager::RefreshSubtree(GameObject& root) {
    bool active = root.ActiveInHierarchy();
    if (root._wasActive && !active) {
        ++root._deactivations;
        StopAllRoutines(root);
    }
    root._wasActive = active;
    if (root._lifecycleReady) {
        ForEachBehaviour(root, [](Behaviour& b) { b.Refresh(); });
    }
    // A copy: callbacks may re-parent children.
    std::vector<Transform*> children = root.GetTransform().Children();
    for (Transform* child : children) {
        RefreshSubtree(child->GetGameObject());
    }
}

void SceneManager::MoveToScene(GameObject& root, Scene& scene) {
    std::vector<GameObject*> tree;
    CollectSubtree(root, tree);
    for (GameObject* o : tree) {
        o->_scene = &scene;
    }
}

void SceneManager::QueueDestroy(GameObject& object) {
    std::vector<GameObject*> tree;
    CollectSubtree(object, tree);
    for (GameObject* o : tree) {
        o->_pendingDestroy = true;
    }
    W().pendingObjects.emplace_back(&object);
}

void SceneManager::QueueDestroy(Component& component) {
    component._pendingDestroy = true;
    W().pendingComponents.emplace_back(&component);
}

/// Adds `joining` (in creation order) to `walk` (in creation order), keeping that order; the joining
/// ones are most often newer than all in the walk.
void SceneManager::JoinInOrder(std::vector<Behaviour*>& walk, const std::vector<Behaviour*>& joining) {
    const size_t before = walk.size();
    walk.insert(walk.end(), joining.begin(), joining.end());
    if (before > 0 && walk[before]->_order < walk[before - 1]->_order) {
        std::inplace_merge(walk.begin(), walk.begin() + static_cast<ptrdiff_t>(before), walk.end(),
                           [](const Behaviour* a, const Behaviour* b) { return a->_order < b->_order; });
    }
}

void SceneManager::UpdateBehaviours() {
    auto& w = W();
    // Behaviours made during this step wait for the next frame: the count is taken here.
    const size_t waiting = w.unstarted.size();
    auto runnable = [](Behaviour* b) {
        return b != nullptr && b->_on && !b->_pendingDestroy && !b->GetGameObject()._pendingDestroy;
    };
    // Start walks only the ones still waiting; a switched-off one keeps waiting until it is back on.
    // Those found off last time are passed over while nothing has turned on since (being destroyed is
    // never undone).
    const uint64_t turnedOn = Behaviour::s_turnedOn;
    const size_t from = w.idleSince == turnedOn ? std::min(w.unstartedIdle, waiting) : 0;
    bool anyStarted = false;
    for (size_t i = from; i < waiting; ++i) {
        Behaviour* b = w.unstarted[i];
        if (runnable(b) && !b->_started) {
            b->_started = true;
            anyStarted = true;
            Guard("Start", [b] { b->Start(); });
        }
    }
    // The started ones leave the waiting list (in one pass, and only on a frame where some started);
    // those made by Starts stay at its end in order.
    w.started.clear();
    if (anyStarted) {
        size_t kept = 0;
        for (size_t i = 0; i < waiting; ++i) {
            Behaviour* b = w.unstarted[i];
            if (b == nullptr) {
                continue;
            }
            if (b->_started) {
                w.started.push_back(b);
            } else {
                w.unstarted[kept++] = b;
            }
        }
        w.unstarted.erase(w.unstarted.begin() + static_cast<ptrdiff_t>(kept),
                          w.unstarted.begin() + static_cast<ptrdiff_t>(waiting));
        w.unstartedIdle = kept;
    } else {
        w.unstartedIdle = waiting;
    }
    // Anything a Start turned on moved the count on from this, so the next frame looks at them all.
    w.idleSince = turnedOn;
    // The ones just started join the walk in their creation order; most are newer than all in it.
    if (!w.started.empty()) {
        JoinInOrder(w.behaviours, w.started);
        w.started.clear();
    }
    // While nothing is drawn, those that only change what is drawn wait outside the walk; once frames
    // are drawn again they are back in their creation places.
    const bool drawn = Presentation::FramesDrawn();
    if (drawn && !w.undrawn.empty()) {
        JoinInOrder(w.behaviours, w.undrawn);
        w.undrawn.clear();
    }
    const size_t count = w.behaviours.size();
    bool leaving = false;
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = w.behaviours[i];
        if (b != nullptr && !drawn && b->_updateOnlyWhenDrawn) {
            leaving = true;
        } else if (runnable(b)) {
            Guard("Update", [b] { b->Update(); });
            leaving = leaving || b->_updateIsEmpty;
        }
    }
    if (leaving) {
        // In one pass: those without an Update of their own leave for good, the undrawn ones wait.
        const size_t undrawnBefore = w.undrawn.size();
        size_t kept = 0;
        for (size_t i = 0; i < count; ++i) {
            Behaviour* b = w.behaviours[i];
            if (b != nullptr && !drawn && b->_updateOnlyWhenDrawn) {
                w.undrawn.push_back(b);
            } else if (b == nullptr || !b->_updateIsEmpty) {
                w.behaviours[kept++] = b;
            }
        }
        w.behaviours.erase(w.behaviours.begin() + static_cast<ptrdiff_t>(kept),
                           w.behaviours.begin() + static_cast<ptrdiff_t>(count));
        if (undrawnBefore > 0 && undrawnBefore < w.undrawn.size()) {
            std::inplace_merge(w.undrawn.begin(), w.undrawn.begin() + static_cast<ptrdiff_t>(undrawnBefore),
                               w.undrawn.end(),
                               [](const Behaviour* a, const Behaviour* b) { return a->_order < b->_order; });
        }
    }
}

void SceneManager::DestroyNow(GameObject& root) {
    if (root.IsDestroyed()) {
        return;
    }
    auto& w = W();
    // Taken out while in use: a callback that destroys something at once gets lists of its own.
    std::vector<GameObject*> tree = std::move(w.dyingTree);
    std::vector<GameObject*> finalTree = std::move(w.dyingFinalTree);
    tree.clear();
    finalTree.clear();
    CollectSubtree(root, tree);
    for (GameObject* o : tree) {
        o->_pendingDestroy = true;
        if (o->_wasActive) {
            ++o->_deactivations;
            o->_wasActive = false;
        }
        StopAllRoutines(*o);
    }
    for (GameObject* o : tree) {
        ForEachBehaviour(*o, [](Behaviour& b) { b.DisableForDestroy(); });
    }
    for (GameObject* o : tree) {
        ForEachBehaviour(*o, [](Behaviour& b) {
            if (b._awoken) {
                Guard("OnDestroy", [&b] { b.OnDestroy(); });
            }
        });
    }
    // Callbacks may have made children under the dying tree: they go with it, without callbacks of
    // their own beyond OnDisable.
    CollectSubtree(root, finalTree);
    for (GameObject* o : finalTree) {
        ForEachBehaviour(*o, [](Behaviour& b) { b.DisableForDestroy(); });
        for (auto& c : o->_components) {
            c->OnDetaching();
        }
    }
    for (GameObject* o : finalTree) {
        for (auto& c : o->_components) {
            c->MarkDestroyed();
            w.behaviourDied = w.behaviourDied || c->AsBehaviour() != nullptr;
        }
        o->MarkDestroyed();
        w.firstDeadSerial = std::min(w.firstDeadSerial, o->_serial);
    }
    w.compactDue = true;
    // Unlink from whatever live parent (or scene) each object still hangs from; links inside the
    // dead tree go with it.
    for (GameObject* o : finalTree) {
        Transform* parent = o->GetTransform().Parent();
        if (parent == nullptr || !parent->GetGameObject().IsDestroyed()) {
            // Each is among its siblings once; a scene's teardown takes its roots from the front.
            auto& siblings = o->GetTransform().Siblings();
            auto it = std::find(siblings.begin(), siblings.end(), &o->GetTransform());
            if (it != siblings.end()) {
                siblings.erase(it);
            }
        }
    }
    w.dyingTree = std::move(tree);
    w.dyingFinalTree = std::move(finalTree);
}

void SceneManager::DestroyNow(Component& component) {
    if (component.IsDestroyed()) {
        return;
    }
    if (auto* b = component.AsBehaviour()) {
        StopAllRoutines(*b);
        b->DisableForDestroy();
        if (b->_awoken) {
            Guard("OnDestroy", [b] { b->OnDestroy(); });
        }
    }
    component.OnDetaching();
    component.MarkDestroyed();
    W().compactDue = true;
    W().behaviourDied = W().behaviourDied || component.AsBehaviour() != nullptr;
    auto& components = component.GetGameObject()._components;
    auto it = std::find_if(components.begin(), components.end(),
                           [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
    if (it != components.end()) {
        W().graveyard.push_back(std::move(*it));
        components.erase(it);
    }
}

void SceneManager::Compact() {
    auto& w = W();
    if (!w.compactDue) {
        return;
    }
    w.compactDue = false;
    // Behaviours first: they are still in memory, so their destroyed flag can be read.
    if (w.behaviourDied) {
        w.behaviourDied = false;
        std::erase_if(w.behaviours, [](Behaviour* b) { return b == nullptr || b->IsDestroyed(); });
        std::erase_if(w.unstarted, [](Behaviour* b) { return b == nullptr || b->IsDestroyed(); });
        std::erase_if(w.undrawn, [](Behaviour* b) { return b == nullptr || b->IsDestroyed(); });
        w.unstartedIdle = 0;
    }
    if (w.firstDeadSerial != NoneDead) {
        // Only the objects from the earliest made dead one on are looked at.
        auto from = std::lower_bound(
            w.objects.begin(), w.objects.end(), w.firstDeadSerial,
            [](const std::unique_ptr<GameObject>& o, uint64_t serial) { return o->_serial < serial; });
        w.objects.erase(std::remove_if(from, w.objects.end(),
                                       [](const std::unique_ptr<GameObject>& o) { return o->IsDestroyed(); }),
                        w.objects.end());
        w.firstDeadSerial = NoneDead;
    }
    w.graveyard.clear();
}

void SceneManager::ProcessDestroys() {
    auto& w = W();
    // OnDestroy may destroy more: keep going until nothing is queued.
    while (!w.pendingObjects.empty() || !w.pendingComponents.empty()) {
        auto components = std::move(w.pendingComponents);
        w.pendingComponents.clear();
        for (auto& c : components) {
            if (c) {
                DestroyNow(*c);
            }
        }
        auto objects = std::move(w.pendingObjects);
        w.pendingObjects.clear();
        for (auto& o : objects) {
            if (o) {
                DestroyNow(*o);
            }
        }
    }
}

void SceneManager::DestroyScene(Scene& scene) {
    // Teardown callbacks may create objects in the dying scene; they go too. The bound only stops a
    // behaviour that makes a new object in every OnDestroy from hanging the load.
    for (int round = 0; round < 100 && !scene._roots.empty(); ++round) {
        for (GameObject* root : scene.RootObjects()) {
            DestroyNow(*root);
        }
        ProcessDestroys();
    }
    if (!scene._roots.empty()) {
        Log::Error(fmt::format("scene '{}': objects kept being created while it was unloaded", scene.Name()));
        // Last resort: free them without further callbacks so no object outlives its scene.
        for (GameObject* root : scene.RootObjects()) {
            std::vector<GameObject*> tree;
            CollectSubtree(*root, tree);
            for (GameObject* o : tree) {
                for (auto& c : o->_components) {
                    c->MarkDestroyed();
                }
                o->MarkDestroyed();
                W().firstDeadSerial = std::min(W().firstDeadSerial, o->_serial);
            }
        }
        W().compactDue = true;
        W().behaviourDied = true;
        scene._roots.clear();
    }
}

void SceneManager::EndOfFrame() {
    auto& w = W();
    ProcessDestroys();
    if (!w.pendingLoad.empty()) {
        std::string name = std::move(w.pendingLoad);
        w.pendingLoad.clear();
        DestroyScene(*w.active);
        Compact();
        w.active = std::make_unique<Scene>(name);
        auto it = w.loaders.find(name);
        if (it != w.loaders.end()) {
            // A copy: the loader may register scenes.
            SceneLoader loader = it->second;
            BuildScope scope;
            Guard("scene loader", [&] { loader(*w.active); });
        }
        Log::Info(fmt::format("scene '{}' loaded", name));
        ProcessDestroys();
    }
    Compact();
}

void SceneManager::Reset() {
    auto& w = W();
    assert(w.buildDepth == 0 && "SceneManager::Reset inside a build scope");
    w.pendingLoad.clear();
    ProcessDestroys();
    DestroyScene(*w.active);
    DestroyScene(*w.survivors);
    Compact();
    assert(w.objects.empty() && "SceneManager::Reset: objects outlived the reset");
    w.objects.clear();
    w.behaviours.clear();
    w.started.clear();
    w.undrawn.clear();
    w.unstarted.clear();
    w.unstartedIdle = 0;
    w.active = std::make_unique<Scene>("Untitled");
    w.survivors = std::make_unique<Scene>("DontDestroyOnLoad");
}

}  // namespace engine
