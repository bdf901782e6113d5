/*
 * Takes a set of systems through three stages: building, where they and the objects they need are
 * gathered; running, entered by Init; and destroyed. Add, Init and Run check the stage first, and
 * a call in the wrong one ends the program. Destroy can be called at any stage.
 */
#include "engine/ecs/systems.h"

#include <fmt/format.h>

namespace engine::ecs {

void* Injector::Find(const std::type_info& type) const {
    // Matches the exact type only: an object injected as a derived class is not found through its
    // base. This keeps the caller's cast from void* right.
    auto it = _objects.find(type);
    if (it == _objects.end()) {
        detail::Fail(fmt::format("{} asks for {}, but nothing of that type was injected into its pipeline",
                                 _system, detail::Demangle(type.name())));
    }
    return it->second;
}

System& Systems::Add(std::unique_ptr<System> system) {
    RequireStage(Stage::Building, "Add");
    if (!system) {
        detail::Fail("Systems::Add given a null system");
    }
    const System& ref = *system;
    _names.push_back(detail::Demangle(typeid(ref).name()));
    _systems.push_back(std::move(system));
    return *_systems.back();
}

void Systems::Init() {
    RequireStage(Stage::Building, "Init");
    // Every system is filled before any Init runs: an Init may raise entities that another
    // system's filter must already see.
    for (size_t i = 0; i < _systems.size(); ++i) {
        Injector injector(_world, _objects, _names[i]);
        _systems[i]->Inject(injector);
    }
    // Switched before the first Init, so a system that calls Add from its Init is stopped rather
    // than growing _systems under this loop.
    _stage = Stage::Running;
    for (auto& system : _systems) {
        system->Init();
    }
}

void Systems::Run() {
    RequireStage(Stage::Running, "Run");
    for (auto& system : _systems) {
        system->Run();
    }
}

void Systems::Destroy() {
    // Last added first, like members of a class.
    while (!_systems.empty()) {
        _systems.pop_back();
    }
    _names.clear();
    _objects.clear();
    _stage = Stage::Destroyed;
}

void Systems::RequireStage(Stage stage, const char* operation) const {
    if (_stage == stage) {
        return;
    }
    const char* now = _stage == Stage::Building  ? "before Init"
                      : _stage == Stage::Running ? "after Init"
                                                 : "after Destroy";
    detail::Fail(fmt::format("Systems::{} called {}", operation, now));
}

}  // namespace engine::ecs
