/*
 * Drives a started game through its states and checks what each one leaves in the entities, the
 * screens and the stored progress. StartLevel stores a level and runs frames until the host is
 * running; a test then requests a state or posts a spawn event, runs frames and looks at the
 * result. The accessors read the live host, so they hold only after StartLevel, and progress that
 * set-up should see must be written before it. Tests that look at the game or win screen call
 * AttachScreens first. The last test needs no running game: it calls the line-up draw directly
 * under fixed seeds.
 */
#include <gtest/gtest.h>

#include <climits>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/game_content.h"
#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/platform/frame_loop.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/renderers.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/settings/settings.h"
#include "engine/ui/widgets.h"
#include "game/level/change_state_system.h"
#include "game/level/game.h"
#include "game/model/camera_container.h"
#include "game/model/components.h"
#include "game/model/game_data.h"
#include "game/model/object_pool.h"
#include "game/model/scene_data.h"
#include "game/model/state.h"
#include "game/model/ui.h"
#include "game/persistence/progress.h"
#include "game/race/character_view.h"
#include "game/race/spawn_character_system.h"
#include "game/race/standings.h"
#include "game/screens/game_screen.h"
#include "game/screens/level_loading.h"
#include "game/screens/loading_screen.h"
#include "game/screens/win_screen.h"
#include "game/services/service_startup.h"
#include "game/words/checkpoints.h"
#include "tests/started_game.h"

using namespace game;
using engine::ecs::Entity;

namespace {

// The shipped game started on a chosen stored level with chosen progress: boot, load, set-up and the
// first pipeline run.
class RaceFlow : public StartedGame {
protected:
    // Leaves the choice of level to StartLevel, so a test can still write wins or money for the
    // set-up to read. The table-driven tests call this again to get a new game for each case.
    void SetUp() override {
        StartedGame::SetUp();
        StartGame(11);
    }

    /// Boots into stored level `level` and runs its first frame.
    void StartLevel(int level) {
        // The level has to be stored before the frames run, because the boot picks it up from
        // there. A failed assertion leaves only this helper, not the test that called it.
        Progress::SetCurrentLevel(level);
        Frames(4);
        ASSERT_NE(Host(), nullptr);
        ASSERT_TRUE(Host()->IsRunning());
    }
    // This accessor and the two below go through Host() on each call and keep nothing, so they
    // follow a game that a test has started anew. They need a host, which makes a finished
    // StartLevel their precondition.
    engine::ecs::World& World() { return *Host()->World(); }
    GameData& Data() { return *Host()->GameData; }
    SceneData& Scene() { return *Host()->SceneData; }
    /// The runner entities, in entity order.
    std::vector<Entity> Runners() {
        // Picks out the entities that carry a CharacterRef, which the player and the bots share.
        // The result is a snapshot: call again after frames in which runners may come or go.
        std::vector<Entity> runners;
        for (Entity e : World().Entities()) {
            if (e.Has<CharacterRef>()) {
                runners.push_back(e);
            }
        }
        return runners;
    }
    void Request(State state) {
        Helper::ChangeState(World(), state);
        Frames(1);
    }
    /// Runs frames until the game is in `state` (at most `limit` frames).
    bool RunUntil(State state, int limit) {
        // The state is tested before each frame, so a game already in it runs none. The final
        // comparison decides the result, so a state reached on the last permitted frame still
        // counts.
        for (int i = 0; i < limit && Data().State != state; ++i) {
            Frames(1);
        }
        return Data().State == state;
    }

