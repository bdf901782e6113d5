#pragma once

#include <filesystem>
#include <memory>

#include "content/level_file.h"
#include "game/model/configuration.h"

namespace game {
class Game;
}

namespace content {

/// Builds a checked level into the active scene: the Game host with its SceneData, the routes with
/// their splines and checkpoints, the cameras, the road, the gems and the decorations. Template names
/// must be registered (ParseLevel checked them against the registry). The door pictures are read from
/// `assetsDir` (the game's own assets folder when it is empty).
game::Game& BuildLevel(const LevelDescription& level, std::shared_ptr<game::Configuration> configuration,
                       const std::filesystem::path& assetsDir = {});

/// Registers the boot scene ("Boot") and one scene per name in `configuration.Levels`, each read
/// from `assetsDir`/levels/NAME.json when it is loaded. A level file with a fault is reported in the
/// log with the file and the field, and the scene stays empty.
void RegisterScenes(std::shared_ptr<game::Configuration> configuration,
                    const std::filesystem::path& assetsDir);

}  // namespace content
