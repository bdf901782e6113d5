#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game {

/// The game's state as one JSON object, for the headless harness and the scenario tests. Each
/// section is written by a named writer; a part of the game that wants its own section registers a
/// writer once (`StateDump::AddSection("Analytics", [] { ... })`). Keys use the game's names; enums
/// are written by name, colors as [r, g, b, a], scene objects by name and entities by id.
class StateDump {
public:
    using Writer = std::function<nlohmann::json()>;

    /// Adds a section at the end, or replaces the writer of a section of that name in place.
    static void AddSection(std::string name, Writer writer);
    /// Every section, in the order they were added.
    static nlohmann::ordered_json Write();
    /// Writes the dump to `path` (pretty-printed). On failure returns false with `error` naming the file.
    static bool WriteFile(const std::filesystem::path& path, std::string& error);

    /// Of the log lines that are not errors or exceptions, the Log section holds the latest this many.
    static constexpr size_t LogTail = 2000;
    /// Adds the game core's sections: Frame, Time, Scene, GameData, Entities, Runners, Registry, UI, Log.
    /// Also names the core components for the entity dump. Safe to call again.
    static void AddCoreSections();
    /// Forgets every section (a fresh process has none).
    static void ClearSections();
};

}  // namespace game