    /// The game and win screens under the level's screen root, made here when its template has none,
    /// so the state machine has real screens to drive.
    void AttachScreens() {
        // A screen the level already has is left alone, and the two are handled separately in case
        // only one is there.
        UI& ui = *engine::Services::Get<UI>();
        engine::Transform& root = ui.GetTransform();
        if (!ui.GameScreen) {
            engine::GameObject& object = engine::GameObject::Create("GameScreen", &root);
            auto& screen = object.AddComponent<GameScreen>();
            screen.CountDownLabel = &engine::GameObject::Create("CountDown", &object.GetTransform())
                                         .AddComponent<engine::Label>();
            screen.TutorialText = &engine::GameObject::Create("TutorialText", &object.GetTransform())
                                       .AddComponent<engine::Label>();
            // The screen starts switched off, so a later check that it is shown proves the state
            // change did it.
            object.SetActive(false);
            ui.GameScreen = &screen;
        }
        if (!ui.WinScreen) {
            engine::GameObject& object = engine::GameObject::Create("WinScreen", &root);
            auto& screen = object.AddComponent<WinScreen>();
            auto label = [&](const char* name) {
                return &engine::GameObject::Create(name, &object.GetTransform())
                            .AddComponent<engine::Label>();
            };
            auto button = [&](const char* name) {
                return &engine::GameObject::Create(name, &object.GetTransform())
                            .AddComponent<engine::Button>();
            };
            screen.Award = label("Award");
            screen.PlaceNumber = label("PlaceNumber");
            screen.x3Award = label("x3Award");
            screen.NextLevelButton = button("NextLevelButton");
            screen.NoThanksButton = button("NoThanksButton");
            screen.X3RewardButton = button("X3RewardButton");
            object.SetActive(false);
            ui.WinScreen = &screen;
        }
    }
};

}  // namespace

// Covers what set-up must leave before the first tap: one runner with its route's checkpoints and
// no Moving component, the theme's colors on the scenery, and the board and labels switched off.
TEST_F(RaceFlow, SetUpShowsTheMenuWithThePlayerAloneOnItsRoute) {
    StartLevel(7);
    EXPECT_EQ(Data().State, State::Before);
    EXPECT_EQ(Data().Level, 7);
    auto runners = Runners();
    ASSERT_EQ(runners.size(), 1u);
    EXPECT_TRUE(runners[0].Has<Player>());
    CharacterView* player = Data().Player.Get();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->CharacterIndex, Progress::CurrentPlayer());
    EXPECT_FALSE(runners[0].Has<Moving>());
    EXPECT_EQ(runners[0].Get<CheckPointsRef>().List.size(),
              Scene().Routes[size_t(player->RouteIndex)]->Checkpoints.size());
    // An empty store reads as skin 0 alone, so skins 1 to 4 have been added by the time the menu
    // shows.
    EXPECT_EQ(Progress::Players().ReceivedSkins, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    // One color set a theme, in the order the themes come round: level 7 has set 7's fog.
    EXPECT_EQ(engine::RenderSettings::Current().FogColor,
              configuration->EnvironmentData[7 % configuration->EnvironmentData.size()].FogColor);
    EXPECT_TRUE(Data().Preview && !Data().Preview->ActiveSelf());
    EXPECT_FALSE(Data().HardAI);
    for (const auto& route : Scene().Routes) {
        for (const auto& checkpoint : route->Checkpoints) {
            ASSERT_TRUE(checkpoint->Image);
            EXPECT_TRUE(checkpoint->Image->GetGameObject().ActiveSelf());
            EXPECT_EQ(checkpoint->Image->Sprite, checkpoint->Word->Sprite);
        }
    }
    EXPECT_FALSE(engine::Log::Contains("", engine::LogLevel::Error));

    // The player's color is on its lane of the road and on its podium; its place label waits hidden.
    const auto& material = player->RoadMaterial;
    ASSERT_TRUE(Scene().RoadMeshRenderer);
    EXPECT_EQ(Scene().RoadMeshRenderer->Materials.at(size_t(player->RouteIndex)), material);
    EXPECT_TRUE(engine::Log::Contains("Replace road material: " + std::to_string(player->RouteIndex) +
                                      " to " + material->Name));
    auto* podium = Scene()
                       .Routes[size_t(player->RouteIndex)]
                       ->FinalPoint->GetGameObject()
                       .GetComponentInChildren<engine::MeshRenderer>();
    ASSERT_NE(podium, nullptr);
    EXPECT_EQ(podium->Materials.at(0), material);
    ASSERT_TRUE(player->PlaceLabel);
    EXPECT_FALSE(player->PlaceLabel->GetGameObject().ActiveInHierarchy());
    EXPECT_FALSE(player->BoosterEffect->ActiveSelf());
    EXPECT_FALSE(Data().Standings->GetGameObject().ActiveSelf()) << "the standings bar waits for the race";

    const auto dumped = DumpRunners();
    ASSERT_EQ(dumped.size(), 1u);
    EXPECT_EQ(dumped[0]["Name"], "you");
    EXPECT_EQ(dumped[0]["IsPlayer"], true);
    EXPECT_EQ(dumped[0]["Route"], player->RouteIndex);
    EXPECT_TRUE(dumped[0]["Speed"].is_null()) << "not moving before the race";
    EXPECT_EQ(dumped[0]["StandingLine"]["Label"], "you");
}

