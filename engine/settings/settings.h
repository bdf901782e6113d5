#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/settings/settings_store.h"

namespace engine {

/// The process-wide settings store the game reads and writes (player settings and progress).
///
/// The app opens it once at start-up with the data folder (`--data-dir`, else DefaultFolder()), saving
/// in the background, calls FlushIfDirty() at the end of every frame and Close() at exit. Tests open a store
/// of their own folder, or OpenInMemory(). Using the store before it is opened is a programmer error (an
/// assert; a build without asserts logs an error once and keeps the values in memory). Main thread only.
class Settings {
public:
    /// Opens (or reopens) the store in `folder`, creating the folder when missing. A store that was
    /// open is saved first.
    static void Open(const std::filesystem::path& folder,
                     SettingsStore::Saving saving = SettingsStore::Saving::InLine);
    /// Opens a store that is never written to disk.
    static void OpenInMemory();
    /// Saves what is not on the disk yet and closes the store.
    static void Close();
    static bool IsOpen();
    /// The open store.
    static SettingsStore& Store();

    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0) {
        return Store().GetInt(key, defaultValue);
    }
    static void SetInt(std::string_view key, int32_t value) { Store().SetInt(key, value); }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
        return Store().GetString(key, defaultValue);
    }
    static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    /// Writes at once; false when the disk refused (logged).
    static bool Save() { return Store().Save(); }
    /// Writes when something changed; a no-op when nothing did or no store is open.
    static bool FlushIfDirty();
    /// Returns once every change is on the disk (SettingsStore::FinishSaving); true when no store is open.
    static bool FinishSaving();

    /// The user's data folder: $XDG_DATA_HOME/spelldash, else ~/.local/share/spelldash (on Windows
    /// %APPDATA%\spelldash), else ./spelldash-data when the environment names no home.
    static std::filesystem::path DefaultFolder();
    /// DefaultFolder() for the given environment values (null or empty when unset).
    static std::filesystem::path DefaultFolderFor(const char* xdgDataHome, const char* home,
                                                  const char* appData);
};

}  // namespace engine
