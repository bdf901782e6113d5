#include "content/game_content.h"

#include "content/configuration_file.h"
#include "content/json_reader.h"
#include "content/level_scene.h"
#include "content/templates.h"
#include "engine/scene/scene.h"

namespace content {

std::shared_ptr<game::Configuration> StartGame(const std::filesystem::path& assetsDir, std::string& error) {
    try {
        RegisterTemplates(assetsDir);
    } catch (const LoadError& e) {
        error = e.what();
        return nullptr;
    }
    auto configuration =
        LoadConfigurationFile(assetsDir / "configuration.json", "configuration.json", assetsDir, error);
    if (!configuration) {
        return nullptr;
    }
    RegisterScenes(configuration, assetsDir);
    engine::SceneManager::LoadScene("Boot");
    return configuration;
}

}  // namespace content