TEST_F(RaceFlow, ALevelPlayedAgainAfterTheListCameRoundKeepsItsThemesSky) {
    // Past the end of the list the levels come round again, but not in step with the level counter:
    // the colors follow the level file being played, whose scenery belongs to that theme.
    const int count = static_cast<int>(configuration->Levels.size());
    const int level = 2 * count + 3;
    const int played = Helper::LevelIndex(level, count, configuration->NonRepeatLevelOffset);
    const size_t sets = configuration->EnvironmentData.size();
    // If both numbers gave the same remainder, the color check below would pass whichever of them
    // the game used. With 10 sets, for example, 13 and 23 would both pick set 3.
    ASSERT_NE(static_cast<size_t>(played) % sets, static_cast<size_t>(level) % sets)
        << "pick a level whose counter and place in the list fall on different themes";
    StartLevel(level);
    EXPECT_EQ(engine::SceneManager::ActiveScene().Name(), configuration->Levels[static_cast<size_t>(played)]);
    EXPECT_EQ(engine::RenderSettings::Current().FogColor,
              configuration->EnvironmentData[static_cast<size_t>(played) % sets].FogColor);
}

// Stored level 0 loads the tutorial. The board must exist and be off, so a missing board fails
// here instead of passing as hidden.
TEST_F(RaceFlow, TheTutorialKeepsItsStandingsBoardSwitchedOff) {
    StartLevel(0);
    ASSERT_TRUE(Scene().IsTutorial);
    ASSERT_TRUE(Data().Standings);
    EXPECT_FALSE(Data().Standings->GetGameObject().ActiveSelf());
}

TEST_F(RaceFlow, BotsBoostThemselvesOnlyAfterThreeWins) {
    // Three is the threshold, so the pair covers the last count without the harder bots and the
    // first with them. Wins are stored before StartLevel because HardAI is read straight after
    // set-up.
    for (const auto& [wins, hard] : {std::pair{2, false}, std::pair{3, true}}) {
        SetUp();
        Progress::SetWins(wins);
        StartLevel(1);
        EXPECT_EQ(Data().HardAI, hard) << wins << " wins";
        TearDown();
    }
}

// Walks through Waiting, Countdown and Run. Only the first is requested; the game has to reach the
// other two by itself, within 400 frames each.
TEST_F(RaceFlow, ARaceFromTheTapToTheFinishLine) {
    StartLevel(1);
    AttachScreens();
    const int playerRoute = Data().Player->RouteIndex;
    const int playerSkin = Data().Player->CharacterIndex;
    Request(State::Waiting);
    UI& ui = *engine::Services::Get<UI>();
    EXPECT_TRUE(ui.FakeLoadingScreen->IsShown()) << "while the opponents join";
    EXPECT_TRUE(ui.GameScreen->IsShown());
    EXPECT_LT(Runners().size(), Scene().Routes.size()) << "the bots come one at a time, not at once";
    ASSERT_TRUE(RunUntil(State::Countdown, 400)) << "the bots come in one by one, then the countdown";
    EXPECT_FALSE(ui.FakeLoadingScreen->IsShown());
    EXPECT_TRUE(Data().Camera->Camera->ActiveSelf());
    EXPECT_FALSE(Data().Camera->StartCamera->ActiveSelf());

    auto runners = Runners();
    ASSERT_EQ(runners.size(), Scene().Routes.size());
    // With as many runners as routes, these sets reach that size only if no route and no skin
    // occurs twice.
    std::set<int> routes, skins;
    for (Entity runner : runners) {
        CharacterView& view = *runner.Get<CharacterRef>().value;
        routes.insert(view.RouteIndex);
        skins.insert(view.CharacterIndex);
        if (runner.Has<Player>()) {
            continue;
        }
        EXPECT_NE(view.CharacterIndex, playerSkin);
        EXPECT_LT(view.CharacterIndex, 5) << "only free skins in the first races";
        EXPECT_TRUE(runner.Has<LastBoostTime>());
        // The name tag carries "Guy NN" from the bot's own block of 25 names.
        auto* tag = view.YouLabel->GetComponentInChildren<engine::TextMesh>(true);
        ASSERT_NE(tag, nullptr);
        // A tag of "Guy 57" gives 57, which belongs to route 2, whose block runs from 50 to 74.
        // Six characters in all leave two digits, so a number below 10 needs a leading zero, as in
        // "Guy 07" on route 0.
        const int number = std::stoi(tag->Text.substr(4));
        EXPECT_EQ(tag->Text.substr(0, 4), "Guy ");
        EXPECT_EQ(tag->Text.size(), 6u);
        EXPECT_GE(number, view.RouteIndex * 25);
        EXPECT_LT(number, view.RouteIndex * 25 + 25);
        EXPECT_NE(view.RouteIndex, playerRoute);
    }
    EXPECT_EQ(routes.size(), Scene().Routes.size()) << "one runner per route";
    EXPECT_EQ(skins.size(), Scene().Routes.size()) << "no two runners share a skin";

    ASSERT_TRUE(RunUntil(State::Run, 400)) << "GO!";
    EXPECT_EQ(Progress::GameStartTimes(), 1);
    EXPECT_TRUE(Data().Player->BoosterEffect->ActiveSelf());
    for (Entity runner : Runners()) {
        ASSERT_TRUE(runner.Has<Moving>());
        EXPECT_GT(runner.Get<Moving>().Speed, 0.0f);
        EXPECT_TRUE(runner.Get<CharacterRef>().value->Animator->GetBool("Run"));
    }
    // The position is copied, since a reference could show the new value after the frames. Index 0
    // names the same runner both times as long as none joins or leaves in between.
    const float before = Runners()[0].Get<SplinePosition>().value;
    Frames(10);
    EXPECT_GT(Runners()[0].Get<SplinePosition>().value, before) << "the runners are off";
}

