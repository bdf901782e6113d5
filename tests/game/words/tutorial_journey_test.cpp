// The tutorial played through the whole game over the shipped assets: the start tap, the run to the
// first door, its word, and the free words the tutorial then asks for. Words go in as the input methods
// hand them over (an AnalyzeWordEvent); the input methods have their own tests.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "content/game_content.h"
#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/ecs/ecs.h"
#include "engine/input/input.h"
#include "engine/platform/frame_loop.h"
#include "engine/scene/scene.h"
#include "engine/settings/settings.h"
#include "engine/ui/ui.h"
#include "game/model/components.h"
#include "game/model/configuration.h"
#include "game/model/game_data.h"
#include "game/model/scene_data.h"
#include "game/model/ui.h"
#include "game/race/character_view.h"
#include "game/screens/game_screen.h"
#include "game/services/service_startup.h"
#include "game/words/checkpoints.h"
#include "game/words/input_ui.h"
#include "tests/started_game.h"

using namespace game;

namespace {

class TutorialJourney : public StartedGame {
protected:
    void SetUp() override {
        StartedGame::SetUp();
        loop.Hooks.Input = [] {
            engine::Input::BeginFrame();
            engine::Ui::Process();
        };
        StartGame(3);
    }
    /// Runs frames until `done` holds; false after `seconds` of game time without it.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            if (done()) {
                return true;
            }
            loop.RunFrame();
        }
        return done();
    }

    static GameData* Data() { return engine::Services::Get<GameData>(); }
    static engine::ecs::Entity Runner() { return Data()->Player->Entity; }
    static void Submit(const std::string& word) {
        engine::Services::Get<engine::ecs::World>()->NewEntity().Get<AnalyzeWordEvent>().value = word;
    }
    static bool RunAnimation() {
        const CharacterView& view = *Data()->Player;
        return view.Animator->GetBool(view.RunBool);
    }
    static engine::Label& TutorialText() { return *engine::Services::Get<UI>()->GameScreen->TutorialText; }
};

}  // namespace

TEST_F(TutorialJourney, FirstDoorThenTheAskedWords) {
    ASSERT_TRUE(
        RunUntil([] { return Data() != nullptr && Data()->State == State::Before && Data()->Player; }, 5))
        << "the tutorial level waits in its menu";
    ASSERT_TRUE(engine::Services::Get<SceneData>()->IsTutorial);
    EXPECT_FALSE(Data()->InputCircle->IsShown()) << "no letters before the first door";

    // Once the loading overlay is gone, a tap on the level (the start line, away from the menu's
    // buttons) starts the countdown straight away.
    Frames(10);
    engine::Input::Inject({engine::PointerEvent::Kind::Down, {270.0f, 600.0f}});
    Frames(1);
    engine::Input::Inject({engine::PointerEvent::Kind::Up, {270.0f, 600.0f}});
    ASSERT_TRUE(RunUntil([] { return Data()->State == State::Run; }, 6));

    ASSERT_TRUE(RunUntil([] { return Runner().Has<Waiting>(); }, 30)) << "the runner reaches the first door";
    CheckPoint* door = Data()->CurrentCheckpoint.Get();
    ASSERT_NE(door, nullptr);
    EXPECT_FALSE(RunAnimation()) << "the runner stands idle at the door";
    EXPECT_EQ(door->Letters, "etanos");
    EXPECT_EQ(Data()->TargetWord, door->Word->Word);
    EXPECT_TRUE(Data()->CheckpointWordMode);
    EXPECT_TRUE(door->Camera->ActiveInHierarchy());
    InputView view = Data()->InputCircle->Describe();
    EXPECT_TRUE(view.Shown);
    std::string letters;
    for (const auto& tile : view.Tiles) {
        letters += tile.Letter;
    }
    EXPECT_EQ(letters, "etanos");

    // Any other word leaves the runner standing; the door's word opens the door.
    Submit("one");
    Frames(2);
    EXPECT_TRUE(Runner().Has<Waiting>());
    Submit(door->Word->Word);
    Frames(1);
    EXPECT_TRUE(Runner().Has<Moving>());
    EXPECT_FALSE(Runner().Has<Waiting>());
    EXPECT_NEAR(Runner().Get<Moving>().Speed, configuration->Speed, 1e-5f);
    EXPECT_TRUE(RunAnimation());
    EXPECT_TRUE(door->IsDoorHiding());
    EXPECT_FALSE(door->Camera->ActiveInHierarchy());
    EXPECT_EQ(TutorialText().Text, "Make new words to go faster!\n Try and make NOT and ONE");
    EXPECT_TRUE(TutorialText().GetGameObject().ActiveInHierarchy());
    Frames(40);
    EXPECT_FALSE(door->Door->GetGameObject().ActiveSelf()) << "the door is down and gone";
    EXPECT_EQ(Runner().Get<CurrentCheckpoint>().value, 0);
    EXPECT_TRUE(Data()->InputCircle->IsShown()) << "the door's letters stay for free words";

    // The two asked-for words, each a boost.
    Submit("one");
    Frames(1);
    Submit("not");
    Frames(1);
    EXPECT_TRUE(Data()->TutorialTargetWord.empty());
    EXPECT_EQ(TutorialText().Text, "Each word you make increases your speed");
    EXPECT_NEAR(Runner().Get<Moving>().Speed, configuration->Speed * 1.21f, 1e-4f);
    EXPECT_FALSE(engine::Log::Contains("", engine::LogLevel::Exception));
}
