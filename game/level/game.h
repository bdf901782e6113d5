#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/ecs/systems.h"
#include "engine/ecs/world.h"
#include "engine/scene/behaviour.h"
#include "game/model/configuration.h"
#include "game/model/game_data.h"
#include "game/model/scene_data.h"

namespace game {

/// One system of the level's pipeline: its name and how to add it; `Add` is null while the system
/// is not built yet, and the pipeline then runs without it.
struct PipelineEntry {
    std::string_view Name;
    void (*Add)(engine::ecs::Systems& systems);
};

/// The level's systems in run order (which is behaviour: an event raised by a later system is handled
/// by an earlier one in the next frame).
const std::vector<PipelineEntry>& Pipeline();

/// The level's host: owns the level's world and its system pipeline. Builds them when the level scene
/// starts, runs the pipeline once per frame, and tears them down when the scene goes away.
class Game : public engine::Behaviour {
public:
    /// Authored in the level scene.
    std::shared_ptr<game::SceneData> SceneData;
    /// Replaced by a fresh one when the scene starts.
    std::shared_ptr<game::GameData> GameData;
    std::shared_ptr<game::Configuration> Configuration;

    /// Running: the world and the pipeline exist.
    bool IsRunning() const { return _systems != nullptr; }
    engine::ecs::World* World() const { return _world.get(); }
    /// Names of the systems in the pipeline, in run order.
    const std::vector<std::string_view>& SystemNames() const { return _systemNames; }

    /// Clears the object pool; then, when the pipeline exists, destroys it and the world. Runs when the
    /// host is destroyed; a second call only clears the pool again.
    void TearDown();

    /// The author's edit hook (the road renderer check): when SceneData has no road renderer, takes the
    /// one of the scene's SplineMultiplePathGenerator, or logs an error when the scene has none.
    void OnValidate();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::unique_ptr<engine::ecs::World> _world;
    std::unique_ptr<engine::ecs::Systems> _systems;
    std::vector<std::string_view> _systemNames;
    long _startFrame = -1;
    bool _loadingHidden = false;
};

}  // namespace game
