#pragma once

#include <filesystem>

namespace content {

/// Registers the game's templates with the engine's template registry, by the names the
/// configuration and level files use ("CameraContainer", "LoadingScreen", "UI", "Flag", "Gem", "CheckPoint",
/// ...). The character skins are read from `assetsDir`/skins.json (the game's own assets folder when it
/// is empty). Names already registered are left as they are, so calling it again changes nothing.
/// Throws LoadError naming skins.json and the faulty field when that file cannot be read.
void RegisterTemplates(const std::filesystem::path& assetsDir = {});

}  // namespace content
