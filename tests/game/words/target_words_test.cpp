#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/renderers.h"
#include "game/level/state_dump.h"
#include "tests/game/words/word_level_fixture.h"

using namespace game;

namespace {

class TargetWords : public words_test::WordLevel {
protected:
    // A route with the tutorial's two doors and a third, and the player running it.
    void Start(bool tutorial) {
        Scene().IsTutorial = tutorial;
        MakeRoute({{"etanos", "nest", 20.0f}, {"cilpen", "pen", 40.0f}, {"tac", "cat", 60.0f}});
        Player = MakeRunner(true);
        StartPipeline();
        Frames(1);
    }

    // Runs the player past door k (its current index being k - 1) and stops it there.
    void StopAt(int k) {
        Player.Get<SplinePosition>().value = Route->Checkpoints[static_cast<size_t>(k)]->Position + 0.1f;
        Frames(1);
        ASSERT_TRUE(Player.Has<Waiting>());
    }

    // Makes the door's word, then lets the runner go as RestoreMovingSystem would.
    void Clear(int k) {
        Submit(Route->Checkpoints[static_cast<size_t>(k)]->Word->Word);
        Frames(1);
        ASSERT_TRUE(Player.Has<Restore>());
        RunOn(Player, Config().Speed);
        Frames(1);
        ASSERT_EQ(Player.Get<CurrentCheckpoint>().value, k);
    }

    CharacterView& View() { return *Data().Player; }
    bool StandingsShown() { return Data().Standings->GetGameObject().ActiveSelf(); }

    engine::ecs::Entity Player;
};

}  // namespace

// Stopping at a door turns it into a word puzzle; making the word opens the door.
TEST_F(TargetWords, HelloWorld) {
    Start(false);
    CheckPoint& door = *Route->Checkpoints[0];
    StopAt(0);

    EXPECT_EQ(Data().TargetWord, "nest");
    EXPECT_TRUE(Data().CheckpointWordMode);
    EXPECT_EQ(Data().CurrentCheckpoint.Get(), &door);
    EXPECT_TRUE(door.Camera->ActiveSelf());
    EXPECT_TRUE(door.Image->GetGameObject().ActiveSelf());
    EXPECT_EQ(door.Image->Sprite, door.Word->Sprite);
    EXPECT_EQ(Input->Calls.back(), "Show on");
    EXPECT_EQ(Input->Letters, "etanos");
    EXPECT_TRUE(Input->LayoutShown);
    EXPECT_FALSE(StandingsShown());
    EXPECT_FALSE(View().YouLabel->ActiveSelf());
    EXPECT_FALSE(View().BoosterEffect->ActiveSelf());
    EXPECT_FALSE(Player.Has<ShowTargetWordEvent>());

    // Another vocabulary word does nothing here.
    Submit("one");
    Frames(1);
    EXPECT_TRUE(Player.Has<Waiting>());
    EXPECT_FALSE(door.IsDoorHiding());

    Submit("nest");
    Frames(1);
    EXPECT_FALSE(Data().TargetWord);
    EXPECT_FALSE(Data().CheckpointWordMode);
    EXPECT_TRUE(door.IsDoorHiding());
    EXPECT_FALSE(door.Camera->ActiveSelf());
    EXPECT_FALSE(Input->LayoutShown);
    EXPECT_TRUE(StandingsShown());
    EXPECT_TRUE(View().YouLabel->ActiveSelf());
    EXPECT_TRUE(Player.Has<Restore>());
    EXPECT_EQ(Player.Get<ChangeCheckpoint>().index, 0);
    EXPECT_TRUE(Data().PlayedWords.contains("nest"));
    EXPECT_EQ(Input->Animations.back().Word, "nest");
    EXPECT_EQ(Input->Animations.back().Color, Config().SuccessWordColor);
    EXPECT_FALSE(Input->HelpShown) << "no help path on an ordinary level";
    EXPECT_TRUE(TutorialText().Text.empty()) << "no hint on an ordinary level";

    StateDump::AddCoreSections();
    auto dump = StateDump::Write();
    EXPECT_EQ(dump["GameData"]["CurrentCheckpoint"]["Letters"], "etanos");
    EXPECT_EQ(dump["GameData"]["CurrentCheckpoint"]["Word"], "nest");
    EXPECT_EQ(dump["GameData"]["CurrentCheckpoint"]["Position"], 20.0f);
    ASSERT_EQ(dump["WordAnimations"].size(), 1u);
    EXPECT_EQ(dump["WordAnimations"][0]["Text"], "nest");
    EXPECT_EQ(dump["WordAnimations"][0]["Color"], (std::vector<float>{0, 1, 0, 1}));
}

