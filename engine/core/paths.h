#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Where the game's read-only files live. Looked up once: the SPELLDASH_ASSETS variable, then
/// `assets/` beside the executable or one or two folders above it (build trees), then `assets/` in the
/// working folder.
const std::string& AssetsDir();
/// Overrides the lookup (tests, tools).
void SetAssetsDir(std::string dir);
/// Forgets the override and the folder found: the next AssetsDir() looks again.
void ResetAssetsDir();
/// `AssetsDir()/relative`.
std::string AssetPath(std::string_view relative);

}  // namespace engine
