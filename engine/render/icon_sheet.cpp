/*
 * Builds a list of named icon sprites from a folder of PNG files and answers lookups by index or
 * by name. Load settles the order first, the requested names and then the sorted extras, and gives
 * each name one slot: a sprite over its file, or a tinted disc when the file is missing or cannot
 * be loaded. Textures on both paths are deferred, so building a sheet produces no pixels. A lookup
 * by name resolves to an index, and an index out of range ends at the fallback sprite, so callers
 * need no null check.
 */
#include "engine/render/icon_sheet.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/render/shapes.h"

namespace engine {

namespace {

/// The fallback discs of one sheet, one texture per tint: most missing icons share the plain one.
using FallbackTextures = std::vector<std::pair<glm::vec4, std::shared_ptr<Texture>>>;

/// A flat disc tinted per icon, so that missing icons still read as "an icon here".
std::shared_ptr<Sprite> FallbackFor(std::string_view name, FallbackTextures& made) {
    glm::vec4 color(0.92f, 0.94f, 0.98f, 1.0f);
    if (name == "money") {
        color = {1.0f, 0.78f, 0.18f, 1.0f};
    } else if (name == "video") {
        color = {0.35f, 0.8f, 0.35f, 1.0f};
    } else if (name == "lock") {
        color = {0.55f, 0.58f, 0.66f, 1.0f};
    }
    // Exact float comparison is enough here, since equal tints come from the same literals: "star"
    // and "gem" both get the plain color and share one texture.
    auto found = std::find_if(made.begin(), made.end(), [&](const auto& m) { return m.first == color; });
    if (found == made.end()) {
        // Drawn only when something shows the missing icon: most runs never do.
        auto texture = Texture::Deferred(Shapes::DiscSize, Shapes::DiscSize, TextureFormat::Rgba8, [color] {
            std::vector<uint8_t> px = Shapes::DiscPixels();
            for (size_t i = 0; i < px.size(); i += 4) {
                // The cast truncates, so 0.78 becomes 198 of 255; alpha is left as the disc shape
                // gave it.
                px[i] = static_cast<uint8_t>(color.r * 255.0f);
                px[i + 1] = static_cast<uint8_t>(color.g * 255.0f);
                px[i + 2] = static_cast<uint8_t>(color.b * 255.0f);
            }
            return px;
        });
        made.emplace_back(color, std::move(texture));
        // emplace_back may have moved the storage, so the old iterator is taken again.
        found = made.end() - 1;
    }
    return Sprite::FromTexture(found->second, std::string(name));
}

}  // namespace

const std::vector<std::string>& IconSheet::StandardNames() {
    static const std::vector<std::string> names = {"money",     "video", "lock",  "settings", "sound_on",
                                                   "sound_off", "gem",   "star",  "back",     "keyboard",
                                                   "circle",    "check", "close", "play"};
    return names;
}

std::shared_ptr<IconSheet> IconSheet::Load(const std::string& folder, const std::vector<std::string>& names) {
    namespace fs = std::filesystem;
    auto sheet = std::make_shared<IconSheet>();
    FallbackTextures fallbacks;
    sheet->_fallback = FallbackFor("", fallbacks);
    std::vector<std::string> all = names;
    std::error_code ec;
    std::vector<std::string> extra;
    // With ec given, a folder that cannot be opened yields an empty range instead of an exception,
    // so only the requested names remain.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() == ".png") {
            std::string stem = entry.path().stem().string();
            if (std::find(all.begin(), all.end(), stem) == all.end()) {
                extra.push_back(stem);
            }
        }
    }
    // Directory order is unspecified; sorting keeps the indices of the extras the same from run to
    // run.
    std::sort(extra.begin(), extra.end());
    all.insert(all.end(), extra.begin(), extra.end());

    std::string missing;
    for (const auto& name : all) {
        const std::string path = (fs::path(folder) / (name + ".png")).string();
        std::string error;
        std::shared_ptr<Texture> texture;
        if (fs::exists(path, ec)) {
            // Decoded when first drawn: a race shows only a few of the icons.
            texture = Texture::LoadDeferred(path, &error);
            if (!texture) {
                Log::Warning(error);
            }
        }
        if (texture) {
            // _sprites and _loaded grow together in both branches, so one index serves both.
            sheet->_sprites.push_back(Sprite::FromTexture(texture, name));
            sheet->_loaded.push_back(true);
        } else {
            sheet->_sprites.push_back(FallbackFor(name, fallbacks));
            sheet->_loaded.push_back(false);
            missing += (missing.empty() ? "" : ", ") + name;
        }
    }
    if (!missing.empty()) {
        Log::Info("ui icons drawn as plain shapes (no " + folder + "/NAME.png): " + missing);
    }
    return sheet;
}

IconSheet& IconSheet::Default() {
    static std::shared_ptr<IconSheet> sheet = Load(AssetPath("ui"));
    return *sheet;
}

// Linear search; with duplicate names the lowest index wins.
int IconSheet::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < _sprites.size(); ++i) {
        if (_sprites[i]->Name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const std::shared_ptr<Sprite>& IconSheet::Get(int index) const {
    if (index < 0 || index >= Count()) {
        return _fallback;
    }
    return _sprites[static_cast<size_t>(index)];
}

const std::shared_ptr<Sprite>& IconSheet::Get(std::string_view name) const {
    // An unknown name arrives as -1, which the range check turns into the fallback.
    return Get(IndexOf(name));
}

bool IconSheet::IsLoaded(int index) const {
    return index >= 0 && index < Count() && _loaded[static_cast<size_t>(index)];
}

}  // namespace engine
