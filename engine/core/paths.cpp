/*
 * Resolves the assets folder on first use and keeps it in one static optional, which holds an
 * explicit setting and a search result alike, so AssetPath builds on whichever was stored last.
 */
#include "engine/core/paths.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

#include <SDL.h>

namespace engine {

namespace {

std::optional<std::string>& Override() {
    static std::optional<std::string> dir;
    return dir;
}

std::string FindAssets() {
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("SPELLDASH_ASSETS"); env != nullptr && *env != '\0') {
        return env;
    }
    if (char* base = SDL_GetBasePath(); base != nullptr) {
        fs::path dir(base);
        SDL_free(base);
        for (int up = 0; up < 3; ++up) {
            std::error_code ec;
            if (fs::is_directory(dir / "assets" / "fonts", ec)) {
                return (dir / "assets").string();
            }
            // The base path ends in a separator, so the first parent_path only strips it and the
            // second climbs: /a/b/ becomes /a/b, then /a, and the empty part restores /a/.
            dir = dir.parent_path().parent_path() / "";
        }
    }
    return "assets";
}

}  // namespace

const std::string& AssetsDir() {
    if (!Override()) {
        Override() = FindAssets();
    }
    return *Override();
}

void SetAssetsDir(std::string dir) {
    Override() = std::move(dir);
}

void ResetAssetsDir() {
    Override().reset();
}

std::string AssetPath(std::string_view relative) {
    std::string path = AssetsDir();
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path += relative;
    return path;
}

}  // namespace engine