TEST_F(TargetWords, ThreeFreeWordsCompoundTheBoost) {
    Start(false);
    for (const char* word : {"not", "one", "ton"}) {
        Submit(word);
        Frames(1);
    }
    EXPECT_NEAR(Player.Get<Moving>().Speed, Config().Speed * 1.331f, 1e-4f);
    EXPECT_TRUE(View().BoosterEffect->ActiveSelf());

    // The next door ends the stretch; the runner starts the next one from the base speed.
    StopAt(0);
    Clear(0);
    Submit("cat");
    Frames(1);
    EXPECT_NEAR(Player.Get<Moving>().Speed, Config().Speed * 1.1f, 1e-4f);
}

// A free word released in the very frame the runner reaches a door is judged in free mode; it must not
// open the door that has just switched to target mode.
TEST_F(TargetWords, FreeWordInTheFrameOfTheStopDoesNotOpenTheDoor) {
    Start(false);
    Player.Get<SplinePosition>().value = 20.1f;
    Submit("one");
    Frames(1);

    ASSERT_TRUE(Player.Has<Waiting>());
    EXPECT_TRUE(Data().CheckpointWordMode);
    EXPECT_EQ(Data().TargetWord, "nest");
    EXPECT_FALSE(Route->Checkpoints[0]->IsDoorHiding());
    EXPECT_FALSE(Player.Has<Restore>());
    EXPECT_FALSE(Player.Has<Moving>()) << "a standing runner is not given a speed";
    EXPECT_TRUE(Data().PlayedWords.contains("one")) << "the word itself was accepted";
}

TEST_F(TargetWords, TutorialShowsTheHelpPathThreeFramesAfterTheStop) {
    Start(true);
    StopAt(0);
    EXPECT_FALSE(Input->HelpShown) << "not in the frame of the stop";
    Frames(2);
    EXPECT_FALSE(Input->HelpShown);
    Frames(1);
    EXPECT_TRUE(Input->HelpShown) << "three frames after the stop";
    EXPECT_EQ(Input->HelpWord, "nest");

    Submit("nest");
    Frames(1);
    EXPECT_FALSE(Input->HelpShown) << "clearing the door takes the help path away";
    EXPECT_FALSE(StandingsShown()) << "the tutorial keeps the standings hidden";
}

// The help path asks for whichever input method is active when it is due.
TEST_F(TargetWords, DelayedHelpGoesToTheInputMethodActiveThen) {
    Start(true);
    StopAt(0);
    engine::GameObject& other = engine::GameObject::Create("Keyboard");
    auto& keyboard = other.AddComponent<words_test::RecordingInput>();
    Data().InputCircle = &keyboard;
    Frames(3);
    EXPECT_FALSE(Input->HelpShown);
    EXPECT_TRUE(keyboard.HelpShown);
}

TEST_F(TargetWords, TutorialHintsAndAskedWordsFollowTheDoorJustCleared) {
    Start(true);
    TutorialText().GetGameObject().SetActive(true);
    StopAt(0);
    EXPECT_FALSE(TutorialText().GetGameObject().ActiveSelf()) << "a stop hides the tutorial text";

    Clear(0);
    EXPECT_EQ(TutorialText().Text, "Make new words to go faster!\n Try and make NOT and ONE");
    EXPECT_TRUE(TutorialText().GetGameObject().ActiveSelf());
    EXPECT_EQ(Data().TutorialTargetWord, (std::unordered_set<std::string>{"not", "one"}));

    Submit("not");
    Frames(1);
    Submit("not");  // a duplicate: ticks nothing off
    Frames(1);
    EXPECT_EQ(Player.Get<DuplicateWord>().value, "not");
    EXPECT_EQ(Data().TutorialTargetWord, std::unordered_set<std::string>{"one"});
    EXPECT_EQ(TutorialText().Text, "Make new words to go faster!\n Try and make NOT and ONE");

    Submit("one");
    Frames(1);
    EXPECT_TRUE(Data().TutorialTargetWord.empty());
    EXPECT_EQ(TutorialText().Text, "Each word you make increases your speed");

    StopAt(1);
    Clear(1);
    EXPECT_EQ(TutorialText().Text, "Make new words to go faster!\n Try and make LINE and LIE");
    EXPECT_EQ(Data().TutorialTargetWord, (std::unordered_set<std::string>{"line", "lie"}));

    // A door with other letters gives no hint, and asks for nothing.
    Submit("lie");
    Frames(1);
    Submit("line");
    Frames(1);
    StopAt(2);
    Clear(2);
    EXPECT_FALSE(TutorialText().GetGameObject().ActiveSelf());
    EXPECT_TRUE(Data().TutorialTargetWord.empty());
}