// The pay-out at the finish: place reward plus the gems already earned, the place text and the offer.
TEST_F(RaceFlow, TheWinPaysThePlaceAndOffersTheTripleOnlyForAFirstPlaceFromTheFourthRace) {
    struct Case {
        int Place;
        int RacesStarted;
        bool Offer;
        const char* PlaceText;
        int Award;
    };
    // Each award is the 15 already earned plus the place's reward: 100 for first gives 115, 50 for
    // second gives 65, and fourth adds nothing. The first two rows differ only in races started, 4
    // against 3, and so fix where the offer begins; the 9 in the others shows that many races
    // alone do not bring it.
    const Case cases[] = {
        {1, 4, true, "1st place", 115},
        {1, 3, false, "1st place", 115},
        {2, 9, false, "2nd place", 65},
        {4, 9, false, "4th place", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.PlaceText + std::to_string(c.RacesStarted));
        SetUp();
        // A balance other than zero tells adding from overwriting: first place must end at 40 +
        // 115 = 155.
        Progress::SetMoney(40);
        StartLevel(1);
        AttachScreens();
        // Set by hand because the test goes from the menu straight to Win. Passing through Run
        // would add a start and shift the count the offer depends on.
        Progress::SetGameStartTimes(c.RacesStarted);
        Data().Award = 15;  // three gems at 5
        // Get supplies the component when the entity lacks it, so the player has a finishing place
        // with no race run.
        Data().Player->Entity.Get<Finished>().index = c.Place;
        Request(State::Win);

        EXPECT_EQ(Data().State, State::Win);
        // The next level is stored whatever the place, fourth included; only the win count below
        // depends on being first.
        EXPECT_EQ(Progress::CurrentLevel(), 2);
        EXPECT_EQ(Data().Award, c.Award);
        EXPECT_EQ(Progress::Money(), 40 + c.Award);
        EXPECT_EQ(Progress::Wins(), c.Place == 1 ? 1 : 0);
        EXPECT_TRUE(Scene().FinalCamera->ActiveSelf());
        EXPECT_FALSE(Data().Player->YouLabel->ActiveSelf());
        WinScreen* win = engine::Services::Get<UI>()->WinScreen.Get();
        ASSERT_NE(win, nullptr);
        EXPECT_TRUE(win->IsShown());
        EXPECT_EQ(win->Award->Text, "Award: " + std::to_string(c.Award) + "<sprite=0>");
        EXPECT_EQ(win->PlaceNumber->Text, c.PlaceText);
        EXPECT_EQ(win->X3RewardButton->GetGameObject().ActiveSelf(), c.Offer);
        EXPECT_EQ(win->NextLevelButton->GetGameObject().ActiveSelf(), !c.Offer);
        if (c.Offer) {
            // Three times the whole award, gems included: 3 * 115 = 345.
            EXPECT_EQ(win->x3Award->Text, "<sprite name=video> 345<sprite=0>");
        } else {
            EXPECT_FALSE(win->NoThanksButton->GetGameObject().ActiveSelf());
        }
        TearDown();
    }
}

