/*
 * Runs the automatic player against a small letter circle on a headless host, and checks which
 * words it hands in and how often it presses. The fixture registers the game data and a nine-word
 * vocabulary as services, then puts the circle into the scene and into that data. Each test sets
 * the letters and the game state and calls Run, which lets the player act ahead of the input step
 * in each frame. The circle turns the resulting pointer state into words in Submitted, while Run
 * counts presses in Downs. No game rules run here, so the tests record accepted words in
 * PlayedWords themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "engine/core/services.h"
#include "engine/input/input.h"
#include "engine/platform/frame_loop.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/host.h"
#include "engine/scene/game_object.h"
#include "game/model/configuration.h"
#include "game/model/game_data.h"
#include "game/words/input_ui.h"
#include "game/words/vocabulary.h"
#include "tests/fresh_process.h"

namespace {

// A bare letter circle for the player to swipe on: tiles on a ring, picked when the pointer is
// within reach of one, the last one dropped when the finger goes back to the one before it, the word
// handed in on release. Enough of the real thing to show what the player's finger did.
class RingInput : public game::IInputUI {
public:
    // One entry per release while the ring is shown, in order. A release that picked no tile adds
    // an empty string, so an empty list means there was no release at all.
    std::vector<std::string> Submitted;

    void Init(const std::string& letters) override {
        _letters = letters;
        _taken.assign(letters.size(), false);
        _path.clear();
    }
    void ShowTargetWordLayout(bool) override {}
    void WordAnimation(game::GameData&, const std::string&, glm::vec4) override {}
    void Show(bool state) override { _shown = state; }
    bool IsShown() const override { return _shown; }
    void Initialize(game::GameData&) override {}
    void ShowHelp(const std::string&, bool) override {}

    game::InputView Describe() const override {
        game::InputView view;
        view.Shown = _shown;
        for (size_t i = 0; i < _letters.size(); ++i) {
            // The position comes from the same Point that Update tests against, so a player aiming
            // at a described tile lands on its centre.
            view.Tiles.push_back({_letters[i], static_cast<bool>(_taken[i]), Point(i)});
        }
        return view;
    }

protected:
    void Update() override {
        if (!_shown) {
            return;
        }
        glm::vec2 p = engine::Input::PointerPosition();
        if (engine::Input::PointerHeld()) {
            for (size_t i = 0; i < _letters.size(); ++i) {
                // Neighbouring tiles are 150 apart with six letters and about 212 with four, so a
                // reach of 40 never covers two at once. From twelve letters on, the reaches would
                // overlap.
                if (glm::distance(p, Point(i)) > 40.0f) {
                    continue;
                }
                // With t, a, n picked, returning to a matches the last but one entry and frees n.
                // On the next frame the path is t, a and the pointer is still on a, which is now
                // last and taken, so nothing more happens.
                if (_path.size() >= 2 && _path[_path.size() - 2] == i) {
                    _taken[_path.back()] = false;
                    _path.pop_back();
                } else if (!_taken[i]) {
                    _taken[i] = true;
                    _path.push_back(i);
                }
            }
        }
        if (engine::Input::PointerUp()) {
            std::string word;
            for (size_t i : _path) {
                word += _letters[i];
                // Clearing the flags along the path is enough, since a tile is marked taken only
                // while its index is in the path.
                _taken[i] = false;
            }
            _path.clear();
            Submitted.push_back(word);
        }
    }

private:
    glm::vec2 Point(size_t i) const {
        float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(_letters.size());
        return glm::vec2(270.0f, 700.0f) + 150.0f * glm::vec2(std::cos(angle), std::sin(angle));
    }
    std::string _letters;
    std::vector<char> _taken;
    // Holds tile indices rather than letters, so two tiles with the same letter stay distinct.
    std::vector<size_t> _path;
    bool _shown = true;
};

class AutoplayTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        engine::HostOptions options;
        options.Headless = true;
        std::string error;
        _host = engine::Host::Create(options, &error);
        ASSERT_TRUE(_host) << error;
        _host->Attach(_loop);
        Data = std::make_shared<game::GameData>();
        engine::Services::Set(Data);
        auto configuration = std::make_shared<game::Configuration>();
        configuration->Vocabulary = std::make_shared<game::VocabularyAsset>();
        configuration->Vocabulary->Words = {"at",   "ant",  "tan",  "nat",  "sat",
                                            "tans", "ants", "note", "stone"};
        engine::Services::Set(configuration);
        // The scene owns the component. This plain pointer is good only until TearDown resets the
        // engine.
        Ring = &engine::GameObject::Create("Ring").AddComponent<RingInput>();
        Data->InputCircle = Ring;
    }
    void TearDown() override {
        // As at the end of a run: the scene's objects go, then the host; the rest once it is closed.
        engine::FrameLoop::ResetEngine();
        _host.reset();
        FreshProcess::TearDown();
    }

    // Wraps the loop's input hook for the given number of frames. The press is read after the
    // original hook has run, so Downs sees that frame's input, and the count carries on from one
    // call to the next.
    void Run(app::Autoplay& player, int frames) {
        auto input = _loop.Hooks.Input;
        _loop.Hooks.Input = [&, input] {
            player.BeforeFrame();
            input();
            Downs += engine::Input::PointerDown() ? 1 : 0;
        };
        for (int i = 0; i < frames; ++i) {
            _loop.RunFrame();
        }
        // The wrapper refers to the caller's player and must not outlive this call. Left in place,
        // it would also be wrapped again by the next Run, and one press would be counted twice.
        _loop.Hooks.Input = input;
    }

    std::shared_ptr<game::GameData> Data;
    RingInput* Ring = nullptr;
    int Downs = 0;
    engine::FrameLoop _loop;
    std::unique_ptr<engine::Host> _host;
};

TEST_F(AutoplayTest, SwipesTheCheckpointWordAfterAPause) {
    Ring->Init("nstaxe");
    Data->State = game::State::Run;
    Data->CheckpointWordMode = true;
    Data->TargetWord = "ants";
    app::Autoplay player({.Skill = 1.0f, .Seed = 3}, {});
    Run(player, 20);
    EXPECT_TRUE(Ring->Submitted.empty()) << "a person looks at the picture first";
    Run(player, 100);
    ASSERT_EQ(Ring->Submitted.size(), 1u);
    EXPECT_EQ(Ring->Submitted[0], "ants");
}

TEST_F(AutoplayTest, MakesFreshFreeWordsFromTheOfferedLetters) {
    Ring->Init("tnas");
    Data->State = game::State::Run;
    app::Autoplay player({.Skill = 1.0f, .Seed = 9}, {});
    // Accepted words are recorded as the game would, in the frame they are made.
    for (int frame = 0; frame < 12 * 60; ++frame) {
        // Stepping a single frame puts a new word into PlayedWords before the player acts again.
        // Inserting the whole list each time is harmless because the set ignores repeats.
        Run(player, 1);
        for (const auto& w : Ring->Submitted) {
            Data->PlayedWords.insert(w);
        }
    }
    ASSERT_GE(Ring->Submitted.size(), 4u);
    std::set<std::string> distinct(Ring->Submitted.begin(), Ring->Submitted.end());
    EXPECT_EQ(distinct.size(), Ring->Submitted.size()) << "never a word twice";
    for (const auto& w : Ring->Submitted) {
        EXPECT_GE(w.size(), 3u) << w;
        EXPECT_NE(w, "note") << "not in the letters";
    }
    // Every fitting common word gets used, and then the player waits: "nat" fits and is accepted, but
    // it is not a word people know, so the player never makes it.
    EXPECT_EQ(distinct, (std::set<std::string>{"ant", "tan", "sat", "tans", "ants"}));
}

TEST_F(AutoplayTest, AtSkillZeroMakesOnlyTheCheckpointWords) {
    Ring->Init("tnas");
    Data->State = game::State::Run;
    app::Autoplay player({.Skill = 0.0f, .Seed = 9}, {});
    Run(player, 600);
    // Neither checkpoint mode nor a target word is set, so any release in these 600 frames would
    // come from a free word.
    EXPECT_TRUE(Ring->Submitted.empty());
}

TEST_F(AutoplayTest, TapsTheLevelOnceToStart) {
    Data->State = game::State::Before;
    app::Autoplay player({.Skill = 0.5f, .Seed = 1}, {});
    Run(player, 20);
    EXPECT_EQ(Downs, 0) << "a look at the menu first";
    Run(player, 60);
    EXPECT_EQ(Downs, 1);
    Data->State = game::State::Waiting;
    Run(player, 300);
    // Downs is a running total, so still reading 1 means no press came during the 300 waiting
    // frames.
    EXPECT_EQ(Downs, 1);
}

TEST_F(AutoplayTest, TheSameSeedMakesTheSameChoices) {
    Ring->Init("tnas");
    Data->State = game::State::Run;
    std::vector<std::string> runs[2];
    for (auto& words : runs) {
        // Both passes share one ring and one data object, so the words of the first must go before
        // the second player starts.
        Ring->Submitted.clear();
        Data->PlayedWords.clear();
        app::Autoplay player({.Skill = 0.7f, .Seed = 5}, {});
        for (int second = 0; second < 8; ++second) {
            Run(player, 60);
            Data->PlayedWords.insert(Ring->Submitted.begin(), Ring->Submitted.end());
        }
        words = Ring->Submitted;
    }
    // Without this check, two runs that made no words at all would count as equal.
    EXPECT_FALSE(runs[0].empty());
    EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
