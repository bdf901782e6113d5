/*
 * Keeps settings in a map in memory and saves them as one file, with a ".tmp" file as the step
 * before it and a ".bak" file behind it. Setters change _values and set _dirty; FlushIfDirty then
 * saves in line or hands serialized bytes to a Writer thread, started on first need. Outcomes wait
 * in Done until CollectBackgroundSaves passes them to Report on the calling thread, which sets
 * _dirty again when the newest save failed. Load tries the file, the temporary file and the backup
 * in turn, relying on the order of steps in WriteToDisk.
 */
#include "engine/settings/settings_store.h"

#include <cerrno>
#include <condition_variable>
#include <ctime>
#include <fstream>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/threads.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace fs = std::filesystem;

namespace engine {

namespace {

// No settings file is anywhere near this big; anything larger is damage, not data.
constexpr uintmax_t MaxFileBytes = 16u * 1024u * 1024u;
// After a failed save, FlushIfDirty waits this long before trying again.
constexpr std::chrono::seconds RetryDelay{2};

std::string ErrnoText() {
    return std::error_code(errno, std::generic_category()).message();
}

// Appends to the file name without a separator: "a/x.dat" and ".tmp" give "a/x.dat.tmp". The
// result stays in the same folder, so the renames in WriteToDisk never cross folders.
fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += std::string(suffix);
    return result;
}

// Writes the bytes and makes sure they are on the disk before returning. Returns what went wrong, or
// an empty text.
std::string WriteFileDurably(const fs::path& path, std::string_view bytes) {
#ifndef _WIN32
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return ErrnoText();
    }
    size_t written = 0;
    while (written < bytes.size()) {
        // write() may accept fewer bytes than asked, so the loop continues from what was taken.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Read errno before close(), which may change it.
            std::string reason = ErrnoText();
            ::close(fd);
            return reason;
        }
        written += static_cast<size_t>(n);
    }
    // write() may leave the bytes in the system's cache. Without this sync, the rename in
    // WriteToDisk could become lasting before the contents do.
    if (::fsync(fd) != 0) {
        std::string reason = ErrnoText();
        ::close(fd);
        return reason;
    }
    if (::close(fd) != 0) {
        return ErrnoText();
    }
    return {};
#else
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
        return "the write failed";
    }
    out.close();
    return out ? std::string() : std::string("closing the file failed");
#endif
}

// Makes a rename in the folder itself durable. Best effort: not every platform can sync a folder.
void SyncFolder(const fs::path& folder) {
#ifdef __EMSCRIPTEN__
    // The page's files live in memory; the page copies them to the browser's lasting storage.
    (void)folder;
    EM_ASM({
        if (typeof Module.spelldashPersist == 'function')
            Module.spelldashPersist();
    });
#elif !defined(_WIN32)
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    (void)folder;
#endif
}

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
#ifndef _WIN32
    gmtime_r(&now, &utc);
#else
    gmtime_s(&utc, &now);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

}  // namespace

// Shared by the calling thread and the writer thread; Mutex guards Pending, Handed, Busy, Stop and
// Done. Changed works in both directions: it wakes the writer for new bytes or Stop, and wakes
// CollectBackgroundSaves when a save is finished.
struct SettingsStore::Writer {
    std::mutex Mutex;
    std::condition_variable Changed;
    std::optional<std::string> Pending;  // the newest values handed over, not yet taken up
    uint64_t Handed = 0;                 // saves handed over so far: the newest one's number
    // Set while bytes taken out of Pending are being written. Only an empty Pending together with
    // a false Busy means that nothing handed over is still on its way.
    bool Busy = false;
    bool Stop = false;
    std::vector<std::pair<uint64_t, WriteOutcome>> Done;  // completed, not yet reported
    std::thread Thread;
};

SettingsStore::SettingsStore() = default;

SettingsStore::SettingsStore(fs::path folder, Saving saving) : _folder(std::move(folder)) {
    if (_folder.empty()) {
        _folder = ".";
    }
    _inBackground = ThreadsAvailable && saving == Saving::InBackground;
    Load();
}

// Stops the writer thread, if one was started, and logs its last outcomes. Changes that were never
// handed over are not written here; Settings::Close calls FinishSaving first for that reason.
SettingsStore::~SettingsStore() {
    if (!_writer) {
        return;
    }
    {
        std::lock_guard lock(_writer->Mutex);
        _writer->Stop = true;
    }
    _writer->Changed.notify_all();
    // The writer saves what was handed to it before it stops.
    _writer->Thread.join();
    CollectBackgroundSaves(false);
}