// Counters read from the store stop at their largest value instead of wrapping to negative.
TEST_F(RaceFlow, CountersAtTheirLargestValueStayThereThroughARaceAndAWin) {
    // The 15 in gems alone exceeds the 10 left below the limit, so the pay-out has to saturate.
    // The other two counters start at the limit, where a single step would already overflow.
    Progress::SetMoney(INT32_MAX - 10);
    Progress::SetWins(INT32_MAX);
    Progress::SetGameStartTimes(INT32_MAX);
    StartLevel(1);
    AttachScreens();
    // StartLevel writes this same key, so the large value must come after it. The win then has no
    // higher level to step to.
    Progress::SetCurrentLevel(INT32_MAX);
    Request(State::Run);
    EXPECT_EQ(Progress::GameStartTimes(), INT32_MAX);
    Data().Award = 15;
    Data().Player->Entity.Get<Finished>().index = 1;
    Request(State::Win);
    EXPECT_EQ(Progress::Money(), INT32_MAX);
    EXPECT_EQ(Progress::Wins(), INT32_MAX);
    EXPECT_EQ(Progress::CurrentLevel(), INT32_MAX);
}

TEST_F(RaceFlow, ASkinChangeReplacesThePlayerRunnerWithEverythingItHad) {
    StartLevel(1);
    engine::Ref<CharacterView> old = Data().Player;
    const int route = old->RouteIndex;
    // Counted before the request's entity is created, so the equality below also requires that
    // entity to be gone.
    const size_t entities = World().Entities().size();
    auto& request = World().NewEntity().Get<SpawnCharacterEvent>();
    // The values are route, skin and whether the runner is the player. The route stays the same,
    // so the skin is what should differ afterwards.
    request = {route, 6, true};
    Frames(2);
    EXPECT_FALSE(old) << "the old character is gone";
    auto runners = Runners();
    ASSERT_EQ(runners.size(), 1u);
    EXPECT_TRUE(runners[0].Has<Player>());
    EXPECT_EQ(Data().Player->CharacterIndex, 6);
    EXPECT_EQ(Data().Player->RouteIndex, route);
    EXPECT_EQ(World().Entities().size(), entities) << "the old checkpoint entities went with the old runner";
    ASSERT_TRUE(Data().Standings && Data().Standings->Root);
    ASSERT_EQ(Data().Standings->Root->ChildCount(), 1) << "one line on the board, not a second \"you\"";
    StandingLine* line = runners[0].Get<StandingLineRef>().value.Get();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Label->Text, "you");
    EXPECT_EQ(line->Back->Color, Data().Player->RoadMaterial->Color);
}

TEST_F(RaceFlow, ABotDropsOntoItsStartWithItsNameOnTagAndBoardAndItsBoostClock) {
    StartLevel(1);
    // Takes the next route, wrapping after the last: with four routes, a player on 3 puts the bot
    // on 0.
    const int route = (Data().Player->RouteIndex + 1) % int(Scene().Routes.size());
    World().NewEntity().Get<SpawnCharacterEvent>() = {route, 3, false};
    Frames(1);
    Entity bot;
    for (Entity runner : Runners()) {
        if (!runner.Has<Player>()) {
            bot = runner;
        }
    }
    ASSERT_TRUE(bot.IsAlive());
    CharacterView& view = *bot.Get<CharacterRef>().value;
    const RouteDescription& description = *Scene().Routes[size_t(route)];
    // The landing height comes from the road itself: the start marker is projected onto the
    // spline, and the spline is sampled at that distance. The marker's own height is not what the
    // bot is compared with.
    const float ground =
        description.Spline
            ->SampleAtDistance(description.Spline->Project(description.StartPosition->Position()).Distance)
            .Location.y;
    EXPECT_GT(view.GetTransform().Position().y, ground + 1.0f) << "up in the air when it appears";
    Frames(15);
    EXPECT_NEAR(view.GetTransform().Position().y, ground, 1e-3f) << "landed after 0.2 s";

    auto* tag = view.YouLabel->GetComponentInChildren<engine::TextMesh>(true);
    StandingLine* line = bot.Get<StandingLineRef>().value.Get();
    ASSERT_TRUE(tag && line);
    EXPECT_EQ(line->Label->Text, tag->Text);
    // Only red, green and blue come from the road color. The tag keeps its own alpha, so the
    // expected value borrows it.
    EXPECT_EQ(tag->Color, glm::vec4(glm::vec3(view.RoadMaterial->Color), tag->Color.a));
    const LastBoostTime& boost = bot.Get<LastBoostTime>();
    EXPECT_GE(boost.BoostInterval, configuration->MinBoostInterval);
    EXPECT_LE(boost.BoostInterval, configuration->MaxBoostInterval);
    EXPECT_GT(boost.value, 0.0f);
    EXPECT_FALSE(bot.Has<Player>());
}

