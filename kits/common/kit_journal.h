#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace kits {

/// A value of an app-event parameter, as the social kit takes them.
using ParameterValue = std::variant<std::string, int, float>;

/// A dictionary that keeps its keys in the order they were first set: the social kit receives the
/// parameters in that order, and the recordings show it.
class ParameterList {
public:
    /// Sets `key`, keeping its first position when it is already there.
    void Set(std::string_view key, ParameterValue value);
    const ParameterValue* Find(std::string_view key) const;
    void Clear() { _items.clear(); }
    bool Empty() const { return _items.empty(); }
    size_t Size() const { return _items.size(); }
    const std::vector<std::pair<std::string, ParameterValue>>& Items() const { return _items; }

private:
    std::vector<std::pair<std::string, ParameterValue>> _items;
};

nlohmann::json ToJson(const ParameterValue& value);
/// `[[key, value], ...]` in order: a JSON object would sort the keys and hide the order.
nlohmann::json ToJson(const ParameterList& parameters);

/// One call that reached a stand-in kit.
struct KitRecord {
    std::string Kit;        ///< "analytics", "social" or "attribution"
    std::string Operation;  ///< the kit operation, e.g. "ProgressionEvent"
    nlohmann::json Arguments = nlohmann::json::array();
    /// Only for operations that take a parameter dictionary (in order), null otherwise.
    nlohmann::json Parameters;

    nlohmann::json ToJson() const;
};

/// The shared recording of every call the stand-in kits received, in the order they came. The latest
/// records are kept in memory (tests and the state dump read them; the oldest go beyond WindowSize)
/// and, when a folder is given, each is appended as one JSON line to `kit-events.jsonl` in that
/// folder. Past FileSizeCap bytes the file becomes `kit-events.jsonl.1` (replacing the one before) and
/// a new file is started, so a long run keeps at most two files. Text that is not valid UTF-8 is
/// written repaired. A file that cannot be written is reported once in the log; recording goes on in
/// memory. Main thread only.
class KitJournal {
public:
    /// Records in memory only.
    KitJournal() = default;
    /// Records in memory and appends to `folder/kit-events.jsonl` (the folder is created if needed).
    explicit KitJournal(const std::filesystem::path& folder);
    ~KitJournal();
    KitJournal(const KitJournal&) = delete;
    KitJournal& operator=(const KitJournal&) = delete;

    void Record(KitRecord record);
    /// The latest records, at most WindowSize, oldest first.
    const std::deque<KitRecord>& Records() const { return _records; }
    /// Records of one kit, in order.
    std::vector<KitRecord> RecordsOf(std::string_view kit) const;
    void Clear() { _records.clear(); }
    /// Every record as a JSON array (the `Analytics` section of the state dump).
    nlohmann::json ToJson() const;

    const std::filesystem::path& FilePath() const { return _filePath; }
    static constexpr const char* FileName = "kit-events.jsonl";
    /// The previous file, kept when the current one reaches the cap.
    static constexpr const char* PreviousFileName = "kit-events.jsonl.1";
    static constexpr size_t WindowSize = 2000;
    static constexpr uintmax_t FileSizeCap = 4u * 1024u * 1024u;

private:
    void Rotate();

    std::deque<KitRecord> _records;
    std::filesystem::path _filePath;
    std::FILE* _file = nullptr;
    uintmax_t _fileSize = 0;
};

}  // namespace kits
