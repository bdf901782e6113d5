#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "game/model/configuration.h"

namespace content {

/// Reads a parsed configuration: every field may be left out and then keeps its default; template
/// fields name registered templates; `Vocabulary` names a word list under `assetsDir`. Throws
/// LoadError naming `fileLabel` and the faulty field.
std::shared_ptr<game::Configuration> ParseConfiguration(const nlohmann::json& json,
                                                        const std::string& fileLabel,
                                                        const std::filesystem::path& assetsDir);

/// Reads assets/configuration.json (or another file). On a fault returns null and sets `error` to a
/// message naming the file and the field; never throws.
std::shared_ptr<game::Configuration> LoadConfigurationFile(const std::filesystem::path& path,
                                                           const std::string& fileLabel,
                                                           const std::filesystem::path& assetsDir,
                                                           std::string& error);

}  // namespace content
