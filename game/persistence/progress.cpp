/*
 * Keeps the player's progress under string keys in the engine's settings store. Numbers and
 * switches have no copy here: their getters go through GetInt, which checks the kind of the stored
 * value before reading it. The two skin lists do live in memory, parsed from text on first use and
 * written back whole by Add. They and the set of reported keys are function-local statics, so
 * Reload has to follow a reopening of the store, or the old lists stay in use.
 */
#include "game/persistence/progress.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <set>

#include <fmt/format.h>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/settings/settings.h"

namespace game {

namespace {

using engine::Settings;

// Keys already reported as holding the wrong kind of value: one warning a key, not one a read.
std::set<std::string, std::less<>>& ReportedKeys() {
    static std::set<std::string, std::less<>> keys;
    return keys;
}

// A value of the wrong kind (a text where a number belongs, or the reverse) still falls back to the
// default, so the rest of the progress stays; but it is said once, naming the key.
void CheckKind(std::string_view key, bool wantNumber) {
    const auto& values = Settings::Store().Values();
    auto it = values.find(key);
    // A key not stored yet is normal and stays silent. Otherwise the two flags must agree: a
    // stored text gives false, which matches wantNumber only when a text was asked for.
    if (it == values.end() || std::holds_alternative<int32_t>(it->second) == wantNumber) {
        return;
    }
    // emplace reports true only on insertion, so a getter read every frame warns once, until
    // Reload empties the set.
    if (ReportedKeys().emplace(key).second) {
        engine::Log::Warning(
            fmt::format("Settings: the stored \"{}\" is {} where {} belongs; the default is used", key,
                        wantNumber ? "a text" : "a number", wantNumber ? "a number" : "a text"));
    }
}

int32_t GetInt(std::string_view key, int32_t defaultValue) {
    CheckKind(key, true);
    return Settings::GetInt(key, defaultValue);
}
void SetInt(std::string_view key, int32_t value) {
    Settings::SetInt(key, value);
}
bool GetBool(std::string_view key, bool defaultValue) {
    return GetInt(key, defaultValue ? 1 : 0) == 1;
}
void SetBool(std::string_view key, bool value) {
    Settings::SetInt(key, value ? 1 : 0);
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A decimal 32-bit integer with optional surrounding white space and one leading sign.
bool ParseIndex(std::string_view piece, int32_t& value) {
    while (!piece.empty() && IsSpace(piece.front())) {
        piece.remove_prefix(1);
    }
    while (!piece.empty() && IsSpace(piece.back())) {
        piece.remove_suffix(1);
    }
    bool negative = false;
    if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) {
        negative = piece.front() == '-';
        piece.remove_prefix(1);
    }
    // from_chars accepts a minus sign of its own, so without the digit test "--5" would lose one
    // sign above and still parse. The empty test is separate because all_of is true for an empty
    // range, such as a lone "+" leaves.
    if (piece.empty() ||
        !std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    // Read the magnitude wide so that -2147483648 parses and anything beyond int32 is rejected.
    int64_t magnitude = 0;
    auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), magnitude);
    if (error != std::errc() || end != piece.data() + piece.size()) {
        return false;
    }
    const int64_t number = negative ? -magnitude : magnitude;
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    // Written only on success; a rejected piece leaves the caller's variable as it was.
    value = static_cast<int32_t>(number);
    return true;
}

// Both lists are built together, so the first use of either one reads both keys from the store.
struct Collections {
    Progress::CollectionState Players{"Players"};
    Progress::CollectionState Skyboxes{"ReceivedSkins"};
};

// Held by pointer so that Reload can drop the lists and TheCollections can build them afresh. A
// reference from Players() or Skyboxes() must not be kept across a Reload, which destroys the
// object behind it.
std::unique_ptr<Collections>& CollectionsSlot() {
    static std::unique_ptr<Collections> collections;
    return collections;
}

Collections& TheCollections() {
    auto& slot = CollectionsSlot();
    if (!slot) {
        slot = std::make_unique<Collections>();
    }
    return *slot;
}

}  // namespace

Progress::CollectionState::CollectionState(std::string key) : _key(std::move(key)) {
    Restore();
}

void Progress::CollectionState::Restore() {
    CheckKind(_key, false);
    ReceivedSkins = ParseCollection(Settings::GetString(_key, "0"));
}

void Progress::CollectionState::Add(int32_t index) {
    if (std::find(ReceivedSkins.begin(), ReceivedSkins.end(), index) != ReceivedSkins.end()) {
        return;
    }
    ReceivedSkins.push_back(index);
    Save();
}

void Progress::CollectionState::Save() {
    std::string text;
    for (int32_t index : ReceivedSkins) {
        text += std::to_string(index);
        text += ';';
    }
    Settings::SetString(_key, text);
}

