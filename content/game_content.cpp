#include "content/game_content.h"

#include "content/configuration_file.h"
#include "content/json_reader.h"
#include "content/level_scene.h"
#include "content/templates.h"
#include "engine/scene/scene.h"

namespace content {

namespace {

constexpr const char* ConfigurationFile = "configuration.json";

std::shared_ptr<game::Configuration> Start(const std::filesystem::path& assetsDir, std::string& error,
                                           ConfigurationReadAhead* ahead) {
    try {
        RegisterTemplates(assetsDir);
    } catch (const LoadError& e) {
        error = e.what();
        return nullptr;
    }
    // The configuration names templates, so it is read after they are registered.
    auto configuration =
        ahead != nullptr && ahead->AssetsDir == assetsDir
            ? LoadConfigurationFile(*ahead, error)
            : LoadConfigurationFile(assetsDir / ConfigurationFile, ConfigurationFile, assetsDir, error);
    if (!configuration) {
        return nullptr;
    }
    RegisterScenes(configuration, assetsDir);
    engine::SceneManager::LoadScene("Boot");
    // Built now rather than at the end of the first frame, so that the first frame already shows the
    // loading overlay instead of an empty window.
    engine::SceneManager::EndOfFrame();
    return configuration;
}

}  // namespace

std::shared_ptr<game::Configuration> StartGame(const std::filesystem::path& assetsDir, std::string& error) {
    return Start(assetsDir, error, nullptr);
}

ConfigurationReadAhead ReadGameAhead(const std::filesystem::path& assetsDir) {
    return ReadConfigurationAhead(assetsDir / ConfigurationFile, ConfigurationFile, assetsDir);
}

std::shared_ptr<game::Configuration> StartGame(const std::filesystem::path& assetsDir, std::string& error,
                                               ConfigurationReadAhead& ahead) {
    return Start(assetsDir, error, &ahead);
}

}  // namespace content
