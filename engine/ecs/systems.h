#pragma once

// The system pipeline. A system is a class with Init() and/or Run() and private fields that the
// pipeline fills before Init; it names those fields in Inject:
//
//     class SplineMoveSystem : public ecs::System {
//     public:
//         void Inject(ecs::Injector& in) override { in(_gameData, _world, _moving); }
//         void Run() override {
//             for (int i : _moving.Walk()) {
//                 _moving.Get2(i).value += _moving.Get4(i).Speed * Time::Delta();
//             }
//         }
//     private:
//         GameData* _gameData = nullptr;  // the object injected as GameData
//         ecs::World* _world = nullptr;   // the pipeline's world
//         ecs::Filter<ecs::Inc<SplineRef, SplinePosition, TransformRef, Moving>, ecs::Exc<Stopped, Finished>>
//         _moving;
//     };
//
//     ecs::Systems systems(world);
//     systems.Add<InitializeSystem>();
//     systems.Add<SplineMoveSystem>();
//     systems.Inject(gameData).Inject(sceneData);
//     systems.Init();   // fills every system's fields, then calls every Init in order
//     systems.Run();    // once per frame: every Run in order
//
// A pointer field receives the object injected with exactly its type (World receives the world);
// a Ref<T> field does the same for an Object; a filter field is bound to the world. Asking for a
// type nothing was injected as stops the program with a message naming the system and the type.

#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/ecs/filter.h"
#include "engine/ecs/world.h"

namespace engine::ecs {

class Injector;

/// Base of every system. Override Init for work done once when the pipeline starts, Run for work
/// done on every run of the pipeline, or both; Inject names the fields the pipeline fills.
class System {
public:
    virtual ~System() = default;
    virtual void Inject(Injector& in) { (void)in; }
    virtual void Init() {}
    virtual void Run() {}
};

/// Hands a system what it asks for: `in(_gameData, _world, _filter)`.
class Injector {
public:
    template <class... Fields>
    void operator()(Fields&... fields) {
        (Bind(fields), ...);
    }

private:
    friend class Systems;
    Injector(World& world, const std::unordered_map<std::type_index, void*>& objects,
             const std::string& system)
        : _world(world), _objects(objects), _system(system) {}

    template <class T>
    void Bind(T*& field) {
        if constexpr (std::is_same_v<std::remove_const_t<T>, World>) {
            field = &_world;
        } else {
            field = static_cast<T*>(Find(typeid(T)));
        }
    }
    template <class T>
    void Bind(Ref<T>& field) {
        static_assert(std::is_base_of_v<Object, T>, "a Ref<T> field needs T to be an Object");
        field = Ref<T>(static_cast<T*>(Find(typeid(T))));
    }
    template <class IncList, class ExcList>
    void Bind(Filter<IncList, ExcList>& field) {
        field = Filter<IncList, ExcList>(_world);
    }
    template <class T>
    void Bind(T&) {
        static_assert(sizeof(T) == 0, "Inject fills pointer fields, Ref<T> fields and filters only");
    }

    /// The object injected as that type; stops with a message when there is none.
    void* Find(const std::type_info& type) const;

    World& _world;
    const std::unordered_map<std::type_index, void*>& _objects;
    const std::string& _system;
};

/// Systems in insertion order, sharing one world and the injected objects. Add systems and inject
/// objects, Init once, Run every frame, Destroy (or let it go) at the end.
class Systems {
public:
    explicit Systems(World& world) : _world(world) {}
    ~Systems() { Destroy(); }
    Systems(const Systems&) = delete;
    Systems& operator=(const Systems&) = delete;

    template <class T, class... Args>
    T& Add(Args&&... args) {
        static_assert(std::is_base_of_v<System, T>, "a system derives from ecs::System");
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        Add(std::move(system));
        return ref;
    }
    System& Add(std::unique_ptr<System> system);

    /// Makes `object` available to every system field of type `T*` (or `Ref<T>`), T being the
    /// static type of the argument. Injecting the same type again replaces the object.
    template <class T>
    Systems& Inject(T& object) {
        static_assert(!std::is_pointer_v<T>, "inject the object, not a pointer to it");
        RequireStage(Stage::Building, "Inject");
        _objects[typeid(T)] = const_cast<std::remove_const_t<T>*>(&object);
        return *this;
    }

    /// Fills every system's fields, then calls every Init in insertion order. Once only.
    void Init();
    /// Calls every Run in insertion order.
    void Run();
    /// Destroys the systems; the pipeline cannot be used any more. Safe to call twice.
    void Destroy();

    World& GetWorld() const { return _world; }
    int Count() const { return int(_systems.size()); }

private:
    enum class Stage { Building, Running, Destroyed };
    void RequireStage(Stage stage, const char* operation) const;

    World& _world;
    std::vector<std::unique_ptr<System>> _systems;
    std::vector<std::string> _names;
    std::unordered_map<std::type_index, void*> _objects;
    Stage _stage = Stage::Building;
};

}  // namespace engine::ecs
