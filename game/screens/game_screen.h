#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/flow/routine.h"
#include "engine/ui/widgets.h"
#include "game/model/components.h"
#include "game/screens/screen.h"

namespace game {

struct GameData;
class UI;

/// The overlay during a level: brings the bots in one by one, counts down "3", "2", "1", "GO!" and
/// releases the race, and carries the tutorial hint, the level's name, the pause button and its panel,
/// the shuffle button, the list of words found in this race and the held verdict on a repeated word.
class GameScreen : public Screen {
public:
    /// Shows the countdown; visible only while the countdown runs.
    engine::Ref<engine::Label> CountDownLabel;
    /// Tutorial hints, possibly several lines.
    engine::Ref<engine::Label> TutorialText;
    /// "Level N" (the stored level plus one) or "Tutorial".
    engine::Ref<engine::Label> LevelLabel;
    engine::Ref<engine::Button> PauseButton;
    /// Covers the screen while paused; holds ResumeButton and MenuButton.
    engine::Ref<engine::GameObject> PausePanel;
    engine::Ref<engine::Button> ResumeButton;
    engine::Ref<engine::Button> MenuButton;
    /// Rearranges the active input method's tiles.
    engine::Ref<engine::Button> ShuffleButton;
    /// The plate of the found-words list, shown once a word is found; its words go under FoundWords.
    engine::Ref<engine::GameObject> FoundWordsPanel;
    engine::Ref<engine::Transform> FoundWords;
    /// Holds a verdict long enough to be read (the word animation fades within 0.3 s).
    engine::Ref<engine::Label> VerdictLabel;
    /// One slot per letter of the door word, under the door's picture; slots are children.
    engine::Ref<engine::GameObject> WordSlots;

    /// Starts the countdown: "3", "2", "1" a second apart, then "GO!" with a Run request, and the label
    /// hidden 0.3 s later. Returns at once.
    void StartCountdown();
    /// Starts bringing in the bots: before each, a fresh 0.5 to 1.0 s wait, then its spawn request;
    /// 0.5 s after the last, a Countdown request. Returns at once.
    void StartSpawn(std::vector<SpawnCharacterEvent> listInfo);
    /// Shows the tutorial label with exactly this text.
    void ShowTargetWord(const std::string& targetWord);

    /// Shows or hides the screen, and the standings bar with it (only while the race runs between doors,
    /// never on the tutorial).
    void Show(bool state) override;

    /// Stops the race clock, the tweens and every sound and shows the pause panel (or undoes all that).
    void SetPaused(bool paused);
    bool IsPaused() const { return _paused; }

    /// Shows `text` in `color` for a little over a second, then fades it.
    void ShowVerdict(const std::string& text, glm::vec4 color);
    /// Adds `word` to the found-words list (once; the newest first).
    void AddFoundWord(const std::string& word);
    /// Lights `word` in the found-words list for a moment, when it is there.
    void LightFoundWord(const std::string& word);
    /// The words in the list, newest first.
    std::vector<std::string> FoundWordList() const;

    /// Shows `length` empty slots for the door word (0 hides them).
    void ShowWordSlots(int length);
    /// Fills the slots with `word`'s letters.
    void FillWordSlots(const std::string& word);

    /// "Level N" for stored level N - 1, or "Tutorial".
    static std::string LevelText(bool tutorial, int storedLevel);

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    engine::Routine Countdown();
    // The list is kept by value in the routine's frame: the caller's list may be gone long before the
    // last bot is due.
    engine::Routine Spawn(std::vector<SpawnCharacterEvent> listInfo);
    engine::Routine HoldVerdict();
    engine::Routine HideWordSlots(int id);
    void RefreshLevelLabel();
    // The per-frame helpers take the shared records Update fetched once for all of them.
    void LiftAboveBanner(const UI* ui);
    /// The standings bar and the shuffle button follow the race: see the .cpp.
    void SyncRaceWidgets(GameData* gameData);
    void FitFoundWords(const UI* ui, const GameData* gameData);
    void PlaceWordSlots(const GameData* gameData);
    void OnShuffle();

    bool _paused = false;
    float _timeScaleBeforePause = 1.0f;
    int _verdictId = 0;
    int _slotsId = 0;
    /// Scratch for the letters' screen points, kept between frames so that asking costs no allocation.
    std::vector<glm::vec2> _tilePositions;
};

/// True while the registered screen root's game screen is paused: input methods take no letters then.
bool IsGamePaused();

}  // namespace game