fs::path SettingsStore::File() const {
    return IsPersistent() ? _folder / FileName : fs::path();
}

int32_t SettingsStore::GetInt(std::string_view key, int32_t defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) {
        return defaultValue;
    }
    const int32_t* value = std::get_if<int32_t>(&it->second);
    return value ? *value : defaultValue;
}

void SettingsStore::SetInt(std::string_view key, int32_t value) {
    auto it = _values.find(key);
    // Values of different kinds compare unequal, so a text "5" under this key is replaced by the
    // integer 5, while setting the same integer again causes no save.
    if (it != _values.end() && it->second == SettingValue(value)) {
        return;
    }
    if (it == _values.end()) {
        _values.emplace(std::string(key), value);
    } else {
        it->second = value;
    }
    MarkDirty();
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) {
        return std::string(defaultValue);
    }
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string(defaultValue);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    auto it = _values.find(key);
    if (it != _values.end()) {
        const std::string* old = std::get_if<std::string>(&it->second);
        if (old != nullptr && *old == value) {
            return;
        }
        it->second = std::string(value);
    } else {
        _values.emplace(std::string(key), std::string(value));
    }
    MarkDirty();
}

bool SettingsStore::HasKey(std::string_view key) const {
    return _values.find(key) != _values.end();
}

void SettingsStore::DeleteKey(std::string_view key) {
    auto it = _values.find(key);
    if (it != _values.end()) {
        _values.erase(it);
        MarkDirty();
    }
}

void SettingsStore::DeleteAll() {
    if (!_values.empty()) {
        _values.clear();
        MarkDirty();
    }
}

void SettingsStore::MarkDirty() {
    _dirty = true;
}

// Collects finished saves first, because a failed one may set _dirty again and start the retry
// delay tested below. With a writer, true means that the bytes were handed over, not that they are
// on the disk; a failure shows up at a later collection.
bool SettingsStore::FlushIfDirty() {
    CollectBackgroundSaves(false);
    if (!_dirty) {
        return true;
    }
    if (std::chrono::steady_clock::now() < _retryAfter) {
        return false;
    }
    if (!_inBackground || !IsPersistent()) {
        return Save();
    }
    if (!_writer) {
        auto writer = std::make_unique<Writer>();
        try {
            // The thread keeps a reference to the Writer. Moving the unique_ptr into _writer does
            // not move the object, so the reference stays valid, and if the thread cannot start,
            // _writer is still null.
            writer->Thread = std::thread([this, &state = *writer] { RunWriter(state); });
        } catch (const std::system_error& e) {
            Log::Warning(
                fmt::format("Settings: no thread to save in the background ({}); saving in line", e.what()));
            _inBackground = false;
            return Save();
        }
        _writer = std::move(writer);
    }
    // Serializing on the calling thread gives the writer its own bytes, so later changes to
    // _values need no lock.
    std::string bytes = SerializeSettings(_values);
    {
        std::lock_guard lock(_writer->Mutex);
        // Values handed over before and not yet taken up are older than these: they go unwritten.
        _writer->Pending = std::move(bytes);
        ++_writer->Handed;
    }
    _writer->Changed.notify_all();
    _dirty = false;
    return true;
}

bool SettingsStore::FinishSaving() {
    // Waiting comes first: a failed background save sets _dirty again, and Save then makes one
    // more attempt in line.
    CollectBackgroundSaves(true);
    return !_dirty || Save();
}

void SettingsStore::RunWriter(Writer& writer) {
    std::unique_lock lock(writer.Mutex);
    for (;;) {
        writer.Changed.wait(lock, [&] { return writer.Pending || writer.Stop; });
        if (!writer.Pending) {
            return;
        }
        const std::string bytes = std::move(*writer.Pending);
        writer.Pending.reset();
        // Read under the same lock as Pending, so the number belongs to exactly these bytes. If
        // saves 1 and 2 arrive before the thread wakes, it takes only the bytes of 2, with number
        // 2.
        const uint64_t number = writer.Handed;
        writer.Busy = true;
        // The disk write runs unlocked, so FlushIfDirty can hand over newer bytes meanwhile
        // without waiting for it.
        lock.unlock();
        WriteOutcome outcome = WriteToDisk(bytes);
        lock.lock();
        writer.Busy = false;
        writer.Done.emplace_back(number, std::move(outcome));
        writer.Changed.notify_all();
    }
}

