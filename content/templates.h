#pragma once

namespace content {

/// Registers the game's templates with the engine's template registry, by the names the
/// configuration and level files use ("CameraContainer", "LoadingScreen", "UI", "Flag", "Gem", "CheckPoint",
/// ...). Names already registered are left as they are, so calling it again changes nothing.
void RegisterTemplates();

}  // namespace content
