/*
 * Builds the on-screen letter tiles, turns taps and typed keys into a word, and hands the finished
 * word on as an AnalyzeWordEvent. Input reaches InputKeyboardWordSystem::Run, which calls Toggle
 * to move a tile between the home row and the word row, or Submit to send the word off. Both set a
 * tile's parent and its Current slot; InputKeyboard::Update then glides the tile there over the
 * following frames. The word itself lives in GameData::CurrentWord, and Toggle and Submit bring
 * the label, the enter button and the tiles into line with it. Until Init has run there are no
 * tiles to find.
 */
#include "game/words/input_keyboard.h"

#include <algorithm>
#include <cctype>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics_2d.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/model/components.h"
#include "game/model/configuration.h"
#include "game/model/game_data.h"
#include "game/model/helper.h"
#include "game/model/ui.h"
#include "game/screens/game_screen.h"

namespace game {

namespace {

// The tutorial's hint on the keyboard: the tiles of the word in a soft blue.
const glm::vec4 HelpTileColor{0.62f, 0.78f, 1.0f, 1.0f};

glm::vec3 TileCenter(const KeyboardSymbol& symbol) {
    if (auto* collider = symbol.GetComponent<engine::Collider2D>()) {
        return collider->WorldBounds().Center();
    }
    // Without a collider the centre comes from Size: the origin is the lower left corner, so a 1
    // by 1 tile has its centre at local (0.5, 0.5, 0).
    return symbol.GetTransform().TransformPoint(glm::vec3(symbol.Size * 0.5f, 0.0f));
}

// Goes by the parent alone, so a tile still gliding already counts as being in the row it is
// heading for. An unset row holds no tile.
bool InRow(const KeyboardSymbol& symbol, const engine::Ref<engine::Transform>& row) {
    return row && symbol.GetTransform().Parent() == row.Get();
}

bool SameLetter(char32_t typed, char letter) {
    // The cast below keeps only the low eight bits, so without this check U+0141 would become 0x41
    // and match the letter A.
    if (typed > 0x7f) {
        return false;
    }
    // A plain char can be negative, and tolower is undefined for such values other than EOF; hence
    // the casts. Case is ignored: a typed N takes a tile n.
    return std::tolower(static_cast<unsigned char>(typed)) ==
           std::tolower(static_cast<unsigned char>(letter));
}

}  // namespace

// --- KeyboardSymbol -----------------------------------------------------------------------------

void KeyboardSymbol::Set(char letter) {
    if (Label) {
        Label->Text = std::string(1, letter);
        // glm::quat takes w first, so this is the identity rotation, whatever turn the template's
        // label came with.
        Label->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

void KeyboardSymbol::SetSelected(bool state) {
    if (Back) {
        Back->Color = state ? SelectedColor : NormalColor;
    }
}

char KeyboardSymbol::Letter() const {
    return Label && !Label->Text.empty() ? Label->Text[0] : '\0';
}

// --- InputKeyboard ------------------------------------------------------------------------------

void InputKeyboard::Init(const std::string& letters) {
    // GameData::CurrentWord is not touched here: a word begun with the old tiles keeps their
    // letters, and Toggle reckons with them as a prefix.
    Helper::DestroyAllChildren(*Root);
    Helper::DestroyAllChildren(*WordRoot);
    Letters.clear();
    for (size_t i = 0; i < letters.size(); ++i) {
        engine::GameObject& copy = engine::Instantiate(*SymbolTemplate, *Root);
        KeyboardSymbol* symbol = copy.GetComponent<KeyboardSymbol>();
        symbol->StartIndex = static_cast<int32_t>(i);
        symbol->Current = static_cast<int32_t>(i);
        symbol->Set(letters[i]);
        Letters.emplace_back(symbol);
    }
    // Only now is Letters.size() final, and both calls depend on it: slots are centred by the
    // count, and the scale comes from the full row's width. Reorder places the tiles at once, so a
    // new set does not glide in from where the copies were made.
    Reorder();
    FitRows();
}

void InputKeyboard::ShowTargetWordLayout(bool state) {
    if (TargetWordLayout) {
        TargetWordLayout->SetActive(state);
    }
    if (state) {
        WordLabelY.Apply(CurrentWordLabel.Get(), true);
    }
}

void InputKeyboard::WordAnimation(GameData& /*gameData*/, const std::string& word, glm::vec4 color) {
    PlayWordAnimation(*CurrentWordLabel, word, color);
}

void InputKeyboard::Show(bool state) {
    GetGameObject().SetActive(state);
}

bool InputKeyboard::IsShown() const {
    return GetGameObject().ActiveInHierarchy();
}

void InputKeyboard::Initialize(GameData& gameData) {
    // JoinRaceCamera appends to the race camera's stack without looking for an earlier entry, so
    // call this once per race camera; a second call would list the keyboard's camera twice.
    JoinRaceCamera(gameData, Camera.Get());
}

// Clears the old hint first, then walks the word and gives each letter its own free tile. Letters
// are compared exactly here, case included, unlike typed keys. A letter with no free tile left is
// passed over.
void InputKeyboard::ShowHelp(const std::string& word, bool state) {
    // The keyboard's help: the tiles to tap for the word light up, and each bounces in turn.
    for (const auto& symbol : Letters) {
        if (symbol && !symbol->Taken) {
            symbol->SetSelected(false);
        }
    }
    if (!state || word.empty()) {
        return;
    }
    // Keeps one tile from serving two letters: for noon, the second n must find another tile
    // instead of lighting the first again.
    std::vector<KeyboardSymbol*> used;
    float delay = 0.0f;
    for (char c : word) {
        for (const auto& symbol : Letters) {
            KeyboardSymbol* s = symbol.Get();
            if (s == nullptr || s->Taken || s->Letter() != c ||
                std::find(used.begin(), used.end(), s) != used.end()) {
                continue;
            }
            used.push_back(s);
            // Back is written directly, so the hint color lasts until the next SetSelected on that
            // tile. The delay grows only for tiles that bounce: the first starts at 0 s, the
            // second at 0.25 s, the third at 0.5 s.
            if (s->Back) {
                s->Back->Color = HelpTileColor;
                engine::Tweens::PunchScale(s->Back->GetTransform(), glm::vec3(0.2f, 0.2f, 0.0f), 0.3f, 6,
                                           0.5f)
                    .SetDelay(delay);
                delay += 0.25f;
            }
            break;
        }
    }
}

InputView InputKeyboard::Describe() const {
    InputView view;
    view.Kind = InputKind::Keyboard;
    view.Shown = IsShown();
    for (const auto& symbol : Letters) {
        // A skipped tile leaves no gap in Tiles, so an index there can differ from the one in
        // Letters. Without a Camera the screen positions keep their defaults.
        if (!symbol) {
            continue;
        }
        InputTileView tile;
        tile.Letter = symbol->Letter();
        tile.Taken = symbol->Taken;
        if (Camera) {
            tile.ScreenPosition = glm::vec2(Camera->WorldToScreenPoint(TileCenter(*symbol)));
        }
        view.Tiles.push_back(tile);
    }
    if (CurrentWordLabel) {
        view.CurrentWordText = CurrentWordLabel->Text;
    }
    if (EnterButton) {
        view.EnterShown = EnterButton->GetGameObject().ActiveInHierarchy();
        if (Camera) {
            view.EnterScreenPosition =
                glm::vec2(Camera->WorldToScreenPoint(EnterButton->WorldBounds().Center()));
        }
    }
    return view;
}

void InputKeyboard::Shake() {
    if (Root) {
        // Only the home row shakes. Update writes the tiles' positions and the rows' scale but not
        // Root's position, so it does not fight the tween.
        ShakeSideways(*Root, 0.25f);
    }
}

void InputKeyboard::Shuffle() {
    // Only the free row moves; a word being made keeps its tiles.
    for (const auto& symbol : Letters) {
        // One taken tile calls the whole shuffle off, for the free tiles as well.
        if (symbol && symbol->Taken) {
            return;
        }
    }
    std::vector<int32_t> order;
    for (size_t i = 0; i < Letters.size(); ++i) {
        order.push_back(static_cast<int32_t>(i));
    }
    // Fisher-Yates from the end: each round settles position i - 1 with a pick from the places not
    // yet settled. The pick must stay below i, since order[i] lies past the end in the first
    // round.
    for (size_t i = order.size(); i > 1; --i) {
        std::swap(order[i - 1], order[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(i)))]);
    }
    // Tiles glide to their new slots: Update moves each towards the slot of its Current index.
    for (size_t i = 0; i < Letters.size(); ++i) {
        if (KeyboardSymbol* symbol = Letters[i].Get()) {
            // StartIndex changes along with Current, so Submit and Toggle later send the tile home
            // to its shuffled slot. From here on StartIndex can differ from the tile's index in
            // Letters.
            symbol->StartIndex = order[i];
            symbol->Current = order[i];
            symbol->GetTransform().SetSiblingIndex(order[i]);
        }
    }
}

// Goes by the index in Letters, which equals StartIndex right after Init but not necessarily after
// a shuffle.
void InputKeyboard::Reorder() {
    for (size_t i = 0; i < Letters.size(); ++i) {
        if (Letters[i]) {
            Letters[i]->GetTransform().LocalPosition =
                GetTargetPosition(*Letters[i], static_cast<int32_t>(i));
        }
    }
}

float InputKeyboard::SlotWidth() const {
    // Every tile is a copy of SymbolTemplate, so any live one carries the template's size.
    for (const auto& symbol : Letters) {
        if (symbol) {
            return symbol->Size.x;
        }
    }
    // With no live tile there is nothing to measure; 1 keeps the width above zero for the callers.
    return 1.0f;
}

glm::vec3 InputKeyboard::GetTargetPosition(const KeyboardSymbol& symbol, int32_t index) const {
    const float w = SlotWidth();
    const float n = InRow(symbol, WordRoot) ? static_cast<float>(WordRoot->ChildCount())
                                            : static_cast<float>(Letters.size());
    // A tile's position is its left edge, so slot 0 starts half a row left of the parent. With w =
    // 1 and n = 4 the slots lie at -2, -1, 0 and 1, and the last tile ends at 2. In the word row n
    // changes with each tile, so the whole row recentres.
    return {w * static_cast<float>(index) - w * n * 0.5f, 0.0f, 0.0f};
}

void InputKeyboard::FitRows() {
    if (!Camera || !Root || !WordRoot || Letters.empty()) {
        return;
    }
    // A little room is left at both edges so that the outer tiles are not cut by the screen's border.
    constexpr float EdgeMargin = 0.2f;
    const float viewWidth = 2.0f * Camera->OrthographicSize * engine::Camera::Aspect();
    const float rowWidth = SlotWidth() * static_cast<float>(Letters.size());
    // With an OrthographicSize of 5 and an aspect of 0.5 the view is 5 wide. Eight tiles of width
    // 1 then give 4.8 / 8 = 0.6, while four would give 1.2 and are held at 1.
    const float scale = rowWidth > 0.0f ? std::min(1.0f, (viewWidth - EdgeMargin) / rowWidth) : 1.0f;
    // Both rows share one scale, so a tile keeps its size when it changes rows.
    Root->LocalScale = WordRoot->LocalScale = glm::vec3(scale, scale, 1.0f);
}

void InputKeyboard::Update() {
    // The label's place and the rows' scale are worked out anew each frame, so a layout switched
    // off or a window with a new aspect is picked up here without any call.
    WordLabelY.Apply(CurrentWordLabel.Get(), TargetWordLayout && TargetWordLayout->ActiveSelf());
    FitRows();
    const float step = engine::Time::DeltaTime() * SymbolSpeed;
    for (const auto& symbol : Letters) {
        if (!symbol) {
            continue;
        }
        engine::Transform& t = symbol->GetTransform();
        const glm::vec3 target = GetTargetPosition(*symbol, symbol->Current);
        const glm::vec3 to = target - t.LocalPosition;
        const float distance = glm::length(to);
        // The last step lands on the target instead of passing it. The test also covers a tile
        // already in place, where distance is 0 and must not be divided by.
        t.LocalPosition = distance <= step ? target : t.LocalPosition + to * (step / distance);
    }
}

// --- InputKeyboardWordSystem --------------------------------------------------------------------

void InputKeyboardWordSystem::Inject(engine::ecs::Injector& in) {
    in(_gameData, _world, _ui, _configuration);
}

void InputKeyboardWordSystem::Run() {
    // InputCircle holds whichever input method is in use; when that is not an InputKeyboard, the
    // system stands idle.
    auto keyboardRef = engine::RefCast<InputKeyboard>(_gameData->InputCircle);
    InputKeyboard* keyboard = keyboardRef.Get();
    if (keyboard == nullptr || !keyboard->IsShown()) {
        return;
    }
    // Comes before the pause check, so the rows keep clear of the banner while the game is paused
    // too.
    if (keyboard->Camera) {
        KeepAboveBanner(_ui, *keyboard->Camera);
    }
    if (IsGamePaused()) {
        return;
    }

    // The physical keyboard on desktop: a letter takes the first free tile with it, Backspace frees
    // the last tile of the word, Enter presses the enter key while it is on.
    for (const engine::KeyEvent& key : engine::Input::Keys()) {
        // Toggle updates the enter button at once, so a letter followed by Enter within one frame
        // still submits the word.
        if (key.Type == engine::KeyEvent::Kind::Enter) {
            if (keyboard->EnterButton && keyboard->EnterButton->GetGameObject().ActiveInHierarchy()) {
                Submit(*keyboard);
            }
        } else if (key.Type == engine::KeyEvent::Kind::Backspace) {
            // The last letter is the word-row tile with the highest sibling index, not the last
            // one in Letters. Letters left over from a replaced set have no tile, so Backspace
            // does not remove them.
            KeyboardSymbol* last = nullptr;
            int lastPlace = -1;
            for (const auto& symbol : keyboard->Letters) {
                if (symbol && symbol->Taken && InRow(*symbol, keyboard->WordRoot) &&
                    symbol->GetTransform().SiblingIndex() > lastPlace) {
                    last = symbol.Get();
                    lastPlace = symbol->GetTransform().SiblingIndex();
                }
            }
            if (last != nullptr) {
                Toggle(*keyboard, *last);
            }
        } else if (key.Type == engine::KeyEvent::Kind::Letter) {
            for (const auto& symbol : keyboard->Letters) {
                if (symbol && !symbol->Taken && SameLetter(key.Letter, symbol->Letter())) {
                    Toggle(*keyboard, *symbol);
                    break;
                }
            }
        }
    }

    // A press on a button or panel drawn over the keyboard (the banner, a screen) is theirs.
    if (!engine::Input::PointerDown() || !keyboard->Camera || engine::Ui::PointerOverUI()) {
        return;
    }
    const glm::vec3 world = PointerOnPlane(*keyboard->Camera, keyboard->GetTransform().Position());
    engine::Collider2D* collider = engine::Physics2D::OverlapPoint(glm::vec2(world));
    if (collider == nullptr) {
        return;
    }
    if (keyboard->EnterButton && keyboard->EnterButton->GetGameObject().ActiveInHierarchy() &&
        collider == keyboard->EnterButton.Get()) {
        Submit(*keyboard);
        return;
    }
    if (auto* symbol = collider->GetComponent<KeyboardSymbol>()) {
        Toggle(*keyboard, *symbol);
    }
}

void InputKeyboardWordSystem::Submit(InputKeyboard& keyboard) {
    // A copy, as CurrentWord is emptied below while the event goes on carrying the word.
    const std::string word = _gameData->CurrentWord;
    engine::ecs::Entity event = _world->NewEntity();
    event.Get<AnalyzeWordEvent>().value = word;
    // The word leaves the label: its animation (a copy of the label) carries it off, and a word left
    // standing in white reads as a word still being made.
    if (keyboard.CurrentWordLabel) {
        keyboard.CurrentWordLabel->Text.clear();
    }
    // The tiles go home without waiting for the verdict, so whatever it is, the next word starts
    // from an empty row.
    for (const auto& symbol : keyboard.Letters) {
        if (!symbol) {
            continue;
        }
        symbol->Taken = false;
        symbol->Current = symbol->StartIndex;
        symbol->GetTransform().SetParent(keyboard.Root.Get(), false);
        symbol->GetTransform().SetSiblingIndex(symbol->StartIndex);
        symbol->SetSelected(false);
    }
    _gameData->CurrentWord.clear();
    if (keyboard.EnterButton) {
        keyboard.EnterButton->GetGameObject().SetActive(false);
    }
}

// Takes a free tile into the word or frees a taken one, then renumbers the word row. The local
// word is a reference, so each change lands in GameData::CurrentWord directly.
void InputKeyboardWordSystem::Toggle(InputKeyboard& keyboard, KeyboardSymbol& symbol) {
    std::string& word = _gameData->CurrentWord;
    // Letters of tiles that a new set of letters replaced mid-word stay at the front of the word; the
    // tiles of the word row spell the rest.
    auto takenInRow = [&keyboard] {
        int count = 0;
        for (const auto& s : keyboard.Letters) {
            count += s && s->Taken && InRow(*s, keyboard.WordRoot) ? 1 : 0;
        }
        return count;
    };

    symbol.Taken = !symbol.Taken;
    symbol.SetSelected(symbol.Taken);
    if (symbol.Taken) {
        symbol.GetTransform().SetParent(keyboard.WordRoot.Get(), true);
        if (symbol.Back) {
            PunchTile(symbol.Back->GetTransform());
        }
        if (symbol.Label) {
            word += symbol.Label->Text;
        }
    } else {
        // Taken is already off, so takenInRow misses this tile and the + 1 puts it back. Say the
        // word is xyate, with xy left from replaced tiles: freeing t (Current 1) counts a and e,
        // so prefix = 5 - 3 = 2, index = 3, and the word becomes xyae. This relies on each tile
        // adding exactly one character.
        const int prefix = std::max(0, static_cast<int>(word.size()) - (takenInRow() + 1));
        const int index = prefix + symbol.Current;
        symbol.GetTransform().SetParent(keyboard.Root.Get(), false);
        if (index >= 0 && index < static_cast<int>(word.size())) {
            word.erase(static_cast<size_t>(index), 1);
        }
        // Reset only now, because index needed the tile's place in the word.
        symbol.Current = symbol.StartIndex;
    }
    if (keyboard.CurrentWordLabel) {
        keyboard.CurrentWordLabel->Text = word;
    }

    // Word tiles take their places in the row, closing the gap a freed tile left (tiles that a new
    // set of letters is replacing this frame do not count).
    int place = 0;
    if (keyboard.WordRoot) {
        for (engine::Transform* child : keyboard.WordRoot->Children()) {
            auto* s = child->GetGameObject().GetComponent<KeyboardSymbol>();
            if (s == nullptr || child->GetGameObject().IsPendingDestroy()) {
                continue;
            }
            // After freeing t from a, t, e, the tiles a and e get 0 and 1. These places are both
            // the slots Update glides to and the indices the next freed tile is erased by.
            s->Current = place++;
        }
    }
    if (keyboard.EnterButton) {
        // Leftover letters count too: the enter button stays on for them even when no tile is in
        // the row.
        keyboard.EnterButton->GetGameObject().SetActive(!word.empty());
    }
    PlayTouchLetterSound(_ui, *_configuration);
}

}  // namespace game