bool SettingsStore::Save() {
    if (!IsPersistent()) {
        _dirty = false;
        return true;
    }
    // The writer thread uses the same temporary file and _fileIsGood, so it must be idle before
    // WriteToDisk runs here. Waiting also keeps older bytes from replacing these.
    CollectBackgroundSaves(true);
    const bool saved = Report(WriteToDisk(SerializeSettings(_values)), true);
    if (saved) {
        _dirty = false;
    }
    return saved;
}

void SettingsStore::CollectBackgroundSaves(bool wait) {
    if (!_writer) {
        return;
    }
    std::vector<std::pair<uint64_t, WriteOutcome>> done;
    uint64_t newest = 0;
    {
        std::unique_lock lock(_writer->Mutex);
        if (wait) {
            _writer->Changed.wait(lock, [&] { return !_writer->Pending && !_writer->Busy; });
        }
        done.swap(_writer->Done);
        newest = _writer->Handed;
    }
    for (const auto& [number, outcome] : done) {
        // If save 1 failed but save 2 has been handed over since, the failure of 1 is only logged:
        // 2 carries the newer state, and its own outcome decides about _dirty.
        Report(outcome, number == newest);
    }
}

bool SettingsStore::Report(const WriteOutcome& outcome, bool newest) {
    if (!outcome.Warning.empty()) {
        Log::Warning(outcome.Warning);
    }
    if (!outcome.Error.empty()) {
        Log::Error(fmt::format("Settings: could not save {}: {}. The last saved settings are kept.",
                               File().string(), outcome.Error));
        if (newest) {
            _dirty = true;
            _retryAfter = std::chrono::steady_clock::now() + RetryDelay;
        }
        return false;
    }
    if (newest) {
        _retryAfter = {};
    }
    return true;
}

// Writes a complete temporary file, moves a good current file to the backup name, then renames the
// temporary one into place. If the process stops between the two renames, the temporary file and
// the backup are both there for Load to find. It may run on the writer thread, so messages go into
// the outcome, and Report does the logging and updates _dirty.
SettingsStore::WriteOutcome SettingsStore::WriteToDisk(const std::string& bytes) {
    const fs::path file = File();
    const fs::path temporary = WithSuffix(file, ".tmp");
    const fs::path backup = WithSuffix(file, ".bak");
    WriteOutcome outcome;
    auto fail = [&](std::string why) {
        std::error_code ignored;
        if (fs::is_regular_file(temporary, ignored)) {
            fs::remove(temporary, ignored);
        }
        outcome.Error = std::move(why);
        return outcome;
    };

    std::error_code ec;
    fs::create_directories(_folder, ec);
    if (ec) {
        return fail(fmt::format("the folder {} cannot be created ({})", _folder.string(), ec.message()));
    }
    const std::string reason = WriteFileDurably(temporary, bytes);
    if (!reason.empty()) {
        return fail(fmt::format("writing {} failed ({})", temporary.string(), reason));
    }

    // The file being replaced becomes the backup, but only when it is known to be a complete save:
    // a damaged or foreign file must never push out a good backup.
    bool movedToBackup = false;
    if (_fileIsGood && fs::exists(file, ec)) {
        fs::rename(file, backup, ec);
        // Failing to keep a backup does not stop the save; the rename below then replaces the old
        // file directly.
        if (ec) {
            outcome.Warning =
                fmt::format("Settings: could not keep {} as the backup ({})", file.string(), ec.message());
        } else {
            movedToBackup = true;
        }
    }
    fs::rename(temporary, file, ec);
    if (ec) {
        const std::string why = ec.message();
        if (movedToBackup) {
            std::error_code ignored;
            // Gives the previous save its real name back, since the new one did not get there.
            fs::rename(backup, file, ignored);
        }
        return fail(fmt::format("renaming {} into place failed ({})", temporary.string(), why));
    }
    SyncFolder(_folder);
    _fileIsGood = true;
    return outcome;
}