TEST_F(RaceFlow, AnUnknownStateIsReportedAndTheNextRequestStillHandled) {
    StartLevel(1);
    // Written directly as an event, so that it is already waiting when the valid request joins it.
    // One frame has to deal with both: the unknown number is logged and must not stop the change
    // to Countdown.
    World().NewEntity().Get<ChangeStateEvent>().NewState = static_cast<State>(9);
    Helper::ChangeState(World(), State::Countdown);
    Frames(1);
    EXPECT_TRUE(engine::Log::Contains("State(9)", engine::LogLevel::Error));
    EXPECT_EQ(Data().State, State::Countdown);
    EXPECT_TRUE(Data().Camera->Camera->ActiveSelf());
    EXPECT_FALSE(Data().Camera->StartCamera->ActiveSelf());
}

// The bots' line-up: routes in ascending order without the player's, skins drawn without repeats
// from 0..4 until five races have started, never the player's.
TEST(LineUp, SkipsThePlayersRouteAndDrawsDistinctSkinsFromTheAllowedRange) {
    struct Case {
        int PlayerRoute;
        int PlayerSkin;
        int RacesStarted;
        int Highest;  // skins drawn stay below this
    };
    // Rows two and three, with 4 and 5 races started, stand either side of the change from five
    // skins to all 13. In the first row the player's own skin leaves four free ones for three
    // bots; in the second, skin 7 lies outside the range and all five remain.
    const Case cases[] = {{2, 0, 0, 5}, {0, 7, 4, 5}, {3, 2, 5, 13}, {1, 12, 40, 13}};
    for (const Case& c : cases) {
        // A single draw could avoid a repeat or the player's skin by luck, hence many seeds. Fixed
        // ones make a failure repeatable.
        for (int seed = 0; seed < 30; ++seed) {
            engine::Random::Seed(uint64_t(seed));
            auto lineUp = ChangeStateSystem::LineUp(4, c.PlayerRoute, c.PlayerSkin, 13, c.RacesStarted);
            ASSERT_EQ(lineUp.size(), 3u);
            std::vector<int> routes;
            std::set<int> skins;
            for (const auto& bot : lineUp) {
                routes.push_back(bot.RouteIndex);
                skins.insert(bot.CharacterIndex);
                EXPECT_FALSE(bot.isPlayer);
                EXPECT_NE(bot.CharacterIndex, c.PlayerSkin);
                EXPECT_GE(bot.CharacterIndex, 0);
                EXPECT_LT(bot.CharacterIndex, c.Highest) << c.RacesStarted << " races started";
            }
            std::vector<int> expected;
            for (int r = 0; r < 4; ++r) {
                if (r != c.PlayerRoute) {
                    expected.push_back(r);
                }
            }
            // Compared as lists, so order counts: a player on route 2 leaves 0, 1, 3. The skins
            // are only checked for being distinct.
            EXPECT_EQ(routes, expected);
            EXPECT_EQ(skins.size(), 3u);
        }
    }
    // With the whole list open the draw does reach past the free skins.
    std::set<int> seen;
    // The bound of 13 above would also hold if nothing beyond skin 4 were ever drawn, so the skins
    // of 50 seeds are gathered here. The set is sorted, which makes its last element the largest.
    for (int seed = 0; seed < 50; ++seed) {
        engine::Random::Seed(uint64_t(seed));
        for (const auto& bot : ChangeStateSystem::LineUp(4, 0, 0, 13, 5)) {
            seen.insert(bot.CharacterIndex);
        }
    }
    EXPECT_GT(*seen.rbegin(), 4);
}
