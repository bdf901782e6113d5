/*
 * Runs the race screen in the frame loop and checks what it shows, which events it raises and
 * when. Spawning the bots and counting down are timed in game time and report through events, and
 * hiding the screen ends a countdown. Pausing sets the time scale to 0 and stops the audio, so
 * anything measured in game time stands still until the pause is lifted. Tests that inject keys or
 * taps first install an input hook on the loop. The rest cover the hint, the found words, the
 * verdict, the level name and the door word's slots.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/presentation.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/display.h"
#include "engine/ui/ui.h"
#include "game/persistence/progress.h"
#include "game/screens/game_screen.h"
#include "game/screens/menu_screen.h"
#include "game/words/input_ui.h"
#include "screens_fixture.h"

using namespace game;
using game::testing::ScreensTest;

namespace {

// Time counts from the start of the Watch call, not of the game. One entry holds what a single
// frame raised, so events in the same entry came in the same frame.
struct Raised {
    double Time;
    std::vector<SpawnCharacterEvent> Spawns;
    std::vector<ChangeStateEvent> States;
};

}  // namespace

class GameScreenTest : public ScreensTest {
protected:
    /// Runs frame by frame for `seconds`, noting when events appear.
    std::vector<Raised> Watch(float seconds) {
        std::vector<Raised> seen;
        const double start = engine::Time::GameTime();
        // The limit is in game time, so Watch must not be called while the game is paused:
        // GameTime would stand still and the loop would never end.
        while (engine::Time::GameTime() - start < seconds) {
            loop.RunFrame();
            // Taking the events must also remove them, or one event would be noted again on later
            // frames and the counts in the tests would be wrong.
            Raised r{engine::Time::GameTime() - start, TakeEvents<SpawnCharacterEvent>(),
                     TakeEvents<ChangeStateEvent>()};
            if (!r.Spawns.empty() || !r.States.empty()) {
                seen.push_back(std::move(r));
            }
        }
        return seen;
    }
};

TEST_F(GameScreenTest, SpawnBringsEachBotAfterItsOwnWaitThenAsksForTheCountdown) {
    ui->GameScreen->Show(true);
    // A bot's wait lies between half a second and one second and depends on the random sequence,
    // so several seeds are tried. The longest line-up takes 3 * 1.0 + 0.5 = 3.5 seconds, well
    // inside the 5 watched.
    for (uint64_t seed : {1u, 2u, 3u}) {
        engine::Random::Seed(seed);
        std::vector<SpawnCharacterEvent> bots = {{1, 4, false}, {2, 7, false}, {3, 2, false}};
        ui->GameScreen->StartSpawn(bots);
        bots.clear();  // the routine keeps its own list
        std::vector<Raised> seen = Watch(5.0f);
        ASSERT_EQ(seen.size(), 4u) << "three spawns, then the countdown request";
        double previous = 0.0;
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(seen[i].Spawns.size(), 1u);
            EXPECT_TRUE(seen[i].States.empty());
            EXPECT_EQ(seen[i].Spawns[0].RouteIndex, i + 1);
            EXPECT_FALSE(seen[i].Spawns[0].isPlayer);
            const double wait = seen[i].Time - previous;
            EXPECT_GE(wait, 0.5 - 1e-6) << "bot " << i;
            // Events appear on whole frames, so the upper limit leaves two frames of slack. The
            // lower limit allows for rounding alone, because a wait must not end early.
            EXPECT_LE(wait, 1.0 + 2.0 / 60.0) << "bot " << i;
            previous = seen[i].Time;
        }
        EXPECT_EQ((std::vector<int>{seen[0].Spawns[0].CharacterIndex, seen[1].Spawns[0].CharacterIndex,
                                    seen[2].Spawns[0].CharacterIndex}),
                  (std::vector<int>{4, 7, 2}));
        ASSERT_EQ(seen[3].States.size(), 1u);
        EXPECT_EQ(seen[3].States[0].NewState, State::Countdown);
        EXPECT_NEAR(seen[3].Time - seen[2].Time, 0.5, 1.5 / 60.0);
    }
}

TEST_F(GameScreenTest, AnEmptyLineUpAsksForTheCountdownAfterHalfASecond) {
    ui->GameScreen->Show(true);
    // With no bots the closing wait of half a second still applies, so the request does not come
    // at once.
    ui->GameScreen->StartSpawn({});
    std::vector<Raised> seen = Watch(2.0f);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].Spawns.empty());
    ASSERT_EQ(seen[0].States.size(), 1u);
    EXPECT_EQ(seen[0].States[0].NewState, State::Countdown);
    EXPECT_NEAR(seen[0].Time, 0.5, 1.5 / 60.0);
}

TEST_F(GameScreenTest, CountdownShowsEachTextASecondApartAndStartsTheRaceWithGo) {
    GameScreen& screen = *ui->GameScreen;
    screen.Show(true);
    screen.StartCountdown();
    EXPECT_TRUE(screen.CountDownLabel->GetGameObject().ActiveInHierarchy());

    std::vector<std::pair<std::string, double>> texts;
    std::vector<double> runs;
    const double start = engine::Time::GameTime();
    // The first text must be there before any frame has run, so it is noted at time 0. Later
    // entries are added when the text differs from the last one. The label must also keep GO!
    // after it is hidden, or a fifth entry would appear.
    texts.emplace_back(screen.CountDownLabel->Text, 0.0);
    double hiddenAt = -1.0;
    while (engine::Time::GameTime() - start < 4.0) {
        loop.RunFrame();
        const double t = engine::Time::GameTime() - start;
        if (screen.CountDownLabel->Text != texts.back().first) {
            texts.emplace_back(screen.CountDownLabel->Text, t);
        }
        for (const auto& e : TakeEvents<ChangeStateEvent>()) {
            EXPECT_EQ(e.NewState, State::Run);
            runs.push_back(t);
        }
        if (hiddenAt < 0 && !screen.CountDownLabel->GetGameObject().ActiveInHierarchy()) {
            hiddenAt = t;
        }
    }
    ASSERT_EQ(texts.size(), 4u);
    const char* expected[] = {"3", "2", "1", "GO!"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(texts[i].first, expected[i]);
        EXPECT_NEAR(texts[i].second, i * 1.0, 1.5 / 60.0);
    }
    ASSERT_EQ(runs.size(), 1u) << "exactly one Run request";
    EXPECT_NEAR(runs[0], 3.0, 1.5 / 60.0) << "raised with GO!, not when the label goes";
    EXPECT_NEAR(hiddenAt, 3.3, 1.5 / 60.0);
}

TEST_F(GameScreenTest, HidingTheScreenStopsTheCountdownForGood) {
    ui->GameScreen->Show(true);
    ui->GameScreen->StartCountdown();
    // At 1.5 seconds the label reads 2 and the Run request is still 1.5 seconds away. The 3
    // seconds that follow the second Show would therefore catch a countdown that had merely been
    // held up.
    Seconds(1.5f);
    ui->GameScreen->Show(false);
    ui->GameScreen->Show(true);
    Seconds(3.0f);
    EXPECT_TRUE(TakeEvents<ChangeStateEvent>().empty());
    EXPECT_EQ(ui->GameScreen->CountDownLabel->Text, "2");
}

TEST_F(GameScreenTest, ShowTargetWordShowsTheHintWithExactlyItsText) {
    GameScreen& screen = *ui->GameScreen;
    screen.Show(true);
    EXPECT_FALSE(screen.TutorialText->GetGameObject().ActiveInHierarchy());
    screen.ShowTargetWord("Make the word\nCAT");
    EXPECT_TRUE(screen.TutorialText->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(screen.TutorialText->Text, "Make the word\nCAT");
    // Hiding the hint by hand makes the next word prove that it brings the label back, not just
    // that it changes the text.
    screen.TutorialText->GetGameObject().SetActive(false);
    screen.ShowTargetWord("DOG");
    EXPECT_TRUE(screen.TutorialText->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(screen.TutorialText->Text, "DOG");
}

// Every way to pause stops the game clock and the sounds and shows the panel; the same way back (or
// Resume) gives them back as they were.
TEST_F(GameScreenTest, EveryWayToPauseStopsTheClockAndSoundsUntilResumed) {
    // Injected input is picked up when an input frame begins, which this hook does as the loop
    // runs. The steps below therefore inject first and check after Frames(1).
    loop.Hooks.Input = [] { engine::Input::BeginFrame(); };
    GameScreen& screen = *ui->GameScreen;
    screen.Show(true);
    Frames(1);
    using Kind = engine::KeyEvent::Kind;
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"the back key",
         [] {
             engine::Input::InjectKey({Kind::Back, 0});
         }},
        {"P, with no P among the letters",
         [] {
             engine::Input::InjectKey({Kind::Letter, U'P'});
         }},
        {"the window losing focus", [] { engine::Input::InjectFocusLost(); }},
        {"the pause button", [&] { screen.PauseButton->OnPointerClick(); }},
    };
    for (const auto& [name, pause] : ways) {
        // A scale other than 1 tells restoring the earlier value apart from resetting to normal
        // speed.
        engine::Time::SetTimeScale(0.5f);
        pause();
        Frames(1);
        ASSERT_TRUE(screen.IsPaused()) << name;
        EXPECT_TRUE(IsGamePaused()) << name;
        EXPECT_TRUE(screen.PausePanel->ActiveInHierarchy()) << name;
        EXPECT_FALSE(screen.PauseButton->GetGameObject().ActiveSelf()) << name;
        EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << name;
        EXPECT_TRUE(engine::Audio::IsPaused()) << name;
        // Frames go on running during a pause while the game clock stands still. The comparison
        // can be exact because a scale of 0 adds nothing.
        const double stopped = engine::Time::GameTime();
        Frames(30);
        EXPECT_EQ(engine::Time::GameTime(), stopped) << name;

        screen.ResumeButton->OnPointerClick();
        Frames(1);
        EXPECT_FALSE(screen.IsPaused()) << name;
        EXPECT_FALSE(screen.PausePanel->ActiveSelf()) << name;
        EXPECT_EQ(engine::Time::TimeScale(), 0.5f) << name << ": the scale from before the pause";
        EXPECT_FALSE(engine::Audio::IsPaused()) << name;
    }
    // Two presses in separate frames: the first pauses, the second resumes. The scale is still 0.5
    // from the last pass of the loop, hence the reset at the end.
    engine::Input::InjectKey({Kind::Back, 0});
    Frames(1);
    engine::Input::InjectKey({Kind::Back, 0});
    Frames(1);
    EXPECT_FALSE(screen.IsPaused()) << "the back key toggles";
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(GameScreenTest, PIsALetterWhenTheLettersOnOfferHaveOne) {
    loop.Hooks.Input = [] { engine::Input::BeginFrame(); };
    IInputUI* input = MenuScreen::ReplaceInputMethod(false);
    ASSERT_NE(input, nullptr);
    // These letters include p, so the key belongs to the word being spelled. In the test above P
    // is not among the letters and the same key pauses.
    input->Init("pet");
    input->Show(true);
    ui->GameScreen->Show(true);
    Frames(1);
    engine::Input::InjectKey({engine::KeyEvent::Kind::Letter, U'p'});
    Frames(1);
    EXPECT_FALSE(ui->GameScreen->IsPaused());
}

TEST_F(GameScreenTest, HidingThePausedScreenStartsTheClockAgain) {
    GameScreen& screen = *ui->GameScreen;
    screen.Show(true);
    screen.SetPaused(true);
    // If hiding did not lift the pause, the scale of 0 would outlive the screen and hold up
    // whatever came next.
    screen.Show(false);
    EXPECT_FALSE(screen.IsPaused());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(engine::Audio::IsPaused());
}

TEST_F(GameScreenTest, FoundWordsListNewestFirstOnceEachAndKeepsTheLastTwelve) {
    GameScreen& screen = *ui->GameScreen;
    screen.Show(true);
    EXPECT_FALSE(screen.FoundWordsPanel->ActiveSelf()) << "nothing to show before the first word";
    screen.AddFoundWord("sun");
    screen.AddFoundWord("net");
    // A repeat is not listed twice and does not move to the front: sun stays behind net. The 12
    // words added next would make 14, so the two oldest, sun and net, drop out.
    screen.AddFoundWord("sun");
    EXPECT_EQ(screen.FoundWordList(), (std::vector<std::string>{"net", "sun"}));
    EXPECT_TRUE(screen.FoundWordsPanel->ActiveSelf());
    for (int i = 0; i < 12; ++i) {
        screen.AddFoundWord("w" + std::to_string(i));
    }
    Frames(1);
    const auto words = screen.FoundWordList();
    ASSERT_EQ(words.size(), 12u);
    EXPECT_EQ(words.front(), "w11");
    EXPECT_EQ(words.back(), "w0");
}

TEST_F(GameScreenTest, TheFoundWordsListShowsOnlyTheNewestThatFitAndIsLeftAloneWhileNothingIsDrawn) {
    // A window wide and low enough that twelve rows cannot fit under the list's top.
    engine::Display::Set({1280, 480}, {1280, 480});
    GameScreen& screen = *ui->GameScreen;
    screen.Show(true);
    for (int i = 0; i < 12; ++i) {
        screen.AddFoundWord("w" + std::to_string(i));
    }
    const auto shown = [&] {
        std::vector<std::string> words;
        for (engine::Transform* chip : screen.FoundWords->Children()) {
            // Rows that do not fit are switched off and can remain as children, so the active ones
            // are what counts.
            if (chip->GetGameObject().ActiveSelf()) {
                words.push_back(chip->GetChild(0).GetGameObject().GetComponent<engine::Label>()->Text);
            }
        }
        return words;
    };
    engine::Presentation::SetFramesDrawn(false);
    Frames(2);
    EXPECT_EQ(shown().size(), 12u) << "not fitted while nothing is drawn";

    engine::Presentation::SetFramesDrawn(true);
    Frames(1);
    const std::vector<std::string> fitted = shown();
    ASSERT_LT(fitted.size(), 12u) << "twelve rows do not fit above the letters";
    ASSERT_FALSE(fitted.empty());
    EXPECT_EQ(fitted.front(), "w11") << "the newest first";
    // Rows are dropped from the old end. If five fit, w11 to w7 are shown, and the last one
    // carries the number 12 - 5 = 7.
    EXPECT_EQ(fitted.back(), "w" + std::to_string(12 - fitted.size()));
}

TEST_F(GameScreenTest, ARepeatedWordLightsInTheListAndItsVerdictOutlastsTheAnimation) {
    GameScreen& screen = *ui->GameScreen;
    screen.Show(true);
    screen.AddFoundWord("sun");
    screen.AddFoundWord("net");
    Frames(1);
    // The chip is looked up by its label each time, so the test does not rely on one chip object
    // outliving a rebuild of the list. The plain colour below is a copy taken before the word is
    // lit.
    auto chipOf = [&](const std::string& word) -> engine::Image* {
        for (engine::Transform* chip : screen.FoundWords->Children()) {
            auto* label = chip->GetGameObject().GetComponentInChildren<engine::Label>(true);
            if (label != nullptr && label->Text == word) {
                return chip->GetGameObject().GetComponent<engine::Image>();
            }
        }
        return nullptr;
    };
    ASSERT_NE(chipOf("sun"), nullptr);
    const glm::vec4 plain = chipOf("sun")->Color;
    screen.LightFoundWord("sun");
    screen.ShowVerdict("Duplicate:\nsun", glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    Frames(1);
    EXPECT_NE(chipOf("sun")->Color, plain);
    EXPECT_EQ(chipOf("net")->Color, plain) << "only the repeated word lights";
    Seconds(0.6f);
    EXPECT_TRUE(screen.VerdictLabel->GetGameObject().ActiveSelf()) << "readable well past the 0.3 s fade";
    EXPECT_EQ(screen.VerdictLabel->Text, "Duplicate:\nsun");
    Seconds(2.0f);
    EXPECT_FALSE(screen.VerdictLabel->GetGameObject().ActiveSelf());
    EXPECT_LT(glm::distance(chipOf("sun")->Color, plain), 1e-3f) << "the light goes out";
}

TEST_F(GameScreenTest, LevelNameIsTheStoredLevelPlusOneOrTutorial) {
    EXPECT_EQ(GameScreen::LevelText(false, 0), "Level 1");
    EXPECT_EQ(GameScreen::LevelText(false, 11), "Level 12");
    EXPECT_EQ(GameScreen::LevelText(true, 0), "Tutorial");
    // Levels are stored from 0 and shown from 1, so 4 reads as Level 5. The value is set before
    // Show, which is when the label has to pick it up.
    Progress::SetCurrentLevel(4);
    ui->GameScreen->Show(true);
    EXPECT_EQ(ui->GameScreen->LevelLabel->Text, "Level 5");
}

TEST_F(GameScreenTest, DoorWordSlotsOnePerLetterFilledWhenMadeThenGone) {
    GameScreen& screen = *ui->GameScreen;
    screen.Show(true);
    screen.ShowWordSlots(4);
    Frames(1);
    auto letters = [&] {
        std::string shown;
        for (engine::Transform* slot : screen.WordSlots->GetTransform().Children()) {
            // Slots waiting to be destroyed can still be among the children, so they are skipped.
            // A slot without a letter reads as an underscore.
            if (!slot->GetGameObject().IsPendingDestroy()) {
                const auto* label = slot->GetGameObject().GetComponentInChildren<engine::Label>(true);
                shown += label != nullptr && !label->Text.empty() ? label->Text : std::string("_");
            }
        }
        return shown;
    };
    EXPECT_TRUE(screen.WordSlots->ActiveSelf());
    EXPECT_EQ(letters(), "____");
    screen.FillWordSlots("rose");
    EXPECT_EQ(letters(), "rose");
    Seconds(0.5f);
    EXPECT_TRUE(screen.WordSlots->ActiveSelf()) << "the made word stays a moment";
    Seconds(0.5f);
    EXPECT_FALSE(screen.WordSlots->ActiveSelf());
    screen.ShowWordSlots(3);
    Frames(1);
    EXPECT_EQ(letters(), "___") << "the next door starts afresh";
}

// A real tap on any button clicks through the screen root's audio source.
TEST_F(GameScreenTest, ARealClickOnAButtonPlaysTheClickSound) {
    // As the platform host runs step 1 of the frame.
    loop.Hooks.Input = [] {
        // Input is gathered before the interface processes it, so a tap injected between frames is
        // handled in the very next one.
        engine::Input::BeginFrame();
        engine::Ui::Process();
    };
    engine::Display::Set({540, 960}, {540, 960});
    ui->GameScreen->Show(true);
    // FindClickable gives a screen position to tap, so the layout must have settled for the new
    // display size first.
    Frames(2);
    auto target = engine::Ui::FindClickable("PauseButton");
    ASSERT_TRUE(target);
    const long before = engine::Audio::PlayCount();
    engine::Input::Inject({engine::PointerEvent::Kind::Down, target->ScreenPosition});
    Frames(1);
    engine::Input::Inject({engine::PointerEvent::Kind::Up, target->ScreenPosition});
    Frames(1);
    EXPECT_TRUE(ui->GameScreen->IsPaused());
    // PlayCount is a running total, so the difference is what matters. This is an ASSERT because
    // back() on the next line needs at least one recorded play.
    ASSERT_EQ(engine::Audio::PlayCount() - before, 1);
    EXPECT_NE(engine::Audio::RecentPlays().back().find("click.wav"), std::string::npos);
    ui->GameScreen->SetPaused(false);
}
