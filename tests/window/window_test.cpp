/*
 * Tests the real window on a private X display in three ways: by the pixels it shows, by running
 * the game's executable, and by opening and closing windows directly. The picture tests build a
 * demo scene, capture a frame, change one thing, capture again and count the pixels that differ in
 * a box around the place concerned. Places come from projecting world points through the scene's
 * cameras or from UI rectangles, as pixels counted from the top left of a 540 by 960 window. The
 * executable runs as a child process and is judged by its exit code, error output and files. Tests
 * that need a window of their own first close the one the fixture opened.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include <SDL.h>
#include <stb_image.h>

#include "engine/input/input.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/renderers.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui.h"
#include "tests/window/window_fixture.h"
#include "tools/render_demo/demo_scene.h"

namespace engine::testing {

namespace {

namespace fs = std::filesystem;

class DemoWindow : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip or a failed ASSERT in the base SetUp returns only from that function, so control
        // still comes back here. Without this check the scene would be built and a frame run with
        // no window behind it.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        demo = DemoScene::Build();
        // The runners jog about; the pictures below are of what stands still.
        demo.Runners->SetActive(false);
        loop.RunFrame();
    }
    // Drops the depth that the projection returns. The rest is used directly as a position for
    // Pixel and Changed.
    glm::vec2 OnScreen(glm::vec3 world) const {
        return glm::vec2(demo.MainCamera->WorldToScreenPoint(world));
    }
    glm::vec2 OnScreen(const Component& c) const { return OnScreen(c.GetTransform().Position()); }

    DemoScene demo;
};

TEST_F(DemoWindow, EveryKindOfDrawingShowsWhereItStands) {
    const auto image = Capture();
    const glm::vec2 skyCorner(530, 130);
    // The conversion to integers truncates, so adding a half rounds to the nearest step: 0.5 gives
    // 127.5, then 128 rather than 127.
    const glm::ivec3 sky(glm::vec3(DemoScene::Sky) * 255.0f + 0.5f);
    // The distance is over all three channels together: 2 steps off in each is about 3.5 and
    // passes, 3 off in each is about 5.2 and fails.
    EXPECT_LE(glm::length(glm::vec3(Pixel(image, skyCorner) - sky)), 4.0f) << "the camera background";

    // The ball is red and lit: its side towards the sun is brighter than the side away from it.
    const glm::vec2 ball = OnScreen(*demo.Ball);
    const glm::ivec3 centre = Pixel(image, ball);
    EXPECT_GT(centre.r, centre.g + 80);
    EXPECT_GT(centre.r, centre.b + 80);
    // Two points of the ball's face, on the line across it towards the sun as the camera sees it.
    const glm::vec3 toSun = -glm::normalize(Light::All().front()->GetTransform().Forward());
    const Transform& eye = demo.MainCamera->GetTransform();
    // The sun's direction with its part along the view axis removed, so that moving along it
    // crosses the picture without changing depth. The sun must stand off that axis, or nothing
    // would be left to normalize.
    const glm::vec3 across =
        glm::normalize(eye.Right() * glm::dot(toSun, eye.Right()) + eye.Up() * glm::dot(toSun, eye.Up()));
    const glm::vec3 ballPosition = demo.Ball->GetTransform().Position();
    const glm::ivec3 sunny = Pixel(image, OnScreen(ballPosition + across * 0.75f));
    const glm::ivec3 shady = Pixel(image, OnScreen(ballPosition - across * 0.75f));
    EXPECT_GT(sunny.r + sunny.g + sunny.b, shady.r + shady.g + shady.b + 60)
        << "lit by the directional light";

    // Each item, switched off, leaves its place and nothing else changes.
    struct Item {
        const char* What;
        // Switches the item's component on or off. The lambdas hold references to the test's
        // locals, so they are of use only inside this test.
        std::function<void(bool)> Show;
        glm::vec2 At;
        // Half the side of the box compared around At, in pixels: 20 compares 41 by 41, and 6, for
        // the thin line, 13 by 13.
        float HalfSize;
    };
    const auto moneyRect = Ui::ScreenRect(demo.MoneyLabel->GetGameObject());
    const auto playRect = Ui::ScreenRect(demo.PlayLabel->GetGameObject());
    // Must come before the table below, which reads both rectangles as it is built.
    ASSERT_TRUE(moneyRect && playRect);
    const Item items[] = {
        {"lit mesh", [&](bool on) { demo.Ball->Enabled = on; }, ball, 20},
        {"sprite", [&](bool on) { demo.Coin->Enabled = on; }, OnScreen(*demo.Coin), 20},
        {"line", [&](bool on) { demo.Swipe->Enabled = on; },
         OnScreen((demo.Swipe->GetPosition(0) + demo.Swipe->GetPosition(1)) * 0.5f), 6},
        {"3D text", [&](bool on) { demo.Title->Enabled = on; }, OnScreen(*demo.Title), 40},
        {"UI label", [&](bool on) { demo.MoneyLabel->Enabled = on; }, moneyRect->Center(), 30},
        {"button label", [&](bool on) { demo.PlayLabel->Enabled = on; }, playRect->Center(), 30},
    };
    for (const auto& item : items) {
        // The item is shown again before anything is checked, so each round differs from the first
        // picture by one item only.
        item.Show(false);
        const auto without = Capture();
        item.Show(true);
        EXPECT_GT(Changed(image, without, item.At, item.HalfSize), 20)
            << item.What << " not drawn where expected";
        // The sky box spans columns 522 to 538, just inside the window's 540. Changed ignores
        // differences of 24 or less summed over the channels, so zero means no visible change.
        EXPECT_EQ(Changed(image, without, skyCorner, 8), 0) << item.What;
    }
}

TEST_F(DemoWindow, TheOverlayCameraAloneDrawsItsLayerOverTheScene) {
    const auto image = Capture();
    // Projected through the overlay camera, since that is the camera that draws the box.
    const glm::vec2 box =
        glm::vec2(demo.OverlayCamera->WorldToScreenPoint(demo.OverlayBox->GetTransform().Position()));
    const glm::ivec3 red = Pixel(image, box);
    EXPECT_GT(red.r, 150);
    EXPECT_LT(red.g, 60) << "the overlay's box, drawn over the road";

    // Takes the overlay camera out of the main camera's stack while the box itself stays in the
    // scene, so a box that still showed would have been drawn by some other camera.
    demo.MainCamera->Stack.clear();
    const auto unstacked = Capture();
    EXPECT_GT(Changed(image, unstacked, box, 15), 200) << "nothing else draws the overlay layer";
    const glm::ivec3 road = Pixel(unstacked, box);
    EXPECT_GT(road.g, 100) << "the race camera's picture is under it";
}

TEST_F(DemoWindow, AnOpaqueCanvasHidesTheSceneAndLowerCanvasesWithTheSamePixelsForFewerDraws) {
    // A loading-style cover: a window-filling opaque fill with a title, and a badge on a canvas above.
    GameObject& cover = GameObject::Create("Cover");
    auto& canvas = cover.AddComponent<Canvas>();
    canvas.SortOrder = 100;
    GameObject& back = GameObject::Create("Background", &cover.GetTransform());
    back.AddComponent<RectTransform>().Stretch();
    // Alpha is 1 because the test relies on the fill hiding all that lies under it: with a
    // translucent one, skipping what is below would change the picture.
    back.AddComponent<Image>().Color = {0.25f, 0.5f, 0.98f, 1.0f};
    GameObject& title = GameObject::Create("Title", &cover.GetTransform());
    title.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {800.0f, 200.0f}, {0.0f, 0.0f}, {0.5f, 0.5f});
    auto& label = title.AddComponent<Label>();
    label.Text = "Loading";
    label.FontSize = 90.0f;
    GameObject& above = GameObject::Create("Above");
    above.AddComponent<Canvas>().SortOrder = 200;
    GameObject& badge = GameObject::Create("Badge", &above.GetTransform());
    badge.AddComponent<RectTransform>().Place({0.0f, 0.0f}, {200.0f, 200.0f}, {40.0f, 40.0f}, {0.0f, 0.0f});
    auto& badgeImage = badge.AddComponent<Image>();
    badgeImage.Color = {1.0f, 0.3f, 0.2f, 0.6f};
    badgeImage.CornerRadius = 50.0f;

    const auto everything = Capture();
    // Copied out before the next capture, so that the counts of the two frames can be compared.
    const int everythingDraws = host->Device().FrameStats().DrawCalls;
    canvas.Opaque = true;
    const auto covered = Capture();
    const int coveredDraws = host->Device().FrameStats().DrawCalls;
    ASSERT_EQ(everything.size(), covered.size());
    // An exact comparison of all 540 x 960 x 4 bytes, with no tolerance: marking the canvas opaque
    // may save work but not alter a pixel.
    EXPECT_TRUE(everything == covered) << "the scene and the lower canvas were fully painted over anyway";
    // Fewer than half the draws must remain: out of 20, 9 would pass and 10 would not.
    EXPECT_LT(coveredDraws * 2, everythingDraws) << "only the cover and the badge are drawn";
    // The canvas above still draws: its translucent badge (window units 20 to 120) over the cover.
    const glm::vec3 badgeOverCover =
        (glm::vec3(1.0f, 0.3f, 0.2f) * 0.6f + glm::vec3(0.25f, 0.5f, 0.98f) * 0.4f);
    // Red is 1.0 x 0.6 + 0.25 x 0.4 = 0.7, and green and blue come to 0.38 and 0.512, so about
    // (179, 97, 131) is expected. The point is the badge's middle, clear of its rounded corners.
    EXPECT_LE(glm::length(glm::vec3(Pixel(covered, {70, 70})) - badgeOverCover * 255.0f), 6.0f);

    // Gone, the cover hides nothing any more.
    cover.SetActive(false);
    const auto uncovered = Capture();
    EXPECT_GT(Changed(covered, uncovered, OnScreen(*demo.Ball), 10), 100) << "the scene is drawn again";
}

TEST_F(DemoWindow, FogFadesTheDistanceIntoTheFogColor) {
    const auto fogged = Capture();
    // The settings are shared by the whole scene, so fog is put back right after the capture,
    // before any check.
    RenderSettings::Current().FogEnabled = false;
    const auto clear = Capture();
    RenderSettings::Current().FogEnabled = true;
    // A far piece of road near the horizon, and the near ball.
    const glm::vec2 far = OnScreen(glm::vec3(0.0f, 0.0f, 55.0f));
    EXPECT_GT(Changed(fogged, clear, far, 5), 50);
    EXPECT_EQ(Changed(fogged, clear, OnScreen(*demo.Ball), 5), 0) << "near things are not fogged";
    const glm::vec3 fog = glm::vec3(RenderSettings::Current().FogColor) * 255.0f;
    // Fog need not cover the road completely at this distance, so the test asks only that the
    // fogged pixel be closer to the fog color than the clear one.
    EXPECT_LT(glm::length(glm::vec3(Pixel(fogged, far)) - fog),
              glm::length(glm::vec3(Pixel(clear, far)) - fog));
}

// Counts the frames in which the pointer went down, and those that the game may take as its own tap.
class TapRecorder : public Cloneable<TapRecorder, Behaviour> {
public:
    int Presses = 0;
    int GameTaps = 0;

protected:
    // Asks about the UI in the same frame as the press, while the pointer is still where it went
    // down. Every press is counted, and those over the UI are left out of GameTaps.
    void Update() override {
        if (Input::PointerDown()) {
            ++Presses;
            GameTaps += Ui::PointerOverUI() ? 0 : 1;
        }
    }
};

TEST_F(DemoWindow, ARealMouseClickPressesTheButtonAndIsNotAGameTap) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "xdotool is not installed (apt-get install xdotool)";
    }
    auto& recorder = GameObject::Create("Recorder").AddComponent<TapRecorder>();
    loop.RunFrame();
    // Sends one click and runs frames until the game has seen it through. A failed ASSERT in here
    // leaves only the lambda, and the test goes on to its own checks.
    auto click = [&](glm::vec2 at) {
        const std::string command =
            Xdotool("mousemove --window %1 " + std::to_string(static_cast<int>(at.x)) + " " +
                    std::to_string(static_cast<int>(at.y)) + " click 1");
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const int before = recorder.Presses;
        // The event reaches the game some frames after xdotool is done. Waiting for the release
        // alone would stop at once, as nothing is held before the press arrives, so a new press
        // must be counted too. After 120 frames the wait is given up and the checks fail instead.
        for (int i = 0; i < 120 && (recorder.Presses == before || Input::PointerHeld()); ++i) {
            loop.RunFrame();
            usleep(2000);
        }
        // One more frame, so that what the release sets off has run before the caller looks.
        loop.RunFrame();
    };

    auto button = Ui::FindClickable("PlayButton");
    ASSERT_TRUE(button.has_value());
    click(button->ScreenPosition);
    EXPECT_EQ(demo.PlayLabel->Text, "PLAY x1") << "the click handler ran";
    EXPECT_EQ(recorder.Presses, 1);
    EXPECT_EQ(recorder.GameTaps, 0) << "a tap on a button is not a tap on the game";

    click({270, 130});
    EXPECT_EQ(recorder.Presses, 2);
    EXPECT_EQ(recorder.GameTaps, 1) << "a tap on the sky is the game's";
    EXPECT_EQ(demo.PlayLabel->Text, "PLAY x1");
}

// ---- The executable ------------------------------------------------------------------------------

struct ProcessRun {
    // Stays -1 when the command did not exit normally, so it cannot be mistaken for a real exit
    // code, which is 0 to 255.
    int ExitCode = -1;
    std::string Stderr;
};

// Runs the game through the shell and waits for it to end. Both parameters go into the command as
// they are, so callers must quote paths themselves, and `environment` may be assignments or an
// `env` command. The process id in the file's name keeps test processes running side by side
// apart.
ProcessRun Spelldash(const std::string& environment, const std::string& arguments) {
    const fs::path err =
        fs::temp_directory_path() / ("spelldash_window_" + std::to_string(getpid()) + ".txt");
    const std::string command = environment + " '" + SPELLDASH_BINARY_DIR + "/spelldash' " + arguments +
                                " 2>'" + err.string() + "' >/dev/null";
    ProcessRun run;
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code, which has to be unpacked from it.
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    run.Stderr = text.str();
    fs::remove(err);
    return run;
}

TEST(WindowlessMachine, TheGameSaysInOneLineHowToRunHeadless) {
    // `env -u` takes the variables from the child alone and leaves this process's environment as
    // it was. The test needs no fixture, so it runs without Xvfb too.
    const ProcessRun run = Spelldash("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--frames 2");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Stderr.find("--headless"), std::string::npos) << run.Stderr;
    EXPECT_EQ(std::count(run.Stderr.begin(), run.Stderr.end(), '\n'), 1) << run.Stderr;
}

TEST_F(WindowTest, TheGameRunsInTheWindowAndTakesAScreenshot) {
    host.reset();  // the game opens its own window on our display
    const fs::path folder = fs::temp_directory_path() / ("spelldash_window_game_" + std::to_string(getpid()));
    // Clears what an earlier process with the same id may have left, so that the files found below
    // come from this run.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path shot = folder / "shot.png";
    const ProcessRun run = Spelldash("DISPLAY=" + display->Name,
                                     "--frames 20 --screenshot-at 15 --screenshot '" + shot.string() +
                                         "' --data-dir '" + (folder / "data").string() + "' --max-fps 0");
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    int w = 0, h = 0, channels = 0;
    // Reads only the image's header, which is enough for its size.
    ASSERT_EQ(stbi_info(shot.string().c_str(), &w, &h, &channels), 1) << "a PNG was written";
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    // The test creates only the parent folder, so the game must have made this one.
    EXPECT_TRUE(fs::exists(folder / "data")) << "the settings store is open in the window too";

    // A run that ends of itself before --frames still leaves its "after the last frame" picture.
    const fs::path last = folder / "last.png";
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the game starts.
    std::ofstream(folder / "quit.txt") << "frames 5\nquit\n";
    // The script quits after 5 frames, far short of the 100000 asked for, so the picture can only
    // come from the early end.
    const ProcessRun quit = Spelldash("DISPLAY=" + display->Name,
                                      "--frames 100000 --screenshot '" + last.string() + "' --script '" +
                                          (folder / "quit.txt").string() + "' --data-dir '" +
                                          (folder / "data").string() + "' --max-fps 0");
    ASSERT_EQ(quit.ExitCode, 0) << quit.Stderr;
    EXPECT_EQ(stbi_info(last.string().c_str(), &w, &h, &channels), 1) << "the last frame was saved";
    fs::remove_all(folder);
}

// Closing a window runs the work given beside it on another thread, once, and is back only when that
// work is done; SDL's video is then down, so a window opens again as on a fresh start.
TEST_F(WindowTest, ClosingRunsTheWorkBesideItOnceAndAWindowOpensAgain) {
    Window* window = host->GetWindow();
    ASSERT_NE(window, nullptr);
    // Plain variables without a lock, though another thread writes them: they are read only after
    // Close has returned, which is to wait for that thread.
    int runs = 0;
    bool finished = false;
    std::thread::id ranOn;
    window->Close([&] {
        ++runs;
        ranOn = std::this_thread::get_id();
        // Long enough that a Close that did not wait would return with `finished` still false.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        finished = true;
    });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(finished) << "Close returned before the work beside it was done";
    EXPECT_NE(ranOn, std::this_thread::get_id());
    host.reset();  // closes the closed window once more: nothing left to close

    std::string error;
    WindowOptions options;
    options.VSync = false;
    auto again = Window::Open(options, &error);
    ASSERT_TRUE(again) << error;
    ExpectDrawsRed(*again);
}

// The window system brought up ahead of the window is the window's own once it opens: it goes down
// with the window, and nothing is kept up where there is no display.
TEST_F(WindowTest, TheWindowSystemPreparedAheadGoesDownWithTheWindowThatTookItOver) {
    host.reset();
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the fixture's window took the video down with it";
    ASSERT_TRUE(Window::Prepare());
    EXPECT_TRUE(Window::Prepare()) << "asked twice, it stays up once";
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    std::string error;
    WindowOptions options;
    options.VSync = false;
    auto window = Window::Open(options, &error);
    ASSERT_TRUE(window) << error;
    ExpectDrawsRed(*window);
    window.reset();
    // SDL counts how often a subsystem is brought up, so a second count left over from the two
    // Prepare calls would keep the video up here.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the window's close took the prepared video down";

    const std::string name = display->Name;
    // The X server still runs, but without the variable it cannot be found, which stands for a
    // machine with no display.
    unsetenv("DISPLAY");
    EXPECT_FALSE(Window::Prepare());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_FALSE(Window::Open(options, &error));
    EXPECT_NE(error.find("no display found"), std::string::npos) << error;
    // Put back so that the teardown finds the environment as the fixture set it.
    setenv("DISPLAY", name.c_str(), 1);
}

}  // namespace

}  // namespace engine::testing
