/*
 * Checks the script language in two halves. ParseScript turns text into a list of actions, each
 * with its line number, or fills an error that names the file and line. ScriptPlayer then carries
 * those actions out frame by frame: the fixture calls its BeforeFrame ahead of the loop's own
 * input step, so injected pointer events take the normal route to the UI. The host is attached to
 * the loop before frames are run, and the scene's objects must be gone before the host is
 * destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/script/script.h"
#include "app/script/script_player.h"
#include "engine/core/services.h"
#include "engine/input/input.h"
#include "engine/platform/frame_loop.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/host.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets.h"
#include "game/model/game_data.h"
#include "tests/fresh_process.h"

namespace {

using app::ParseScript;
using app::ScriptAction;
using Kind = ScriptAction::Kind;

TEST(ScriptParser, ReadsEveryActionWithCommentsAndBlankLines) {
    std::string error;
    auto script = ParseScript(
        "# a first race\r\n"
        "\n"
        "wait 0.5\n"
        "frames 12   # let the menu settle\n"
        "press 0.25 0.75\n"
        "move 1 0\n"
        "release\n"
        "tap 0.5 0.5\n"
        "click SettingsButton\n"
        "start\n"
        "word cat\n"
        "until Run\n"
        "until Win 90\n"
        "dump out/state.json\n"
        "screenshot shot.png\n"
        "quit",
        "race.txt", error);
    ASSERT_TRUE(script) << error;
    const auto& a = script->Actions;
    ASSERT_EQ(a.size(), 14u);
    EXPECT_EQ(a[0].Type, Kind::Wait);
    EXPECT_DOUBLE_EQ(a[0].Seconds, 0.5);
    EXPECT_EQ(a[0].Line, 3);
    EXPECT_EQ(a[1].Count, 12);
    // Quarters and halves are exact in binary, so the points can be compared without a tolerance.
    EXPECT_EQ(a[2].Point, glm::vec2(0.25f, 0.75f));
    EXPECT_EQ(a[3].Type, Kind::Move);
    EXPECT_EQ(a[3].Point, glm::vec2(1.0f, 0.0f));
    EXPECT_EQ(a[4].Type, Kind::Release);
    EXPECT_EQ(a[5].Type, Kind::Tap);
    EXPECT_EQ(a[6].Text, "SettingsButton");
    EXPECT_EQ(a[7].Type, Kind::Start);
    EXPECT_EQ(a[8].Text, "cat");
    EXPECT_EQ(a[9].State, game::State::Run);
    EXPECT_DOUBLE_EQ(a[9].Seconds, app::DefaultUntilTimeout);
    EXPECT_EQ(a[10].State, game::State::Win);
    EXPECT_DOUBLE_EQ(a[10].Seconds, 90.0);
    EXPECT_EQ(a[11].Text, "out/state.json");
    EXPECT_EQ(a[12].Type, Kind::Screenshot);
    EXPECT_EQ(a[13].Type, Kind::Quit);
    EXPECT_EQ(a[13].Line, 16);
}

// One faulty script line and the message it must give, without the leading file and line, which
// the test adds.
struct BadLine {
    const char* Text;
    const char* Message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadLine.
// Without it a failing case would be shown as the raw bytes of two pointers.
void PrintTo(const BadLine& line, std::ostream* os) {
    *os << line.Text;
}

class ScriptParserErrors : public testing::TestWithParam<BadLine> {};

TEST_P(ScriptParserErrors, StopAtTheLineWithItsReason) {
    std::string error;
    // Two good lines first: the message must count lines of the file, comments included.
    std::string text = std::string("# header\nframes 1\n") + GetParam().Text + "\nquit\n";
    EXPECT_FALSE(ParseScript(text, "s.txt", error));
    EXPECT_EQ(error, std::string("s.txt:3: ") + GetParam().Message);
}

// Some cases mark a boundary: action names are case-sensitive, and until refuses a timeout of 0
// although the range for wait includes 0. In the last case two control bytes are echoed as two
// question marks. The second is spelled \x3f in the source because two question marks followed by
// an apostrophe form a trigraph in older language modes.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptParserErrors,
    testing::Values(
        BadLine{"jump 1",
                "unknown action 'jump' (known: wait, frames, press, move, release, tap, click, start, "
                "word, until, dump, screenshot, quit)"},
        BadLine{"Wait 1",
                "unknown action 'Wait' (known: wait, frames, press, move, release, tap, click, start, "
                "word, until, dump, screenshot, quit)"},
        BadLine{"wait", "wait: expected 'wait SECONDS', got 0 arguments"},
        BadLine{"wait soon", "wait: SECONDS must be a number, got 'soon'"},
        BadLine{"wait -1", "wait: SECONDS must be from 0 to 86400, got '-1'"},
        BadLine{"wait nan", "wait: SECONDS must be a number, got 'nan'"},
        BadLine{"frames 2.5", "frames: N must be a whole number from 0 to 100000000, got '2.5'"},
        BadLine{"frames -3", "frames: N must be a whole number from 0 to 100000000, got '-3'"},
        BadLine{"tap 0.5", "tap: expected 'tap X Y', got 1 argument"},
        BadLine{"tap 1.5 0", "tap: X must be a number from 0 to 1, got '1.5'"},
        BadLine{"press 0 half", "press: Y must be a number from 0 to 1, got 'half'"},
        BadLine{"release now", "release: expected 'release', got 1 argument"},
        BadLine{"click", "click: expected 'click NAME', got 0 arguments"},
        BadLine{"word two words", "word: expected 'word WORD', got 2 arguments"},
        BadLine{"until Flying",
                "until: unknown state 'Flying' (known: Before, Waiting, Countdown, Run, Win)"},
        BadLine{"until None", "until: unknown state 'None' (known: Before, Waiting, Countdown, Run, Win)"},
        BadLine{"until Win 0", "until: TIMEOUT must be more than 0 and at most 86400 seconds, got '0'"},
        BadLine{"dump", "dump: expected 'dump FILE', got 0 arguments"},
        BadLine{"tap \x01\x02 0", "tap: X must be a number from 0 to 1, got '?\x3f'"}));

// Neither error carries a line number, because no script line was read. The path is repeated just
// as it was passed in.
TEST(ScriptParser, AMissingFileOrAFolderIsNamed) {
    std::string error;
    EXPECT_FALSE(app::LoadScript("/nonexistent/run.txt", error));
    EXPECT_EQ(error, "/nonexistent/run.txt: cannot read the script file");
    const std::string folder = testing::TempDir();
    EXPECT_FALSE(app::LoadScript(folder, error));
    EXPECT_EQ(error, folder + ": is a folder; give the script file");
}

// A script saved with Windows line ends reads exactly as the same script with plain ones.
TEST(ScriptParser, WindowsLineEndsReadAsPlainOnes) {
    const std::string plain = "wait 0.5\nclick PlayButton\nword cat\n\nuntil Win 90\nquit";
    std::string crlf;
    for (char c : plain) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    std::string error;
    auto a = ParseScript(plain, "plain.txt", error);
    // The added line end closes quit, which is the last line of plain and has none there; it must
    // not produce a sixth action.
    auto b = ParseScript(crlf + "\r\n", "crlf.txt", error);
    ASSERT_TRUE(a && b) << error;
    ASSERT_EQ(a->Actions.size(), 5u);
    ASSERT_EQ(b->Actions.size(), a->Actions.size());
    for (size_t i = 0; i < a->Actions.size(); ++i) {
        EXPECT_EQ(b->Actions[i].Type, a->Actions[i].Type) << i;
        // A carriage return left on the line would make this text one character longer than the
        // plain one.
        EXPECT_EQ(b->Actions[i].Text, a->Actions[i].Text) << i;
        EXPECT_EQ(b->Actions[i].Line, a->Actions[i].Line) << i;
        EXPECT_DOUBLE_EQ(b->Actions[i].Seconds, a->Actions[i].Seconds) << i;
    }
    EXPECT_EQ(b->Actions[1].Text, "PlayButton");
    EXPECT_EQ(b->Actions[2].Text, "cat");
}

// The real frame loop with the headless host: injected pointer events go through engine/input and
// the UI exactly as a person's touches do.
class ScriptPlayerTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        engine::HostOptions options;
        options.Headless = true;
        std::string error;
        _host = engine::Host::Create(options, &error);
        ASSERT_TRUE(_host) << error;
        _host->Attach(_loop);
    }
    void TearDown() override {
        // As at the end of a run: the scene's objects go, then the host; the rest once it is closed.
        engine::FrameLoop::ResetEngine();
        _host.reset();
        FreshProcess::TearDown();
    }

    // Runs the script until it is done (or `limit` frames), recording the pointer each frame.
    std::unique_ptr<app::ScriptPlayer> Play(const std::string& text, long limit = 600) {
        std::string error;
        auto script = ParseScript(text, "t.txt", error);
        EXPECT_TRUE(script) << error;
        app::PlayerHooks hooks;
        // A test may call Play repeatedly, so the flag starts over each time. Frames is not
        // cleared and keeps growing across calls.
        QuitAsked = false;
        hooks.Quit = [this] { QuitAsked = true; };
        auto player = std::make_unique<app::ScriptPlayer>(std::move(*script), hooks);
        auto input = _loop.Hooks.Input;
        app::ScriptPlayer* p = player.get();
        // The order matters: BeforeFrame injects the script's event, the original hook takes it
        // in, and only then is the pointer recorded. A press on the first script line is therefore
        // already seen in Frames[0].
        _loop.Hooks.Input = [this, p, input] {
            p->BeforeFrame();
            input();
            Frame f{engine::Input::PointerDown(), engine::Input::PointerHeld(), engine::Input::PointerUp(),
                    engine::Input::PointerPosition()};
            Frames.push_back(f);
        };
        for (long i = 0; i < limit && !player->Finished() && !QuitAsked; ++i) {
            _loop.RunFrame();
        }
        // The wrapper holds a raw pointer to the player, which the caller may destroy, so it must
        // not stay in the loop. Putting the old hook back also keeps repeated calls from nesting.
        _loop.Hooks.Input = input;
        return player;
    }

    // A canvas over the whole (540 x 960) screen with one button in its top half.
    engine::Button& MakeButton(const std::string& name) {
        auto& root = engine::GameObject::Create("Canvas");
        root.AddComponent<engine::Canvas>();
        root.AddComponent<engine::RectTransform>().Stretch();
        auto& go = engine::GameObject::Create(name, &root.GetTransform());
        go.AddComponent<engine::RectTransform>().Place({0.5f, 0.25f}, {400.0f, 200.0f});
        go.AddComponent<engine::Image>();
        return go.AddComponent<engine::Button>();
    }

    // The pointer as one frame saw it, in window units: a press at 0.5 0.5 on the 540 x 960 screen
    // is recorded as 270, 480.
    struct Frame {
        bool Down, Held, Up;
        glm::vec2 Position;
    };
    std::vector<Frame> Frames;
    bool QuitAsked = false;
    engine::FrameLoop _loop;
    std::unique_ptr<engine::Host> _host;
};

TEST_F(ScriptPlayerTest, PointerLinesAreSeparateMomentsInWindowUnits) {
    Play("press 0.5 0.5\nmove 0.25 0.5\nmove 0 1\nrelease\ntap 1 0\n");
    ASSERT_GE(Frames.size(), 5u);
    EXPECT_TRUE(Frames[0].Down);
    EXPECT_EQ(Frames[0].Position, glm::vec2(270, 480));
    EXPECT_TRUE(Frames[1].Held);
    EXPECT_EQ(Frames[1].Position, glm::vec2(135, 480));
    EXPECT_EQ(Frames[2].Position, glm::vec2(0, 960));
    EXPECT_TRUE(Frames[3].Up);
    EXPECT_TRUE(Frames[4].Down);
    EXPECT_EQ(Frames[4].Position, glm::vec2(540, 0));
    // The tap is released a few frames later, at the same point.
    size_t up = 5;
    while (up < Frames.size() && !Frames[up].Up) {
        ++up;
    }
    ASSERT_LT(up, Frames.size());
    // The tap went down in frame 4, after press, two moves and release had used frames 0 to 3, so
    // the difference is the length of the hold in frames.
    EXPECT_EQ(up - 4, static_cast<size_t>(app::PointerHand::TapFrames));
    EXPECT_EQ(Frames[up].Position, glm::vec2(540, 0));
}

TEST_F(ScriptPlayerTest, ClickPressesTheShownButtonOfThatName) {
    int clicks = 0;
    MakeButton("PlayButton").AddListener([&] { ++clicks; });
    _loop.RunFrame();  // one layout pass, as when a screen has just been shown
    auto player = Play("click PlayButton\nframes 2\n");
    EXPECT_TRUE(player->Error().empty()) << player->Error();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScriptPlayerTest, FailuresNameTheLineAndStopTheRun) {
    // The button exists but is switched off, so the click must fail because it is not shown, not
    // because the name is unknown.
    engine::Button& hidden = MakeButton("BackButton");
    hidden.GetGameObject().SetActive(false);
    _loop.RunFrame();
    struct Case {
        const char* Script;
        const char* Error;
    };
    for (const Case& c : {
             Case{"frames 1\nclick BackButton\nquit",
                  "t.txt:2: click: no button or switch named 'BackButton' is shown"},
             Case{"release", "t.txt:1: release: the pointer is not pressed"},
             Case{"until Run 0.5", "t.txt:1: until Run: no level is running after 0.5 s"},
             Case{"dump /nonexistent/folder/x.json", "t.txt:1: dump: "},
             Case{"word cat", "t.txt:1: word"},
         }) {
        auto player = Play(c.Script);
        // rfind with position 0 tests for a prefix. The dump and word cases give only the start of
        // the message, so the rest of its wording is left open.
        EXPECT_EQ(player->Error().rfind(c.Error, 0), 0u) << c.Script << " -> " << player->Error();
        // No case gets as far as a quit line, so the request must come from the failure itself.
        EXPECT_TRUE(QuitAsked) << c.Script;
        EXPECT_TRUE(player->Finished());
    }
}

TEST_F(ScriptPlayerTest, UntilWaitsForTheStateAndWaitCountsGameTime) {
    auto data = std::make_shared<game::GameData>();
    engine::Services::Set(data);
    long frames = 0;
    auto input = _loop.Hooks.Input;
    // Play wraps this hook in turn, so the player acts before the count goes up. A state set in
    // frame 30 is first visible to it in frame 31, which the margin of 2 below absorbs.
    _loop.Hooks.Input = [&, input] {
        if (++frames == 30) {
            data->State = game::State::Run;
        }
        input();
    };
    auto player = Play("until Run 5\nwait 0.5\nquit");
    EXPECT_TRUE(player->Error().empty()) << player->Error();
    // 30 frames to reach Run, then half a second at 60 frames a second.
    EXPECT_NEAR(static_cast<double>(frames), 60.0, 2.0);
}

using LevelPoint = FreshProcess;

TEST_F(LevelPoint, AvoidsTheUi) {
    engine::HostOptions options;
    options.Headless = true;
    std::string error;
    auto host = engine::Host::Create(options, &error);
    engine::FrameLoop loop;
    host->Attach(loop);
    auto& root = engine::GameObject::Create("Canvas");
    root.AddComponent<engine::Canvas>();
    root.AddComponent<engine::RectTransform>().Stretch();
    auto& panel = engine::GameObject::Create("Panel", &root.GetTransform());
    // Covers the middle band of the screen.
    panel.AddComponent<engine::RectTransform>().Stretch(0, 700, 0, 700);
    panel.AddComponent<engine::Image>();
    // One frame lays the panel out, so that there is a covered area for the search to avoid.
    loop.RunFrame();
    auto point = app::FindLevelPoint();
    ASSERT_TRUE(point);
    EXPECT_FALSE(engine::Ui::IsOverUI(*point));
    // The centre of the 540 x 960 screen must be covered; otherwise the check on the found point
    // could pass with no panel in the way.
    EXPECT_TRUE(engine::Ui::IsOverUI({270, 480}));
    // The scene's objects go before the host does.
    engine::FrameLoop::ResetEngine();
}

}  // namespace
