/*
 * Keeps the ordered parameter list and the journal of kit calls, and turns both into JSON. Record
 * writes a call to the file first, when one is open, and then adds it to the memory window, so a
 * file failure never costs the record in memory. A null file handle means memory only, and once a
 * failure sets it, the journal never reopens the file.
 */
#include "kits/common/kit_journal.h"

#include <fmt/format.h>

#include <system_error>

#include "engine/core/log.h"
#include "engine/core/utf8.h"

namespace kits {

void ParameterList::Set(std::string_view key, ParameterValue value) {
    // A linear search keeps first-set order: setting a=1, b=2, a=3 leaves a=3, b=2.
    for (auto& item : _items) {
        if (item.first == key) {
            item.second = std::move(value);
            return;
        }
    }
    _items.emplace_back(std::string(key), std::move(value));
}

// The pointer leads into the list's own storage, so adding a key or clearing the list can
// invalidate it.
const ParameterValue* ParameterList::Find(std::string_view key) const {
    for (const auto& item : _items) {
        if (item.first == key) {
            return &item.second;
        }
    }
    return nullptr;
}

nlohmann::json ToJson(const ParameterValue& value) {
    // Parentheses matter here: braces could wrap the value in a one-element array.
    return std::visit([](const auto& v) { return nlohmann::json(v); }, value);
}

nlohmann::json ToJson(const ParameterList& parameters) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [key, value] : parameters.Items()) {
        list.push_back(nlohmann::json::array({key, ToJson(value)}));
    }
    return list;
}

nlohmann::json KitRecord::ToJson() const {
    nlohmann::json j = {{"Kit", Kit}, {"Operation", Operation}, {"Arguments", Arguments}};
    if (!Parameters.is_null()) {
        j["Parameters"] = Parameters;
    }
    return j;
}

KitJournal::KitJournal(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    _filePath = folder / FileName;
    _fileSize = std::filesystem::file_size(_filePath, error);
    // For a missing file, file_size reports an error and returns the largest uintmax_t, so the
    // count is zeroed by hand. An existing file's size counts towards the cap.
    if (error) {
        _fileSize = 0;
    }
    _file = std::fopen(_filePath.string().c_str(), "a");
    if (_file == nullptr) {
        engine::Log::Error(
            fmt::format("Kit recordings: can't open {} for appending; events are kept in memory only",
                        _filePath.string()));
    }
}

KitJournal::~KitJournal() {
    if (_file != nullptr) {
        std::fclose(_file);
    }
}

void KitJournal::Record(KitRecord record) {
    if (_file != nullptr) {
        const std::string line = engine::DumpJson(record.ToJson()) + "\n";
        // One flushed line per event: a crash later loses nothing already recorded.
        if (std::fputs(line.c_str(), _file) < 0 || std::fflush(_file) != 0) {
            engine::Log::Error(fmt::format(
                "Kit recordings: writing to {} failed; events are kept in memory only", _filePath.string()));
            std::fclose(_file);
            _file = nullptr;
        } else {
            _fileSize += line.size();
            // Checked after a whole line is written, so no line is split between files and a file
            // may pass the cap: 4194300 bytes plus a 100-byte line gives 4194400, above 4194304,
            // and rotates.
            if (_fileSize >= FileSizeCap) {
                Rotate();
            }
        }
    }
    _records.push_back(std::move(record));
    if (_records.size() > WindowSize) {
        _records.pop_front();
    }
}

void KitJournal::Rotate() {
    // Closed before the rename because Windows refuses to move a file opened this way. Clearing
    // the handle lets the early return below leave the journal in memory-only mode without a
    // second close in the destructor.
    std::fclose(_file);
    _file = nullptr;
    std::error_code error;
    std::filesystem::rename(_filePath, _filePath.parent_path() / PreviousFileName, error);
    if (error) {
        engine::Log::Error(
            fmt::format("Kit recordings: can't move {} aside ({}); events are kept in memory only",
                        _filePath.string(), error.message()));
        return;
    }
    _fileSize = 0;
    _file = std::fopen(_filePath.string().c_str(), "a");
    if (_file == nullptr) {
        engine::Log::Error(
            fmt::format("Kit recordings: can't open {} for appending; events are kept in memory only",
                        _filePath.string()));
    }
}

std::vector<KitRecord> KitJournal::RecordsOf(std::string_view kit) const {
    std::vector<KitRecord> result;
    for (const auto& record : _records) {
        if (record.Kit == kit) {
            // Copies the record, so the result stays valid when the window drops old ones.
            result.push_back(record);
        }
    }
    return result;
}

nlohmann::json KitJournal::ToJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& record : _records) {
        list.push_back(record.ToJson());
    }
    return list;
}

}  // namespace kits
