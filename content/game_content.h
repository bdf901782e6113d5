#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "content/configuration_file.h"
#include "game/model/configuration.h"

namespace content {

/// Makes the game ready to run from the assets folder: registers the templates (with the skins of
/// skins.json), reads configuration.json, registers the boot scene and the level scenes, and asks for the
/// boot scene to load at the end of the current frame. On a fault in skins.json or the configuration returns
/// null with `error` naming the file and the field, and nothing is loaded.
std::shared_ptr<game::Configuration> StartGame(const std::filesystem::path& assetsDir, std::string& error);

/// The files StartGame spends its time on, read ahead: configuration.json and the word list it names.
/// Touches nothing of the engine, so it may run on a worker thread while the window opens.
ConfigurationReadAhead ReadGameAhead(const std::filesystem::path& assetsDir);

/// StartGame taking configuration.json from what ReadGameAhead read (when it read `assetsDir`): the same
/// result, the same errors and the same lines logged, in the same order.
std::shared_ptr<game::Configuration> StartGame(const std::filesystem::path& assetsDir, std::string& error,
                                               ConfigurationReadAhead& ahead);

}  // namespace content
