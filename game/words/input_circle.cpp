/*
 * Lays letter tiles out on a ring and turns swipes or typed keys over them into a word, which
 * leaves as an AnalyzeWordEvent. Init builds the tiles, and must run before anything can be
 * picked; each frame the word system finds the tile under the pointer and adds it, takes the last
 * one back or submits. The selected tiles, the word in GameData and the points of the swipe line
 * describe the same swipe and are changed together. Shuffle moves tiles between places without
 * reordering the tile list, so a tile's index stays valid while its place changes.
 */
#include "game/words/input_circle.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/flow/timer.h"
#include "engine/input/input.h"
#include "engine/physics/physics_2d.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/renderers.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/model/components.h"
#include "game/model/configuration.h"
#include "game/model/game_data.h"
#include "game/model/helper.h"
#include "game/model/ui.h"
#include "game/race/decorations.h"
#include "game/screens/game_screen.h"

namespace game {

namespace {

// How far from the centre of the ring, in world units, the swipe line still runs on to the finger.
constexpr float FollowDistance = 3.0f;
// Seconds the tiles take to reach their places after a shuffle.
constexpr float ShuffleDuration = 0.35f;

}  // namespace

// --- Symbol -------------------------------------------------------------------------------------

void Symbol::Set(char letter) {
    _letter = letter;
    if (Label) {
        Label->Text = std::string(1, letter);
        // The quaternion takes w first, so this is no rotation at all. It undoes the turn the
        // label inherits from its tile, and so has to be repeated after every change of the tile's
        // angle, as PlaceTile does.
        Label->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

// Changes the colour only; whether a tile counts as taken is decided by CurrentState.Selected,
// which the caller must keep in step.
void Symbol::SetSelected(bool state) {
    if (Back) {
        Back->Color = state ? SelectedColor : NormalColor;
    }
}

glm::vec3 Symbol::Center() const {
    // Tiles are turned about Root rather than moved, so a tile's own position need not be where
    // its letter appears; the collider's bounds follow the turn.
    if (auto* collider = GetComponent<engine::Collider2D>()) {
        return collider->WorldBounds().Center();
    }
    return GetTransform().Position();
}

// --- InputCircle --------------------------------------------------------------------------------

void InputCircle::Init(const std::string& letters) {
    Helper::DestroyAllChildren(*Root);
    if (LineRenderer) {
        LineRenderer->SetPositionCount(1);
    }
    _symbols.clear();
    _places.clear();
    const int n = static_cast<int>(letters.size());
    for (int i = 0; i < n; ++i) {
        _places.push_back(i);
        engine::GameObject& copy = engine::Instantiate(*SymbolTemplate, *Root);
        // Tiles are spread evenly over the full turn: with six letters tile 2 stands at 2 * 360 /
        // 6 = 120 degrees. With no letters the loop does not run, so nothing is divided by zero.
        const float degrees = static_cast<float>(i) * 360.0f / static_cast<float>(n);
        copy.GetTransform().LocalRotation = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
        Symbol* symbol = copy.GetComponent<Symbol>();
        symbol->Set(letters[static_cast<size_t>(i)]);
        _symbols.emplace_back(symbol);
    }
}

void InputCircle::ShowTargetWordLayout(bool state) {
    if (TargetWordLayout) {
        TargetWordLayout->SetActive(state);
    }
    if (state) {
        WordLabelY.Apply(CurrentWordLabel.Get(), true);
    }
}

void InputCircle::WordAnimation(GameData& /*gameData*/, const std::string& word, glm::vec4 color) {
    PlayWordAnimation(*CurrentWordLabel, word, color);
}

void InputCircle::Update() {
    // Goes by the layout's own active flag, every frame; without a layout the label takes its
    // place for the race.
    WordLabelY.Apply(CurrentWordLabel.Get(), TargetWordLayout && TargetWordLayout->ActiveSelf());
}

void InputCircle::Show(bool state) {
    GetGameObject().SetActive(state);
}

bool InputCircle::IsShown() const {
    // Also false when a parent is inactive, although Show sets only this object's own flag. The
    // word system takes no input while this is false.
    return GetGameObject().ActiveInHierarchy();
}

void InputCircle::Initialize(GameData& gameData) {
    JoinRaceCamera(gameData, Camera.Get());
}

void InputCircle::ShowHelp(const std::string& word, bool state) {
    if (!HelpLineRenderer) {
        return;
    }
    HelpLineRenderer->GetGameObject().SetActive(state);
    // An empty word with state true turns the line on again with its old points and keeps the
    // remembered word. Hiding forgets the word, which also stops a redraw that Shuffle has
    // waiting.
    if (!word.empty() || !state) {
        _helpWord = state ? word : std::string();
    }
    if (word.empty() || !state) {
        return;
    }
    engine::LineRenderer& line = *HelpLineRenderer;
    line.SetPositionCount(static_cast<int>(word.size()));
    for (size_t i = 0; i < word.size(); ++i) {
        for (const auto& symbol : _symbols) {
            if (symbol && symbol->Letter() == word[i]) {
                // The point is the tile's centre at this moment; the path does not follow a moving
                // tile, which is why Shuffle calls ShowHelp again afterwards.
                line.SetPosition(static_cast<int>(i), symbol->Center());
                break;
            }
        }
    }
    if (auto* pointer = line.GetComponentInChildren<MoveToLineRenderer>()) {
        // Sends the pointer back to the start of the new path, since its index was counted along
        // the previous one, which may have been longer. The word is not empty here, so point 0
        // exists.
        pointer->GetTransform().SetPosition(line.GetPosition(0));
        pointer->CurrentIndex = 0;
    }
}

engine::Camera::ScreenProjector InputCircle::Projector() const {
    const engine::Camera& camera = *Camera;
    // Versions are never shared between transforms, so a camera made where a gone one stood misses.
    const ProjectorFor now{&camera,
                           camera.GetTransform().WorldVersion(),
                           camera.Projection,
                           camera.FieldOfView,
                           camera.OrthographicSize,
                           camera.NearClip,
                           camera.FarClip,
                           engine::Display::Size()};
    // Made on first use and again after any difference in the key. Anything else that comes to
    // affect the projection must be added to ProjectorFor, or a stale projector would be kept.
    if (!_projector || !(now == _projectorFor)) {
        _projector = camera.Projector();
        _projectorFor = now;
    }
    return *_projector;
}

InputView InputCircle::Describe() const {
    InputView view;
    view.Kind = InputKind::Circle;
    view.Shown = IsShown();
    std::optional<engine::Camera::ScreenProjector> toScreen;
    if (Camera) {
        toScreen = Projector();
    }
    view.Tiles.reserve(_symbols.size());
    for (const auto& symbol : _symbols) {
        // Destroyed tiles are left out, so an index into view.Tiles can differ from the index into
        // _symbols.
        if (!symbol) {
            continue;
        }
        InputTileView tile;
        tile.Letter = symbol->Letter();
        const auto& selected = CurrentState.Selected;
        tile.Taken = std::find(selected.begin(), selected.end(), symbol) != selected.end();
        if (toScreen) {
            tile.ScreenPosition = glm::vec2((*toScreen)(symbol->Center()));
        }
        view.Tiles.push_back(tile);
    }
    if (CurrentWordLabel) {
        view.CurrentWordText = CurrentWordLabel->Text;
    }
    return view;
}

void InputCircle::TilePositions(std::vector<glm::vec2>& out) const {
    out.clear();
    std::optional<engine::Camera::ScreenProjector> toScreen;
    if (Camera) {
        toScreen = Projector();
    }
    for (const auto& symbol : _symbols) {
        if (symbol) {
            // Skips the same tiles as Describe, so entry k belongs to its tile k as long as the
            // ring has not changed in between. Without a camera a zero is still pushed, to keep
            // that match.
            out.push_back(toScreen ? glm::vec2((*toScreen)(symbol->Center())) : glm::vec2(0.0f));
        }
    }
}

void InputCircle::Shake() {
    if (Root) {
        ShakeSideways(*Root, 0.25f);
    }
}

void InputCircle::PlaceTile(size_t index, float degrees) {
    Symbol* symbol = _symbols[index].Get();
    if (symbol == nullptr) {
        return;
    }
    symbol->GetTransform().LocalRotation = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
    // Set keeps the letter upright whatever the tile's angle.
    symbol->Set(symbol->Letter());
}

void InputCircle::Shuffle() {
    const size_t n = _symbols.size();
    // No shuffle during a swipe: the line's points are fixed at the tiles' centres and would stay
    // behind when the tiles move.
    if (n < 2 || !CurrentState.Selected.empty() || _places.size() != n) {
        return;
    }
    // A new order that reads differently, when the letters allow one (all alike never do).
    const std::string before = RingOrder();
    std::vector<int> places = _places;
    for (int attempt = 0; attempt < 12; ++attempt) {
        // Walks down from the last entry and swaps each with a random one from 0 up to itself, so
        // places stays a permutation and no two tiles share a place.
        for (size_t i = n - 1; i > 0; --i) {
            std::swap(places[i],
                      places[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(i) + 1))]);
        }
        // RingOrder reads _places, so the candidate is lent to it and the old places put back, as
        // the turn below starts from them. Letters are compared, not places: swapping two equal
        // letters counts as no change. After twelve failed tries the last candidate is used as it
        // is.
        std::vector<int> saved = _places;
        _places = places;
        const bool differs = RingOrder() != before;
        _places = saved;
        if (differs) {
            break;
        }
    }
    const float step = 360.0f / static_cast<float>(n);
    for (size_t i = 0; i < n; ++i) {
        Symbol* symbol = _symbols[i].Get();
        if (symbol == nullptr) {
            continue;
        }
        // Starts from the tile's recorded place, not its drawn angle, so angles past a full turn
        // from an earlier shuffle do not add up.
        const float from = static_cast<float>(_places[i]) * step;
        float to = static_cast<float>(places[i]) * step;
        // The short way round.
        if (to - from > 180.0f) {
            // With six tiles, going from place 0 to place 5 is 0 to 300 degrees; the target
            // becomes -60, a turn of 60 back instead of 300 on.
            to -= 360.0f;
        } else if (from - to > 180.0f) {
            // The other way, place 5 to place 1 is 300 to 60 degrees; the target becomes 420, a
            // turn of 120 on instead of 240 back.
            to += 360.0f;
        }
        // Shared, because both functions given to the tween need the same angle after this loop
        // pass has ended.
        auto angle = std::make_shared<float>(from);
        // Ends the tile's earlier tweens first, so that two of them never write its rotation at
        // once.
        engine::Tweens::Kill(symbol->GetTransform(), true);
        engine::Ref<InputCircle> self(this);
        engine::Tweens::Value<float>(
            symbol->GetTransform(), [angle] { return *angle; },
            [self, i, angle](const float& degrees) {
                *angle = degrees;
                // This runs in later frames, when the circle may be gone or Init may have built a
                // shorter ring.
                if (self && i < self->_symbols.size()) {
                    self->PlaceTile(i, degrees);
                }
            },
            to, ShuffleDuration)
            .SetEase(engine::Ease::InOutQuad);
    }
    // Only after the loop, which still needs the old places. From here RingOrder gives the new
    // order although the tiles are still turning.
    _places = std::move(places);
    if (!_helpWord.empty() && HelpLineRenderer && HelpLineRenderer->GetGameObject().ActiveInHierarchy()) {
        // The help path follows the tiles to their new places once they are there.
        engine::Ref<InputCircle> self(this);
        const std::string word = _helpWord;
        engine::Timer::After(
            ShuffleDuration + 0.05f,
            [self, word] {
                // Another word may have been shown, or the help hidden, during the 0.4 seconds of
                // waiting; then this redraw no longer applies.
                if (self && self->_helpWord == word) {
                    self->ShowHelp(word, true);
                }
            },
            this);
    }
}

std::string InputCircle::RingOrder() const {
    // Tile i's letter goes to position _places[i]: letters "cat" with places 2, 0, 1 read "atc". A
    // destroyed tile leaves a space.
    std::string order(_symbols.size(), ' ');
    for (size_t i = 0; i < _symbols.size() && i < _places.size(); ++i) {
        const auto place = static_cast<size_t>(_places[i]);
        if (_symbols[i] && place < order.size()) {
            order[place] = _symbols[i]->Letter();
        }
    }
    return order;
}

// --- InputCircleWordSystem ----------------------------------------------------------------------

void InputCircleWordSystem::Inject(engine::ecs::Injector& in) {
    in(_gameData, _world, _ui, _configuration);
}

void InputCircleWordSystem::Run() {
    // The cast gives null when the input method in use is not a letter circle, and the system then
    // does nothing.
    auto circleRef = engine::RefCast<InputCircle>(_gameData->InputCircle);
    InputCircle* circle = circleRef.Get();
    if (circle == nullptr || !circle->IsShown() || !circle->Camera || !circle->LineRenderer) {
        return;
    }
    // Comes before the pause test, so the ring is kept clear of the banner while the game is
    // paused too.
    KeepAboveBanner(_ui, *circle->Camera);
    if (IsGamePaused()) {
        return;
    }
    InputCircle::State& state = circle->CurrentState;
    engine::LineRenderer& line = *circle->LineRenderer;
    // Keys are left alone while the pointer is held or being released, so typed letters cannot mix
    // into a swipe.
    if (!engine::Input::PointerHeld() && !engine::Input::PointerUp()) {
        TypeKeys(*circle, line);
    }
    // Where the pointer meets the ring's plane matters only while it touches.
    glm::vec3 world(0.0f);
    engine::Collider2D* collider = nullptr;
    Symbol* symbol = nullptr;
    if (engine::Input::PointerDown() || engine::Input::PointerHeld()) {
        world = PointerOnPlane(*circle->Camera, circle->Root->Position());
        collider = engine::Physics2D::OverlapPoint(glm::vec2(world));
        // Null for a collider that is not a tile. Below, a held pointer over such a collider
        // leaves the line as it is, while one over no collider at all drags the line's end along.
        symbol = collider != nullptr ? collider->GetComponent<Symbol>() : nullptr;
    }

    if (engine::Input::PointerDown()) {
        // A press on a button or panel drawn over the ring (the banner, a screen) is theirs.
        if (symbol == nullptr || engine::Ui::PointerOverUI()) {
            return;
        }
        StartInput = true;
        AddLetter(*circle, *symbol, line, symbol->Center());
        return;
    }

    if (engine::Input::PointerHeld()) {
        if (collider == nullptr) {
            const float d = glm::distance(world, circle->Root->Position());
            const int k = static_cast<int>(state.Selected.size());
            if (d < FollowDistance && k > 0) {
                // One point more than there are tiles, the last being the finger: two tiles give
                // three points. Beyond FollowDistance the extra point is dropped and the line ends
                // at the last tile.
                line.SetPositionCount(k + 1);
                line.SetPosition(k, world);
            } else if (d >= FollowDistance) {
                line.SetPositionCount(k);
            }
            return;
        }
        if (symbol == nullptr) {
            return;
        }
        if (!StartInput) {
            // A swipe that began off the tiles begins at the first tile it reaches, so that its
            // release submits the word instead of leaving the letters stuck on the ring; one that
            // began on a button stays the button's.
            if (engine::Ui::PointerOverUI()) {
                return;
            }
            StartInput = true;
            AddLetter(*circle, *symbol, line, symbol->Center());
            return;
        }
        // The pointer rests on the same tile for many frames. LastSymbol outlives a release, but
        // the first tile of a new swipe is handled above, so the old value cannot block it.
        if (state.LastSymbol.Get() == symbol) {
            return;
        }
        const size_t k = state.Selected.size();
        // Back on the tile before the last takes the last one off: after c, a, t, returning to a
        // finds it at index 3 - 2 = 1, drops t and leaves "ca" with two points. Any other tile
        // already taken is ignored below.
        if (k >= 2 && state.Selected[k - 2].Get() == symbol) {
            if (state.LastSymbol) {
                state.LastSymbol->SetSelected(false);
            }
            state.Selected.pop_back();
            if (!_gameData->CurrentWord.empty()) {
                _gameData->CurrentWord.pop_back();
            }
            state.LastSymbol = symbol;
            line.SetPositionCount(static_cast<int>(state.Selected.size()));
        } else {
            const bool selected = std::find(state.Selected.begin(), state.Selected.end(),
                                            engine::Ref<Symbol>(symbol)) != state.Selected.end();
            if (!selected) {
                AddLetter(*circle, *symbol, line, symbol->Center());
            }
            return;
        }
    } else {
        // Typing does not set StartInput, so letters picked by keyboard stay on the ring until
        // Enter instead of being submitted in the next frame without a touch.
        if (!StartInput) {
            return;
        }
        Submit(*circle, line);
    }

    if (circle->CurrentWordLabel) {
        // Reached after a tile is taken back or a word submitted, neither of which updates the
        // label itself; AddLetter does its own.
        circle->CurrentWordLabel->Text = _gameData->CurrentWord;
    }
}

void InputCircleWordSystem::Submit(InputCircle& circle, engine::LineRenderer& line) {
    InputCircle::State& state = circle.CurrentState;
    for (const auto& selected : state.Selected) {
        if (selected) {
            selected->SetSelected(false);
        }
    }
    line.SetPositionCount(0);
    // Without this the next frame, with the pointer still up, would submit again.
    StartInput = false;
    if (!_gameData->CurrentWord.empty()) {
        engine::ecs::Entity event = _world->NewEntity();
        // The event gets the word before it is cleared below. An empty word makes no event, but
        // the tiles and the line are reset all the same.
        event.Get<AnalyzeWordEvent>().value = _gameData->CurrentWord;
    }
    state.Selected.clear();
    _gameData->CurrentWord.clear();
}

void InputCircleWordSystem::TypeKeys(InputCircle& circle, engine::LineRenderer& line) {
    // The physical keyboard: a letter takes the first free tile with it, Backspace gives the last tile
    // back, Enter submits the word, as a release would.
    InputCircle::State& state = circle.CurrentState;
    // All key events of the frame are handled in order, so fast typing loses no letters, and Enter
    // submits just what came before it.
    for (const engine::KeyEvent& key : engine::Input::Keys()) {
        if (key.Type == engine::KeyEvent::Kind::Enter) {
            if (!state.Selected.empty()) {
                Submit(circle, line);
                if (circle.CurrentWordLabel) {
                    circle.CurrentWordLabel->Text = _gameData->CurrentWord;
                }
            }
        } else if (key.Type == engine::KeyEvent::Kind::Backspace) {
            if (state.Selected.empty()) {
                continue;
            }
            if (Symbol* last = state.Selected.back().Get()) {
                last->SetSelected(false);
            }
            state.Selected.pop_back();
            if (!_gameData->CurrentWord.empty()) {
                _gameData->CurrentWord.pop_back();
            }
            // Follows the selection back, so that a swipe continuing from here compares with the
            // tile that is really last.
            state.LastSymbol = state.Selected.empty() ? engine::Ref<Symbol>() : state.Selected.back();
            line.SetPositionCount(static_cast<int>(state.Selected.size()));
            if (circle.CurrentWordLabel) {
                circle.CurrentWordLabel->Text = _gameData->CurrentWord;
            }
        } else if (key.Type == engine::KeyEvent::Kind::Letter && key.Letter < 128) {
            // The test above lets only ASCII through, which keeps both tolower and the cast to
            // char in range.
            const char typed = static_cast<char>(std::tolower(static_cast<int>(key.Letter)));
            for (const auto& symbol : circle.Symbols()) {
                const bool taken = symbol && std::find(state.Selected.begin(), state.Selected.end(),
                                                       symbol) != state.Selected.end();
                // Taken tiles are passed over, so typing a letter twice needs two tiles with it;
                // with no free one left the key does nothing.
                if (symbol && !taken && std::tolower(static_cast<unsigned char>(symbol->Letter())) == typed) {
                    AddLetter(circle, *symbol, line, symbol->Center());
                    break;
                }
            }
        }
    }
}

void InputCircleWordSystem::AddLetter(InputCircle& inputCircle, Symbol& symbol,
                                      engine::LineRenderer& lineRenderer, glm::vec3 position) {
    symbol.SetSelected(true);
    if (symbol.Back) {
        PunchTile(symbol.Back->GetTransform());
    }
    inputCircle.CurrentState.Selected.emplace_back(symbol);
    if (symbol.Label) {
        // Set gives each label exactly one letter, which is why taking a tile back removes exactly
        // one character from the word.
        _gameData->CurrentWord += symbol.Label->Text;
    }
    inputCircle.CurrentState.LastSymbol = symbol;
    const int count = static_cast<int>(inputCircle.CurrentState.Selected.size());
    // The count takes in the new tile and cuts off any finger point beyond it: for a third tile
    // there are three points, and index 2, where the finger was, becomes the tile's centre.
    lineRenderer.SetPositionCount(count);
    lineRenderer.SetPosition(count - 1, position);
    if (inputCircle.CurrentWordLabel) {
        inputCircle.CurrentWordLabel->Text = _gameData->CurrentWord;
    }
    PlayTouchLetterSound(_ui, *_configuration);
}

}  // namespace game
