/*
 * Turns queued state requests into the changes that go with entering a state. Run walks the
 * request entities, records each requested state in the shared game data, then calls the matching
 * Enter method, which switches screens and updates the characters, the stored progress or the
 * award. The race reads its numbers in sequence: Waiting picks the bots' skins from the count of
 * started races, Run raises that count, and Win reads it again to choose the offer. Screens,
 * player and camera are looked up at each use, and a null one is skipped so that the remaining
 * steps still happen.
 */
#include "game/level/change_state_system.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/game_object.h"
#include "engine/ui/widgets.h"
#include "game/model/camera_container.h"
#include "game/persistence/progress.h"
#include "game/race/character_view.h"
#include "game/screens/game_screen.h"
#include "game/screens/loading_screen.h"
#include "game/screens/menu_screen.h"
#include "game/screens/win_screen.h"
#include "game/services/analytics_wrapper.h"
#include "game/words/input_ui.h"

namespace game {

namespace {

template <class T>
void ShowScreen(const engine::Ref<T>& screen, bool state) {
    if (T* s = screen.Get()) {
        s->Show(state);
    }
}

// Takes a reference to a component and switches the whole object that owns it, whereas SetActive
// below takes the object itself.
template <class T>
void SetObjectActive(const engine::Ref<T>& component, bool state) {
    if (T* c = component.Get()) {
        c->GetGameObject().SetActive(state);
    }
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool state) {
    if (engine::GameObject* o = object.Get()) {
        o->SetActive(state);
    }
}

}  // namespace

// Drawing without repeats works by erasing each picked skin from the candidates. With 4 routes,
// the player on route 1 in skin 2 and no races started, the candidates are 0, 1, 3 and 4; routes
// 0, 2 and 3 each take one and one is left over. A playerRoute and playerSkin of -1 match nothing,
// so every route asks for a bot and no skin is held back.
std::vector<SpawnCharacterEvent> ChangeStateSystem::LineUp(int routeCount, int playerRoute, int playerSkin,
                                                           int skinCount, int gameStartTimes) {
    // Until five races have been started the bots wear only the five free skins.
    const int count = gameStartTimes >= 5 ? skinCount : 5;
    std::vector<int> candidates;
    for (int skin = 0; skin < count; ++skin) {
        if (skin != playerSkin) {
            candidates.push_back(skin);
        }
    }
    std::vector<SpawnCharacterEvent> lineUp;
    for (int route = 0; route < routeCount; ++route) {
        if (route == playerRoute) {
            continue;
        }
        if (candidates.empty()) {
            // A configuration with too few skins for its routes: the remaining routes stay empty
            // rather than two bots sharing a skin.
            engine::Log::Error(fmt::format("not enough character skins for a bot on route {}", route));
            break;
        }
        const int pick = engine::Random::Range(0, static_cast<int>(candidates.size()));
        lineUp.push_back({route, candidates[static_cast<size_t>(pick)], false});
        candidates.erase(candidates.begin() + pick);
    }
    return lineUp;
}

// The empty result tells EnterWin to leave the win screen's place text as it is.
std::string ChangeStateSystem::PlaceText(int place) {
    switch (place) {
        case 1:
            return "1st place";
        case 2:
            return "2nd place";
        case 3:
            return "3rd place";
        case 4:
            return "4th place";
        default:
            return {};
    }
}

// The state is recorded before its entry method runs, so code called from there already sees the
// new one. Several requests in one run are each entered in the filter's order, and the last one
// handled stays recorded.
void ChangeStateSystem::Run() {
    for (int i : _filter.Walk()) {
        const State state = _filter.Get1(i).NewState;
        _gameData->State = state;
        switch (state) {
            case State::Before:
                EnterBefore();
                break;
            case State::Waiting:
                EnterWaiting();
                break;
            case State::Countdown:
                EnterCountdown();
                break;
            case State::Run:
                EnterRun();
                break;
            case State::Win:
                EnterWin();
                break;
            default:
                // A request for a state that does not exist is a programming error; the player must
                // not pay for it, so it is reported and the game goes on in the state it records.
                engine::Log::Error(
                    fmt::format("ChangeStateSystem: no such state to enter: {}", ToString(state)));
                break;
        }
        // Consumes the request. Left alive, it would match the filter again on the next run and
        // repeat the entry actions, for Win another level step and another payment.
        _filter.EntityAt(i).Destroy();
    }
}

void ChangeStateSystem::EnterBefore() {
    AnalyticsWrapper::LogLevelStart(_gameData->Level);
    ShowScreen(_ui->MenuScreen, true);
    for (int i : _characters.Walk()) {
        if (CharacterView* character = _characters.Get1(i).value.Get()) {
            character->SetRun(false);
        }
    }
    if (MenuScreen* menu = _ui->MenuScreen.Get()) {
        menu->ShowTutorial(_sceneData->IsTutorial);
    }
}

void ChangeStateSystem::EnterWaiting() {
    ShowScreen(_ui->MenuScreen, false);
    ShowScreen(_ui->FakeLoadingScreen, true);
    ShowScreen(_ui->GameScreen, true);
    CharacterView* player = _gameData->Player.Get();
    const int playerRoute = player != nullptr ? player->RouteIndex : -1;
    const int playerSkin = player != nullptr ? player->CharacterIndex : -1;
    // The count of started races is read before EnterRun raises it, so the sixth race, which reads
    // 5 here, is the first to draw from all configured skins.
    auto lineUp = LineUp(static_cast<int>(_sceneData->Routes.size()), playerRoute, playerSkin,
                         static_cast<int>(_configuration->Characters.size()), Progress::GameStartTimes());
    if (GameScreen* screen = _ui->GameScreen.Get()) {
        screen->StartSpawn(std::move(lineUp));
    }
}

void ChangeStateSystem::EnterCountdown() {
    ShowScreen(_ui->MenuScreen, false);
    ShowScreen(_ui->GameScreen, true);
    if (CameraContainer* rig = _gameData->Camera.Get()) {
        SetActive(rig->StartCamera, false);
        SetActive(rig->Camera, true);
    }
    ShowScreen(_ui->FakeLoadingScreen, false);
    if (GameScreen* screen = _ui->GameScreen.Get()) {
        screen->StartCountdown();
    }
}

// Raises the race count once per entry, then gives every character on a route its speed and its
// starting distance along the spline.
void ChangeStateSystem::EnterRun() {
    Progress::SetGameStartTimes(SaturatingAdd(Progress::GameStartTimes(), 1));
    // The level-complete event goes out when the race starts; the finish sends none.
    AnalyticsWrapper::LogLevelWin(_gameData->Level);
    ShowScreen(_ui->MenuScreen, false);
    if (CharacterView* player = _gameData->Player.Get()) {
        SetActive(player->BoosterEffect, true);
    }
    for (int i : _characters.Walk()) {
        engine::ecs::Entity runner = _characters.EntityAt(i);
        // The filter asks only for CharacterRef and RouteRef; Get also attaches a component the
        // entity lacks, as it does for a new request entity in Helper::ChangeState.
        Moving& moving = runner.Get<Moving>();
        CharacterView* character = _characters.Get1(i).value.Get();
        if (character != nullptr) {
            character->SetRun(true);
        }
        moving.Speed = _configuration->Speed;
        const RouteDescription& route = *_characters.Get2(i).value;
        // Movement along the route is measured as a distance, so the start marker's world position
        // is projected onto the spline to find where the runner begins.
        runner.Get<SplinePosition>().value =
            route.Spline->Project(route.StartPosition->Position()).Sample.Distance;
    }
}

void ChangeStateSystem::EnterWin() {
    const engine::ecs::Entity player = _gameData->Player ? _gameData->Player->Entity : engine::ecs::Entity();
    // Has is asked first because Get would attach a Finished to a player who has none. Place 0
    // stands for no live or finished player: it earns no reward, no place text, no triple offer
    // and no win, yet the level still advances.
    const int place = player.IsAlive() && player.Has<Finished>() ? player.Get<Finished>().index : 0;

    Progress::SetCurrentLevel(SaturatingAdd(Progress::CurrentLevel(), 1));
    const auto& rewards = _configuration->Rewards;
    if (place >= 1 && place <= static_cast<int>(rewards.size())) {
        // Places count from 1 and rewards from index 0. The reward adds to what Award already
        // holds: 20 collected plus 100 for first place gives 120. This must precede AddMoney and
        // the award texts below, which use the total.
        _gameData->Award += rewards[static_cast<size_t>(place - 1)];
    } else {
        engine::Log::Error(fmt::format("Win with the player's place {} outside the rewards (1 to {})", place,
                                       rewards.size()));
    }
    SetActive(_sceneData->FinalCamera, true);
    if (IInputUI* input = _gameData->InputCircle.Get()) {
        input->Show(false);
    }
    Progress::AddMoney(_gameData->Award);
    for (int i : _characters.Walk()) {
        if (CharacterView* character = _characters.Get1(i).value.Get()) {
            SetActive(character->YouLabel, false);
        }
    }
    ShowScreen(_ui->GameScreen, false);
    ShowScreen(_ui->WinScreen, true);

    WinScreen* win = _ui->WinScreen.Get();
    if (win == nullptr) {
        engine::Log::Error("Win: the screen root has no WinScreen");
    } else {
        if (win->Award) {
            win->Award->Text = fmt::format("Award: {0}<sprite=0>", _gameData->Award);
        }
        if (std::string text = PlaceText(place); !text.empty() && win->PlaceNumber) {
            win->PlaceNumber->Text = text;
        }
        // The triple-award offer, from the fourth race on (the current one counted).
        if (place == 1 && Progress::GameStartTimes() > 3) {
            SetObjectActive(win->X3RewardButton, true);
            if (win->x3Award) {
                // Shows three times the full total, so an Award of 120 reads 360; the single
                // amount has already been added to the money above.
                win->x3Award->Text = fmt::format("<sprite name=video> {0}<sprite=0>", 3 * _gameData->Award);
            }
            SetObjectActive(win->NextLevelButton, false);
            win->ShowX3();
        } else {
            SetObjectActive(win->X3RewardButton, false);
            SetObjectActive(win->NextLevelButton, true);
            SetObjectActive(win->NoThanksButton, false);
        }
    }
    if (place == 1) {
        Progress::SetWins(SaturatingAdd(Progress::Wins(), 1));
    }
}

}  // namespace game