std::vector<int32_t> Progress::ParseCollection(std::string_view text) {
    std::vector<int32_t> indices;
    while (!text.empty()) {
        // Without a further ";" find gives npos, which min turns into the rest of the text, so the
        // last piece needs no separator. "0; 3;x;7" yields 0, 3 and 7, as ParseIndex rejects "x".
        const size_t end = std::min(text.find(';'), text.size());
        int32_t value = 0;
        if (end > 0 && ParseIndex(text.substr(0, end), value)) {
            indices.push_back(value);
        }
        // At an unterminated last piece end + 1 lies past the end of the view, where remove_prefix
        // is undefined, hence the cap.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return indices;
}

int32_t Progress::GameStartTimes() {
    return GetInt("GameStartTimes", 0);
}
void Progress::SetGameStartTimes(int32_t value) {
    SetInt("GameStartTimes", value);
}
int32_t Progress::Wins() {
    return GetInt("Wins", 0);
}
void Progress::SetWins(int32_t value) {
    SetInt("Wins", value);
}
int32_t Progress::DamageLevel() {
    return GetInt("DamageLevel", 0);
}
void Progress::SetDamageLevel(int32_t value) {
    SetInt("DamageLevel", value);
}

bool Progress::MusicOn() {
    return GetBool("MusicOn", true);
}
void Progress::SetMusicOn(bool value) {
    SetBool("MusicOn", value);
    // The sound switch takes effect at once, before anything else reads the setting.
    engine::Audio::SetMasterVolume(value ? 1.0f : 0.0f);
}

bool Progress::VibrationOn() {
    return GetBool("VibrationOn", true);
}
void Progress::SetVibrationOn(bool value) {
    SetBool("VibrationOn", value);
}

bool Progress::KeyboardControl() {
    return GetBool("KeyboardControl", false);
}
void Progress::SetKeyboardControl(bool value) {
    SetBool("KeyboardControl", value);
}
int32_t Progress::CurrentImage() {
    return GetInt("CurrentImageProgress", 0);
}
void Progress::SetCurrentImage(int32_t value) {
    SetInt("CurrentImageProgress", value);
}
int32_t Progress::CurrentSkyboxIndex() {
    return GetInt("CurrentSkin", 0);
}
void Progress::SetCurrentSkyboxIndex(int32_t value) {
    SetInt("CurrentSkin", value);
}
int32_t Progress::ImageProgress() {
    return GetInt("ImageProgress", 0);
}
void Progress::SetImageProgress(int32_t value) {
    SetInt("ImageProgress", value);
}
int32_t Progress::NextChestLevel() {
    return GetInt("NextChestLevel", std::numeric_limits<int32_t>::max());
}
void Progress::SetNextChestLevel(int32_t value) {
    SetInt("NextChestLevel", value);
}
int32_t Progress::CurrentLevel() {
    // The level number indexes the level list: a stored negative one starts from the first level.
    return std::max(GetInt("CurrentLevel", 0), 0);
}
void Progress::SetCurrentLevel(int32_t value) {
    SetInt("CurrentLevel", value);
}
int32_t Progress::Money() {
    return std::max(GetInt("Money", 0), 0);
}
void Progress::SetMoney(int32_t value) {
    SetInt("Money", std::max(value, 0));
}
void Progress::AddMoney(int64_t amount) {
    // The upper limit comes from SaturatingAdd, the lower one from SetMoney: with 100 held, an
    // amount of -250 gives -150, stored as 0. Too large a payment is not refused, so a caller that
    // needs the full price must compare it with Money() first.
    SetMoney(SaturatingAdd(Money(), amount));
}
int32_t Progress::CurrentPlayer() {
    return GetInt("Player", 0);
}
void Progress::SetCurrentPlayer(int32_t value) {
    SetInt("Player", value);
}

Progress::CollectionState& Progress::Players() {
    return TheCollections().Players;
}
Progress::CollectionState& Progress::Skyboxes() {
    return TheCollections().Skyboxes;
}

int32_t Progress::OwnedSkinCount(int32_t skinCount) {
    // With 0, 2, 2 and 9 in the list and a skinCount of 5, the set ends as 0 and 2 and the result
    // is 2.
    std::set<int32_t> distinct;
    for (int32_t index : Players().ReceivedSkins) {
        if (index >= 0 && index < skinCount) {
            distinct.insert(index);
        }
    }
    return static_cast<int32_t>(distinct.size());
}

void Progress::Reload() {
    CollectionsSlot().reset();
    ReportedKeys().clear();
}

int32_t SaturatingAdd(int32_t value, int64_t amount) {
    // Formed in 64 bits and clamped before narrowing: 2147483600 plus 100 is 2147483700 here and
    // comes back as 2147483647.
    const int64_t sum = static_cast<int64_t>(value) + amount;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace game