TEST_F(TargetWords, OnAnOrdinaryLevelFreeWordsLeaveTheTutorialTextAlone) {
    Start(false);
    Submit("not");
    Frames(1);
    EXPECT_TRUE(TutorialText().Text.empty());
}

namespace {

class StartTap : public words_test::WordLevel {
protected:
    void SetUp() override {
        WordLevel::SetUp();
        MakeRoute({});
        StartPipeline();
        Data().State = State::Before;
        // A menu button across the top of the screen.
        engine::GameObject& canvas = engine::GameObject::Create("Canvas");
        canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<engine::RectTransform>().Stretch();
        engine::GameObject& button = engine::GameObject::Create("SettingsButton", &canvas.GetTransform());
        button.AddComponent<engine::RectTransform>().Place({0.5f, 0.0f}, {1080.0f, 300.0f}, {0, 0},
                                                           {0.5f, 0.0f});
        button.AddComponent<engine::Image>();
        Frames(1);
    }

    void Tap(glm::vec2 at) {
        engine::Input::Inject({engine::PointerEvent::Kind::Down, at});
        Frames(1);
        engine::Input::Inject({engine::PointerEvent::Kind::Up, at});
        Frames(1);
    }

    std::vector<State> Requests() {
        std::vector<State> states;
        engine::ecs::Filter<engine::ecs::Inc<ChangeStateEvent>> events(World());
        for (int i : events.Walk()) {
            states.push_back(events.Get1(i).NewState);
        }
        return states;
    }
};

}  // namespace

TEST_F(StartTap, TapOutsideTheMenuStartsOnceAndATapOnAButtonDoesNot) {
    Tap({20.0f, 20.0f});
    EXPECT_TRUE(Requests().empty()) << "a tap on a menu button belongs to the button";

    Tap({270.0f, 700.0f});
    EXPECT_EQ(Requests(), std::vector<State>{State::Waiting}) << "one tap, one request";

    Data().State = State::Waiting;
    Tap({270.0f, 700.0f});
    EXPECT_EQ(Requests().size(), 1u) << "only the menu state listens";
}

TEST_F(StartTap, TutorialGoesStraightToTheCountdown) {
    Scene().IsTutorial = true;
    Tap({270.0f, 700.0f});
    EXPECT_EQ(Requests(), std::vector<State>{State::Countdown});
}

// The race camera rides on through the opened door at the height where the picture hangs: nothing of
// the sign is left there to fill the screen as it passes, while the next door keeps its own.
TEST_F(TargetWords, AnOpenedDoorTakesItsPictureAndTheBoardItHangsOnAlong) {
    Start(false);
    CheckPoint& door = *Route->Checkpoints[0];
    StopAt(0);
    const engine::Transform* board = door.Image->GetTransform().Parent();
    ASSERT_NE(board, nullptr);
    ASSERT_FALSE(board->GetGameObject().GetComponentsInChildren<engine::MeshRenderer>().empty())
        << "the picture hangs on a board that is drawn";
    ASSERT_TRUE(board->GetGameObject().ActiveInHierarchy());

    Clear(0);
    EXPECT_FALSE(door.Image->GetGameObject().ActiveInHierarchy());
    EXPECT_FALSE(board->GetGameObject().ActiveInHierarchy());
    const CheckPoint& next = *Route->Checkpoints[1];
    EXPECT_TRUE(next.Image->GetTransform().Parent()->GetGameObject().ActiveInHierarchy());
}
