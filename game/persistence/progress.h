#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// The player's persistent state (level, money, wins, races started, settings, owned skins), read
/// and written straight through the engine's settings store on every access. Booleans are stored as
/// 1 and 0; a stored boolean reads as true only when it is exactly 1. Main thread only.
///
/// Each property is a getter named after it and a setter with a Set prefix:
/// `Progress::SetMoney(Progress::Money() + award)`. Needs an open engine::Settings store; a test
/// calls `engine::Settings::OpenInMemory()` (or opens a folder of its own) and then `Progress::Reload()`.
class Progress {
public:
    /// A list of skin indices kept in memory and written through to the store on every change, stored
    /// as each index followed by ";" ("0;1;2;", an empty list as "").
    class CollectionState {
    public:
        /// Creates the collection for `key` and restores it from the store.
        explicit CollectionState(std::string key);

        /// Appends the index and rewrites the stored text; nothing at all when it is already present.
        void Add(int32_t index);
        /// Reloads the list from the store. A key never written reads as "0", so a fresh install owns
        /// skin 0; pieces that are not decimal 32-bit integers are skipped.
        void Restore();

        /// The indices in the order they were received. Read it; change it through Add.
        std::vector<int32_t> ReceivedSkins;

    private:
        void Save();

        std::string _key;
    };

    /// Races started; raised whenever a race starts.
    static int32_t GameStartTimes();
    static void SetGameStartTimes(int32_t value);
    /// First places won.
    static int32_t Wins();
    static void SetWins(int32_t value);
    static int32_t DamageLevel();
    static void SetDamageLevel(int32_t value);
    /// The sound setting (true by default).
    static bool MusicOn();
    static void SetMusicOn(bool value);
    /// The vibration setting (true by default): the haptic tick on submitted words.
    static bool VibrationOn();
    static void SetVibrationOn(bool value);
    /// True for the on-screen keyboard, false (the default) for the letter circle.
    static bool KeyboardControl();
    static void SetKeyboardControl(bool value);
    static int32_t CurrentImage();
    static void SetCurrentImage(int32_t value);
    static int32_t CurrentSkyboxIndex();
    static void SetCurrentSkyboxIndex(int32_t value);
    static int32_t ImageProgress();
    static void SetImageProgress(int32_t value);
    /// Defaults to the largest int32.
    static int32_t NextChestLevel();
    static void SetNextChestLevel(int32_t value);
    /// The stored level number, counted from 0 (a stored negative number reads as 0).
    static int32_t CurrentLevel();
    static void SetCurrentLevel(int32_t value);
    /// Never below 0: a stored negative amount reads as 0 and a negative value is stored as 0.
    static int32_t Money();
    static void SetMoney(int32_t value);
    /// Adds `amount` (negative to pay), saturating at 0 and at the largest int32.
    static void AddMoney(int64_t amount);
    /// Index of the player's selected skin in Configuration.Characters.
    static int32_t CurrentPlayer();
    static void SetCurrentPlayer(int32_t value);

    /// The skins the player owns (key "Players"), created and restored on first use.
    static CollectionState& Players();
    /// A second collection under the key "ReceivedSkins".
    static CollectionState& Skyboxes();

    /// How many of the skins 0 to `skinCount` - 1 the player owns, each counted once whatever the
    /// stored list repeats or holds beyond them.
    static int32_t OwnedSkinCount(int32_t skinCount);

    /// Forgets both collections; the next use creates and restores them from the store again, as the
    /// first use did. For a store reopened on another data folder (tests, journeys run one after
    /// another in one process).
    static void Reload();

    /// Reads a collection's stored text: the pieces between ";" that parse as decimal 32-bit integers
    /// (surrounding white space and one leading sign allowed), in order, duplicates kept.
    static std::vector<int32_t> ParseCollection(std::string_view text);
};

/// `value + amount`, held at the int32 range instead of wrapping: counters stop at the largest value.
int32_t SaturatingAdd(int32_t value, int64_t amount);

}  // namespace game
