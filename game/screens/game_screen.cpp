#include "game/screens/game_screen.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "engine/audio/audio.h"
#include "engine/core/presentation.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/ecs/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/renderers.h"
#include "engine/scene/game_object.h"
#include "engine/settings/settings.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui.h"
#include "game/model/camera_container.h"
#include "game/model/checkpoint.h"
#include "game/model/game_data.h"
#include "game/model/helper.h"
#include "game/model/input_method.h"
#include "game/model/scene_data.h"
#include "game/model/state.h"
#include "game/model/ui.h"
#include "game/persistence/progress.h"
#include "game/race/standings.h"
#include "game/screens/level_loading.h"
#include "game/sound/ui_sounds.h"

namespace game {

namespace {

// The world is the level's, registered by its host; screens fetch it each time they raise something.
engine::ecs::World* LevelWorld() {
    return engine::Services::Get<engine::ecs::World>();
}

bool IsTutorial() {
    const auto* scene = engine::Services::Get<SceneData>();
    return scene != nullptr && scene->IsTutorial;
}

// How long a verdict stays fully readable before it fades, and the fade, in seconds.
constexpr float VerdictHold = 1.1f;
constexpr float VerdictFade = 0.4f;
// The shuffle button's centre above the bottom edge (or the banner), in canvas units.
constexpr float ShuffleBottomMargin = 100.0f;
// The list keeps this many words; the oldest go first.
constexpr size_t FoundWordsKept = 12;

const glm::vec4 ChipColor{0.08f, 0.12f, 0.3f, 0.62f};
const glm::vec4 LitChipColor{1.0f, 0.62f, 0.18f, 0.95f};
const glm::vec4 SlotColor{0.08f, 0.12f, 0.3f, 0.78f};
const glm::vec4 SlotInk{1.0f, 1.0f, 1.0f, 1.0f};

engine::Label* ChipLabel(engine::Transform& chip) {
    return chip.GetGameObject().GetComponentInChildren<engine::Label>(true);
}

}  // namespace

bool IsGamePaused() {
    const auto* ui = engine::Services::Get<UI>();
    return ui != nullptr && ui->GameScreen && ui->GameScreen->IsPaused();
}

std::string GameScreen::LevelText(bool tutorial, int storedLevel) {
    return tutorial ? std::string("Tutorial") : fmt::format("Level {}", storedLevel + 1);
}

void GameScreen::Start() {
    if (PauseButton) {
        PauseButton->AddListener([this] { SetPaused(true); });
    }
    if (ResumeButton) {
        ResumeButton->AddListener([this] { SetPaused(false); });
    }
    if (MenuButton) {
        // Back to this level's menu: the stored progress is untouched and nothing counts as played.
        MenuButton->AddListener([this] {
            SetPaused(false);
            Helper::LoadLevel(false);
        });
    }
    if (ShuffleButton) {
        ShuffleButton->AddListener([this] { OnShuffle(); });
    }
    RefreshLevelLabel();
}

void GameScreen::Show(bool state) {
    Screen::Show(state);
    if (state) {
        RefreshLevelLabel();
    }
    SyncRaceWidgets(engine::Services::Get<GameData>());
}

void GameScreen::SyncRaceWidgets(GameData* gameData) {
    if (gameData == nullptr) {
        return;
    }
    // The standings bar shows only while the race runs between doors: not on the menu or the side
    // screens, not while the bots join and the countdown runs, not at a door, not behind the pause.
    if (gameData->Standings) {
        const bool racing = IsShown() && gameData->State == State::Run;
        gameData->Standings->GetGameObject().SetActive(racing && !_paused && !IsTutorial() &&
                                                       !gameData->CheckpointWordMode);
    }
    if (ShuffleButton) {
        const IInputUI* input = gameData->InputCircle.Get();
        ShuffleButton->GetGameObject().SetActive(IsShown() && input != nullptr && input->IsShown());
    }
}

void GameScreen::RefreshLevelLabel() {
    if (LevelLabel) {
        LevelLabel->Text = LevelText(IsTutorial(), engine::Settings::IsOpen() ? Progress::CurrentLevel() : 0);
    }
}

void GameScreen::Update() {
    GameData* gameData = engine::Services::Get<GameData>();
    const UI* ui = engine::Services::Get<UI>();
    SyncRaceWidgets(gameData);
    LiftAboveBanner(ui);
    PlaceWordSlots(gameData);
    FitFoundWords(ui, gameData);
    bool toggle = false;
    for (const engine::KeyEvent& key : engine::Input::Keys()) {
        if (key.Type == engine::KeyEvent::Kind::Back) {
            toggle = !toggle;
        } else if (key.Type == engine::KeyEvent::Kind::Letter && (key.Letter == U'p' || key.Letter == U'P')) {
            // P pauses unless the letters on offer have a P, where it is typed as a letter.
            const IInputUI* input = gameData != nullptr ? gameData->InputCircle.Get() : nullptr;
            bool isALetter = false;
            if (input != nullptr && input->IsShown()) {
                for (const InputTileView& tile : input->Describe().Tiles) {
                    isALetter = isALetter || tile.Letter == 'p' || tile.Letter == 'P';
                }
            }
            if (_paused || !isALetter) {
                toggle = !toggle;
            }
        }
    }
    if (engine::Input::FocusLost() && !_paused) {
        toggle = true;
    }
    if (toggle) {
        SetPaused(!_paused);
    }
}

void GameScreen::LiftAboveBanner(const UI* ui) {
    // The shuffle button stands on whatever holds the bottom edge: the banner's panel when it shows.
    float lift = 0.0f;
    if (ui != nullptr && ui->BannerBack && ui->BannerBack->GetGameObject().ActiveInHierarchy()) {
        if (const auto* rect = ui->BannerBack->GetGameObject().GetComponent<engine::RectTransform>()) {
            lift = rect->SizeDelta.y;
        }
    }
    if (ShuffleButton) {
        if (auto* rect = ShuffleButton->GetGameObject().GetComponent<engine::RectTransform>()) {
            rect->AnchoredPosition.y = -ShuffleBottomMargin - lift;
        }
    }
}

void GameScreen::PlaceWordSlots(const GameData* gameData) {
    if (!WordSlots || !WordSlots->ActiveSelf() || gameData == nullptr || !gameData->Camera ||
        !gameData->Camera->Data) {
        return;
    }
    const CheckPoint* checkpoint = gameData->CurrentCheckpoint.Get();
    if (checkpoint == nullptr || !checkpoint->Image) {
        return;
    }
    // The slots hang just under the door's picture wherever the view puts it.
    const engine::SpriteRenderer& picture = *checkpoint->Image;
    const engine::Transform& at = picture.GetTransform();
    const glm::vec3 bottom = at.Position() - at.Up() * (0.5f * picture.Size.y * at.LossyScale().y);
    const glm::vec3 screen = gameData->Camera->Data->WorldToScreenPoint(bottom);
    const glm::ivec2 window = engine::Display::Size();
    const float canvasUnit = static_cast<float>(std::min(window.x, window.y)) / 1080.0f;
    auto* rect = WordSlots->GetComponent<engine::RectTransform>();
    if (rect == nullptr || canvasUnit <= 0.0f || screen.z <= 0.0f) {
        return;
    }
    rect->AnchoredPosition.y = screen.y / canvasUnit + 0.5f * rect->SizeDelta.y + 12.0f;
}

void GameScreen::FitFoundWords(const UI* ui, const GameData* gameData) {
    // Which words show changes only what is drawn (the chips catch no pointer, and nothing reads
    // whether one is on): while nothing is drawn the list stays as it stands.
    if (!engine::Presentation::FramesDrawn()) {
        return;
    }
    if (!FoundWords || !FoundWordsPanel || !FoundWordsPanel->ActiveInHierarchy()) {
        return;
    }
    const auto panel = engine::Ui::ScreenRect(*FoundWordsPanel);
    const auto* rect = FoundWordsPanel->GetComponent<engine::RectTransform>();
    const auto* grid = FoundWordsPanel->GetComponent<engine::GridLayoutGroup>();
    if (!panel || rect == nullptr || grid == nullptr || rect->SizeDelta.y <= 0.0f) {
        return;
    }
    // The list ends above the letters and the banner, whatever the window's shape: only the newest
    // words that fit are shown.
    float limit = static_cast<float>(engine::Display::Size().y);
    if (ui != nullptr && ui->BannerBack && ui->BannerBack->GetGameObject().ActiveInHierarchy()) {
        if (auto banner = engine::Ui::ScreenRect(ui->BannerBack->GetGameObject())) {
            limit = std::min(limit, banner->Min.y);
        }
    }
    if (const IInputUI* input = gameData != nullptr ? gameData->InputCircle.Get() : nullptr;
        input != nullptr && input->IsShown()) {
        // Only tiles in the list's own column stop it (on a wide window the letters sit clear of it).
        const float tileHalf = 0.06f * static_cast<float>(engine::Display::Size().y);
        input->TilePositions(_tilePositions);
        for (const glm::vec2 tile : _tilePositions) {
            const bool inColumn = tile.x + tileHalf > panel->Min.x && tile.x - tileHalf < panel->Max.x;
            if (inColumn) {
                limit = std::min(limit, tile.y - tileHalf);
            }
        }
    }
    const float scale = panel->Size().y / rect->SizeDelta.y;
    const float row = (grid->CellSize.y + grid->Spacing.y) * scale;
    const int rows =
        row > 0.0f ? std::max(0, static_cast<int>((limit - panel->Min.y + grid->Spacing.y * scale) / row))
                   : 0;
    int shown = 0;
    for (engine::Transform* chip : FoundWords->Children()) {
        chip->GetGameObject().SetActive(shown++ < rows);
    }
}

void GameScreen::OnDisable() {
    // A level that goes away (or a finish) while paused must not leave the game's clock stopped.
    SetPaused(false);
}

void GameScreen::SetPaused(bool paused) {
    if (paused == _paused) {
        return;
    }
    _paused = paused;
    if (paused) {
        _timeScaleBeforePause = engine::Time::TimeScale();
        engine::Time::SetTimeScale(0.0f);
        engine::Audio::Pause(true);
    } else {
        engine::Time::SetTimeScale(_timeScaleBeforePause);
        engine::Audio::Pause(false);
    }
    if (PausePanel) {
        PausePanel->SetActive(paused);
    }
    // The standings bar draws over the screens; it waits behind the pause.
    if (auto* gameData = engine::Services::Get<GameData>(); gameData != nullptr && gameData->Standings) {
        gameData->Standings->GetGameObject().SetActive(!paused && !IsTutorial() &&
                                                       !gameData->CheckpointWordMode && IsShown());
    }
    if (PauseButton) {
        PauseButton->GetGameObject().SetActive(!paused);
    }
}

void GameScreen::OnShuffle() {
    auto* gameData = engine::Services::Get<GameData>();
    if (IInputUI* input = gameData != nullptr ? gameData->InputCircle.Get() : nullptr) {
        input->Shuffle();
    }
}

void GameScreen::StartCountdown() {
    StartRoutine(Countdown());
}

void GameScreen::StartSpawn(std::vector<SpawnCharacterEvent> listInfo) {
    StartRoutine(Spawn(std::move(listInfo)));
}

void GameScreen::ShowTargetWord(const std::string& targetWord) {
    TutorialText->GetGameObject().SetActive(true);
    TutorialText->Text = targetWord;
}

void GameScreen::ShowVerdict(const std::string& text, glm::vec4 color) {
    if (!VerdictLabel) {
        return;
    }
    engine::Tweens::Kill(*VerdictLabel);
    VerdictLabel->Text = text;
    VerdictLabel->Color = color;
    VerdictLabel->GetGameObject().SetActive(true);
    StartRoutine(HoldVerdict());
}

engine::Routine GameScreen::HoldVerdict() {
    // A newer verdict takes the label over; the older routine then leaves it alone.
    const int id = ++_verdictId;
    co_await engine::Seconds(VerdictHold);
    if (id != _verdictId || !VerdictLabel) {
        co_return;
    }
    engine::Ref<engine::GameObject> label(&VerdictLabel->GetGameObject());
    engine::Tweens::Fade(*VerdictLabel, 0.0f, VerdictFade).OnComplete([this, label, id] {
        if (label && id == _verdictId) {
            label->SetActive(false);
        }
    });
}

void GameScreen::AddFoundWord(const std::string& word) {
    if (!FoundWords || word.empty()) {
        return;
    }
    for (engine::Transform* chip : FoundWords->Children()) {
        if (engine::Label* label = ChipLabel(*chip); label != nullptr && label->Text == word) {
            return;
        }
    }
    engine::GameObject& chip = engine::GameObject::Create("FoundWord", FoundWords.Get());
    chip.AddComponent<engine::RectTransform>();
    auto& back = chip.AddComponent<engine::Image>();
    back.Color = ChipColor;
    back.CornerRadius = 28.0f;
    back.RaycastTarget = false;
    engine::GameObject& text = engine::GameObject::Create("Text", &chip.GetTransform());
    text.AddComponent<engine::RectTransform>().Stretch(8.0f, 0.0f, 8.0f, 0.0f);
    auto& label = text.AddComponent<engine::Label>();
    label.Text = word;
    label.FontSize = 40.0f;
    label.Wrap = false;
    chip.GetTransform().SetAsFirstSibling();
    // Destroyed chips stay among the children until the end of the frame: count the live ones.
    std::vector<engine::Transform*> live;
    for (engine::Transform* child : FoundWords->Children()) {
        if (!child->GetGameObject().IsPendingDestroy()) {
            live.push_back(child);
        }
    }
    for (size_t i = FoundWordsKept; i < live.size(); ++i) {
        engine::Destroy(live[i]->GetGameObject());
    }
    if (FoundWordsPanel) {
        FoundWordsPanel->SetActive(true);
    }
}

void GameScreen::LightFoundWord(const std::string& word) {
    if (!FoundWords) {
        return;
    }
    for (engine::Transform* chip : FoundWords->Children()) {
        engine::Label* label = ChipLabel(*chip);
        auto* back = chip->GetGameObject().GetComponent<engine::Image>();
        if (label == nullptr || back == nullptr || label->Text != word ||
            chip->GetGameObject().IsPendingDestroy()) {
            continue;
        }
        engine::Tweens::Kill(*back);
        back->Color = LitChipColor;
        engine::Tweens::NewSequence().AppendInterval(0.8f).Append(
            engine::Tweens::Color(*back, ChipColor, 0.5f));
        engine::Tweens::PunchScale(*chip, glm::vec3(0.25f, 0.25f, 0.0f), 0.35f, 6, 0.5f);
    }
}

std::vector<std::string> GameScreen::FoundWordList() const {
    std::vector<std::string> words;
    if (FoundWords) {
        for (engine::Transform* chip : FoundWords->Children()) {
            if (engine::Label* label = ChipLabel(*chip);
                label != nullptr && !chip->GetGameObject().IsPendingDestroy()) {
                words.push_back(label->Text);
            }
        }
    }
    return words;
}

void GameScreen::ShowWordSlots(int length) {
    if (!WordSlots) {
        return;
    }
    engine::Transform& row = WordSlots->GetTransform();
    Helper::DestroyAllChildren(row);
    ++_slotsId;
    WordSlots->SetActive(length > 0);
    for (int i = 0; i < length; ++i) {
        engine::GameObject& slot = engine::GameObject::Create("Slot", &row);
        slot.AddComponent<engine::RectTransform>();
        auto& back = slot.AddComponent<engine::Image>();
        back.Color = SlotColor;
        back.CornerRadius = 18.0f;
        back.RaycastTarget = false;
        engine::GameObject& text = engine::GameObject::Create("Letter", &slot.GetTransform());
        text.AddComponent<engine::RectTransform>().Stretch();
        auto& label = text.AddComponent<engine::Label>();
        label.FontSize = 64.0f;
        label.Color = SlotInk;
        label.Wrap = false;
    }
}

void GameScreen::FillWordSlots(const std::string& word) {
    if (!WordSlots) {
        return;
    }
    size_t i = 0;
    for (engine::Transform* slot : WordSlots->GetTransform().Children()) {
        if (slot->GetGameObject().IsPendingDestroy()) {
            continue;
        }
        if (engine::Label* label = ChipLabel(*slot); label != nullptr && i < word.size()) {
            label->Text = std::string(1, word[i]);
            engine::Tweens::PunchScale(*slot, glm::vec3(0.3f, 0.3f, 0.0f), 0.3f, 6, 0.5f);
        }
        ++i;
    }
    StartRoutine(HideWordSlots(++_slotsId));
}

engine::Routine GameScreen::HideWordSlots(int id) {
    // The made word stays a moment in its slots while the door opens.
    co_await engine::Seconds(0.8f);
    if (id == _slotsId && WordSlots) {
        WordSlots->SetActive(false);
    }
}

engine::Routine GameScreen::Countdown() {
    using namespace std::string_literals;  // whole strings: g++ 12 misreads a literal assigned here
    engine::GameObject& label = CountDownLabel->GetGameObject();
    label.SetActive(true);
    CountDownLabel->Text = "3"s;
    PlayUiSound(UiSound::CountdownTick);
    co_await engine::Seconds(1.0f);
    CountDownLabel->Text = "2"s;
    PlayUiSound(UiSound::CountdownTick);
    co_await engine::Seconds(1.0f);
    CountDownLabel->Text = "1"s;
    PlayUiSound(UiSound::CountdownTick);
    co_await engine::Seconds(1.0f);
    CountDownLabel->Text = "GO!"s;
    PlayUiSound(UiSound::Go);
    // The race starts with "GO!", while the word is still on screen.
    if (auto* world = LevelWorld()) {
        Helper::ChangeState(*world, State::Run);
    }
    co_await engine::Seconds(0.3f);
    label.SetActive(false);
}

engine::Routine GameScreen::Spawn(std::vector<SpawnCharacterEvent> listInfo) {
    for (const SpawnCharacterEvent& info : listInfo) {
        co_await engine::Seconds(engine::Random::Range(0.5f, 1.0f));
        if (auto* world = LevelWorld()) {
            world->NewEntity().Get<SpawnCharacterEvent>() = info;
        }
    }
    co_await engine::Seconds(0.5f);
    if (auto* world = LevelWorld()) {
        Helper::ChangeState(*world, State::Countdown);
    }
}

}  // namespace game
