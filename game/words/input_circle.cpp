#include "game/words/input_circle.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/services.h"
#include "engine/input/input.h"
#include "engine/physics/physics_2d.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/ui/ui.h"
#include "game/core/components.h"
#include "game/core/configuration.h"
#include "game/core/game_data.h"
#include "game/core/helper.h"
#include "game/race/decorations.h"
#include "game/screens/ui.h"

namespace game {

namespace {

// How far from the centre of the ring, in world units, the swipe line still runs on to the finger.
constexpr float FollowDistance = 3.0f;

}  // namespace

// --- Symbol -------------------------------------------------------------------------------------

void Symbol::Set(char letter) {
    _letter = letter;
    if (Label) {
        Label->Text = std::string(1, letter);
        Label->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

void Symbol::SetSelected(bool state) {
    if (Back) {
        Back->Color = state ? SelectedColor : NormalColor;
    }
}

glm::vec3 Symbol::Center() const {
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
    const int n = static_cast<int>(letters.size());
    for (int i = 0; i < n; ++i) {
        engine::GameObject& copy = engine::Instantiate(*SymbolTemplate, *Root);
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
}

void InputCircle::WordAnimation(GameData& /*gameData*/, const std::string& word, glm::vec4 color) {
    PlayWordAnimation(*CurrentWordLabel, word, color);
}

void InputCircle::Show(bool state) {
    GetGameObject().SetActive(state);
}

bool InputCircle::IsShown() const {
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
    if (word.empty() || !state) {
        return;
    }
    engine::LineRenderer& line = *HelpLineRenderer;
    line.SetPositionCount(static_cast<int>(word.size()));
    for (size_t i = 0; i < word.size(); ++i) {
        for (const auto& symbol : _symbols) {
            if (symbol && symbol->Letter() == word[i]) {
                line.SetPosition(static_cast<int>(i), symbol->Center());
                break;
            }
        }
    }
    if (auto* pointer = line.GetComponentInChildren<MoveToLineRenderer>()) {
        pointer->GetTransform().SetPosition(line.GetPosition(0));
        pointer->CurrentIndex = 0;
    }
}

InputView InputCircle::Describe() const {
    InputView view;
    view.Kind = InputKind::Circle;
    view.Shown = IsShown();
    for (const auto& symbol : _symbols) {
        if (!symbol) {
            continue;
        }
        InputTileView tile;
        tile.Letter = symbol->Letter();
        const auto& selected = CurrentState.Selected;
        tile.Taken = std::find(selected.begin(), selected.end(), symbol) != selected.end();
        if (Camera) {
            tile.ScreenPosition = glm::vec2(Camera->WorldToScreenPoint(symbol->Center()));
        }
        view.Tiles.push_back(tile);
    }
    if (CurrentWordLabel) {
        view.CurrentWordText = CurrentWordLabel->Text;
    }
    return view;
}

// --- InputCircleWordSystem ----------------------------------------------------------------------

void InputCircleWordSystem::Inject(engine::ecs::Injector& in) {
    in(_gameData, _world, _ui, _configuration);
}

void InputCircleWordSystem::Run() {
    auto circleRef = engine::RefCast<InputCircle>(_gameData->InputCircle);
    InputCircle* circle = circleRef.Get();
    if (circle == nullptr || !circle->IsShown() || !circle->Camera || !circle->LineRenderer) {
        return;
    }
    InputCircle::State& state = circle->CurrentState;
    engine::LineRenderer& line = *circle->LineRenderer;
    // Where the pointer meets the ring's plane matters only while it touches.
    glm::vec3 world(0.0f);
    engine::Collider2D* collider = nullptr;
    Symbol* symbol = nullptr;
    if (engine::Input::PointerDown() || engine::Input::PointerHeld()) {
        world = PointerOnPlane(*circle->Camera, circle->Root->Position());
        collider = engine::Physics2D::OverlapPoint(glm::vec2(world));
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
        if (state.LastSymbol.Get() == symbol) {
            return;
        }
        const size_t k = state.Selected.size();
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
        if (!StartInput) {
            return;
        }
        for (const auto& selected : state.Selected) {
            if (selected) {
                selected->SetSelected(false);
            }
        }
        line.SetPositionCount(0);
        StartInput = false;
        if (!_gameData->CurrentWord.empty()) {
            engine::ecs::Entity event = _world->NewEntity();
            event.Get<AnalyzeWordEvent>().value = _gameData->CurrentWord;
        }
        state.Selected.clear();
        _gameData->CurrentWord.clear();
    }

    if (circle->CurrentWordLabel) {
        circle->CurrentWordLabel->Text = _gameData->CurrentWord;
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
        _gameData->CurrentWord += symbol.Label->Text;
    }
    inputCircle.CurrentState.LastSymbol = symbol;
    const int count = static_cast<int>(inputCircle.CurrentState.Selected.size());
    lineRenderer.SetPositionCount(count);
    lineRenderer.SetPosition(count - 1, position);
    if (inputCircle.CurrentWordLabel) {
        inputCircle.CurrentWordLabel->Text = _gameData->CurrentWord;
    }
    PlayTouchLetterSound(_ui, *_configuration);
}

}  // namespace game
