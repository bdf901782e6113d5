#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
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
/// frame and at exit) writes them. A store saving in the background takes the values at the flush and
/// leaves the write, its syncs to the disk and the renames to a thread of its own, so a frame never
/// waits for the disk; the files go through the same steps in the same order. Main thread only.
class SettingsStore {
public:
    static constexpr std::string_view FileName = "settings.dat";

    enum class Saving {
        /// Every flush writes before it returns.
        InLine,
        /// Flushes hand the values to the store's writer thread (in line where there are no threads).
        InBackground,
    };

    /// A store that lives in memory only and never touches the disk (tests, tools).
    SettingsStore();
    /// Opens the store in `folder`, creating the folder when missing, and loads it.
    explicit SettingsStore(std::filesystem::path folder, Saving saving = Saving::InLine);
    /// Waits for a save under way in the background.
    ~SettingsStore();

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

    /// Writes the values now, after any save under way in the background. False (and a log line) when
    /// the disk refused; the old file stays intact.
    bool Save();
    /// Saves when something changed since the last successful save. After a failed save it waits a
    /// moment before trying again, so a full disk does not cost a write and a log line every frame.
    /// In the background, true means handed to the writer; a failure is logged, and the values are
    /// dirty again, at a later flush.
    bool FlushIfDirty();
    /// Waits until every change is on the disk, saving in line what is not: true when all of it is.
    bool FinishSaving();
    /// Reads the folder again, dropping unsaved changes (a save under way completes first).
    void Load();

    /// Whether there are changes not yet saved, nor handed to the background writer.
    bool IsDirty() const { return _dirty; }
    /// False for a memory-only store.
    bool IsPersistent() const { return !_folder.empty(); }
    const std::filesystem::path& Folder() const { return _folder; }
    /// The settings file (empty for a memory-only store).
    std::filesystem::path File() const;
    const SettingsValues& Values() const { return _values; }

private:
    struct Writer;
    struct WriteOutcome {
        std::string Error;    // empty when the save completed
        std::string Warning;  // something short of a failure, for the log
    };
    // The steps of a save on the disk, with no logging: on the main thread or on the writer's.
    WriteOutcome WriteToDisk(const std::string& bytes);
    // Logs how a save went; a failure of the newest values makes them dirty and waits a moment.
    bool Report(const WriteOutcome& outcome, bool newest);
    // Reports the background saves that have completed; with `wait`, after the writer is idle.
    void CollectBackgroundSaves(bool wait);
    // The writer thread's loop: the newest values handed over, one save at a time, until stopped.
    void RunWriter(Writer& writer);

    enum class LoadOutcome { Missing, Loaded, Damaged };
    LoadOutcome TryLoad(const std::filesystem::path& file, bool isTemporary);
    void KeepAside(const std::filesystem::path& file);
    void MarkDirty();

    std::filesystem::path _folder;
    SettingsValues _values;
    bool _dirty = false;
    // Whether the file on disk is known to hold a complete save, which may then become the backup.
    // The writer's while it saves; the main thread touches it only when the writer is idle.
    bool _fileIsGood = false;
    std::chrono::steady_clock::time_point _retryAfter{};
    bool _inBackground = false;
    std::unique_ptr<Writer> _writer;  // started at the first save handed over
};

}  // namespace engine
