#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/settings/settings_format.h"

namespace engine {

/// A persistent key-value store of 32-bit integers and texts, kept in one file of a data folder.
///
/// Crash safety: a save writes `settings.dat.tmp` beside the file, flushes it to the disk, moves the
/// previous good file to `settings.dat.bak` and renames the new one into place, so at every instant
/// a complete copy of the last saved values exists. Loading takes the file, else a complete temporary
/// file left by a save that was cut off, else the backup, else nothing (defaults). A damaged file is
/// reported with Log::Error and renamed aside to `settings.dat.corrupt-<time>`; the game always starts.
/// A save that fails (read-only folder, full disk) is logged and leaves the files as they were.
///
/// Changes only mark the store dirty; FlushIfDirty() (the frame loop calls it at the end of every
/// frame and at exit) writes them. Main thread only.
class SettingsStore {
public:
    static constexpr std::string_view FileName = "settings.dat";

    /// A store that lives in memory only and never touches the disk (tests, tools).
    SettingsStore();
    /// Opens the store in `folder`, creating the folder when missing, and loads it.
    explicit SettingsStore(std::filesystem::path folder);

    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    /// The stored integer, or `defaultValue` when the key is missing or holds a text.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    void SetInt(std::string_view key, int32_t value);
    /// The stored text, or `defaultValue` when the key is missing or holds an integer.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Writes the values now. False (and a log line) when the disk refused; the old file stays intact.
    bool Save();
    /// Saves when something changed since the last successful save. After a failed save it waits a
    /// moment before trying again, so a full disk does not cost a write and a log line every frame.
    bool FlushIfDirty();
    /// Reads the folder again, dropping unsaved changes.
    void Load();

    bool IsDirty() const { return _dirty; }
    /// False for a memory-only store.
    bool IsPersistent() const { return !_folder.empty(); }
    const std::filesystem::path& Folder() const { return _folder; }
    /// The settings file (empty for a memory-only store).
    std::filesystem::path File() const;
    const SettingsValues& Values() const { return _values; }

private:
    enum class LoadOutcome { Missing, Loaded, Damaged };
    LoadOutcome TryLoad(const std::filesystem::path& file, bool isTemporary);
    void KeepAside(const std::filesystem::path& file);
    void MarkDirty();

    std::filesystem::path _folder;
    SettingsValues _values;
    bool _dirty = false;
    // Whether the file on disk is known to hold a complete save, which may then become the backup.
    bool _fileIsGood = false;
    std::chrono::steady_clock::time_point _retryAfter{};
};

}  // namespace engine