void SettingsStore::KeepAside(const fs::path& file) {
    const std::string stamp = TimeStamp();
    fs::path aside = WithSuffix(file, ".corrupt-" + stamp);
    std::error_code ec;
    // The stamp counts whole seconds, so another damaged file within the same second gets "-2" at
    // its end, the next one "-3", and so on.
    for (int n = 2; fs::exists(aside, ec) && n < 1000; ++n) {
        aside = WithSuffix(file, fmt::format(".corrupt-{}-{}", stamp, n));
    }
    fs::rename(file, aside, ec);
    if (ec) {
        Log::Error(fmt::format("Settings: could not move the damaged {} aside ({}); it will be overwritten",
                               file.string(), ec.message()));
    } else {
        Log::Error(fmt::format("Settings: the damaged file is kept as {}", aside.string()));
    }
}

// Reads one candidate and replaces _values only when all of it parses. The first difficulty found
// is stored in problem, which skips the parsing and leads to the Damaged branch.
SettingsStore::LoadOutcome SettingsStore::TryLoad(const fs::path& file, bool isTemporary) {
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        return LoadOutcome::Missing;
    }
    std::string problem;
    std::string bytes;
    const uintmax_t size = fs::is_regular_file(file, ec) ? fs::file_size(file, ec) : 0;
    if (!fs::is_regular_file(file, ec)) {
        problem = "it is not a regular file";
    } else if (ec) {
        problem = fmt::format("it cannot be read ({})", ec.message());
    } else if (size > MaxFileBytes) {
        problem = fmt::format("it is {} bytes long, far more than a settings file can be", size);
    } else {
        std::ifstream in(file, std::ios::binary);
        bytes.resize(static_cast<size_t>(size));
        if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(size))) {
            problem = fmt::format("it cannot be read ({})", ErrnoText());
        }
    }
    SettingsParseResult parsed;
    if (problem.empty()) {
        parsed = ParseSettings(bytes);
        if (!parsed.Ok()) {
            problem = parsed.Error;
        }
    }
    if (!problem.empty()) {
        if (isTemporary) {
            // A save cut off half way leaves exactly this; the real file or the backup still holds
            // the last complete save.
            Log::Warning(fmt::format("Settings: discarding {} left by an interrupted save: {}", file.string(),
                                     problem));
            fs::remove(file, ec);
        } else {
            Log::Error(fmt::format("Settings: {} is damaged: {}", file.string(), problem));
            KeepAside(file);
        }
        return LoadOutcome::Damaged;
    }
    _values = std::move(parsed.Values);
    return LoadOutcome::Loaded;
}

void SettingsStore::Load() {
    CollectBackgroundSaves(true);
    _values.clear();
    _dirty = false;
    // Becomes true in this method only when the main file itself loads.
    _fileIsGood = false;
    _retryAfter = {};
    if (!IsPersistent()) {
        return;
    }
    std::error_code ec;
    fs::create_directories(_folder, ec);
    if (ec) {
        Log::Error(
            fmt::format("Settings: the data folder {} cannot be created ({}); settings will not be saved",
                        _folder.string(), ec.message()));
    }
    const fs::path file = File();
    const fs::path temporary = WithSuffix(file, ".tmp");
    const fs::path backup = WithSuffix(file, ".bak");

    const LoadOutcome main = TryLoad(file, false);
    if (main == LoadOutcome::Loaded) {
        _fileIsGood = true;
        // A leftover temporary file is a save that never completed; the file above is newer or equal.
        if (fs::is_regular_file(temporary, ec)) {
            fs::remove(temporary, ec);
        }
        return;
    }
    // Without a usable file, a complete temporary file is the newest save: it was written in full and
    // only the final rename was cut off.
    if (TryLoad(temporary, true) == LoadOutcome::Loaded) {
        Log::Warning(fmt::format("Settings: {} was missing or damaged; using {} left by an interrupted save",
                                 file.string(), temporary.string()));
        MarkDirty();
        return;
    }
    const LoadOutcome fromBackup = TryLoad(backup, false);
    if (fromBackup == LoadOutcome::Loaded) {
        Log::Warning(fmt::format("Settings: {} was missing or damaged; using the backup {}", file.string(),
                                 backup.string()));
        // The values did not come from the main file, so marking them dirty makes the next flush
        // write it. _fileIsGood is still false, so that save skips the move to the backup name and
        // the backup just read stays in place.
        MarkDirty();
        return;
    }
    // When the files are simply missing, as on a first start, nothing is logged; _values stays
    // empty and the getters return their defaults.
    if (main == LoadOutcome::Damaged || fromBackup == LoadOutcome::Damaged) {
        Log::Error(
            fmt::format("Settings: no usable settings in {}; starting with the defaults", _folder.string()));
    }
}

}  // namespace engine
