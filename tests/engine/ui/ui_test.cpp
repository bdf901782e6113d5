/*
 * Checks the UI at two levels: the arithmetic that places a rectangle in its parent, and canvases,
 * buttons, toggles and grids in a running frame loop. For the second, the fixture attaches a
 * headless host to the loop, injects pointer events and collects button names in a shared list as
 * their listeners run. Events take effect when a frame runs, so a test injects, steps the loop and
 * only then looks at the result. Layout is given in canvas units and pointer positions in window
 * units, two canvas units to one at the default window size.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/frame_loop.h"
#include "engine/platform/host.h"
#include "engine/render/display.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "tests/fresh_process.h"

namespace engine {

namespace {

// ---- Layout maths ---------------------------------------------------------------------------------

struct LayoutCase {
    const char* What;
    // Anchors and pivot are fractions, with y growing downwards: (0, 0) is top left and (1, 1)
    // bottom right. SizeDelta is added to the span between the anchors, so it is the full size
    // when they coincide and can be negative when they stretch.
    glm::vec2 AnchorMin, AnchorMax, Pivot, Position, SizeDelta;
    UiRect Expected;
};

class RectLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RectLayout, PlacesTheRectangleInItsParent) {
    const auto& c = GetParam();
    // Neither corner is at the origin, so a calculation that forgot to add the parent's position
    // would fail.
    const UiRect parent{{100, 50}, {1100, 2050}};  // 1000 x 2000
    EXPECT_EQ(RectTransform::Compute(parent, c.AnchorMin, c.AnchorMax, c.Pivot, c.Position, c.SizeDelta),
              c.Expected)
        << c.What;
}

// Stretched with insets, worked through: the anchors span 1000 x 2000 and SizeDelta makes that 940
// x 1960. The centre moves from (600, 1050) by (10, 20) to (610, 1070), which gives x from 140 to
// 1080 and y from 90 to 2050. For the bottom button the anchor is at y 2050, lifted by 180 to
// 1870, and the pivot puts its lower edge there.
INSTANTIATE_TEST_SUITE_P(Cases, RectLayout,
                         ::testing::Values(LayoutCase{"centred, fixed size",
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {200, 100},
                                                      {{500, 1000}, {700, 1100}}},
                                           LayoutCase{"top-left corner, pivot top-left, moved in",
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {40, 30},
                                                      {300, 120},
                                                      {{140, 80}, {440, 200}}},
                                           LayoutCase{"bottom centre, pivot bottom, lifted",
                                                      {0.5f, 1},
                                                      {0.5f, 1},
                                                      {0.5f, 1},
                                                      {0, -180},
                                                      {600, 200},
                                                      {{300, 1670}, {900, 1870}}},
                                           LayoutCase{"stretched with insets",
                                                      {0, 0},
                                                      {1, 1},
                                                      {0.5f, 0.5f},
                                                      {10, 20},
                                                      {-60, -40},
                                                      {{140, 90}, {1080, 2050}}},
                                           LayoutCase{"stretched across the top band",
                                                      {0, 0},
                                                      {1, 0.1f},
                                                      {0.5f, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {{100, 50}, {1100, 250}}}));

TEST(RectLayoutHelpers, StretchLeavesTheGivenInsets) {
    RectTransform rt;
    // The insets are left, top, right and bottom: 500 - 30 = 470 and 800 - 40 = 760 give the far
    // corner.
    rt.Stretch(10, 20, 30, 40);
    EXPECT_EQ(rt.Compute(UiRect{{0, 0}, {500, 800}}), (UiRect{{10, 20}, {470, 760}}));
    // The arguments are anchor, size, position and pivot, and they replace the earlier stretch
    // entirely. The badge's top-right corner sits at (500 - 20, 0 + 20) = (480, 20), and its size
    // extends left and down from there.
    rt.Place({1, 0}, {100, 50}, {-20, 20}, {1, 0});
    EXPECT_EQ(rt.Compute(UiRect{{0, 0}, {500, 800}}), (UiRect{{380, 20}, {480, 70}})) << "top-right badge";
}

// ---- The UI in a running loop ---------------------------------------------------------------------

class UiTest : public FreshProcess {
protected:
    // The order matters: the base set-up comes first, then the host is created and attached to the
    // loop that the tests step.
    void SetUp() override {
        FreshProcess::SetUp();
        Log::SetEcho(false);
        HostOptions options;
        options.Headless = true;
        host = Host::Create(options, nullptr);
        host->Attach(loop);
    }
    // Undoes SetUp in reverse, letting go of the host while the loop it is attached to still
    // exists and before the base tears down.
    void TearDown() override {
        host.reset();
        FreshProcess::TearDown();
    }

    // Canvases may overlap; the one with the higher sortOrder gets a press first.
    Canvas& MakeCanvas(int sortOrder = 0) {
        auto& canvas = GameObject::Create("Canvas").AddComponent<Canvas>();
        canvas.SortOrder = sortOrder;
        return canvas;
    }
    /// A button of `size` canvas units centred at `center` (canvas units from the top-left).
    Button& MakeButton(Canvas& canvas, const char* name, glm::vec2 center, glm::vec2 size) {
        GameObject& object = GameObject::Create(name, &canvas.GetTransform());
        object.AddComponent<RectTransform>().Place({0, 0}, size, center);
        object.AddComponent<Image>();
        auto& button = object.AddComponent<Button>();
        // The listener keeps the name pointer, not a copy of the text, so callers must pass a
        // string that lives as long as the button, such as a literal. It also holds the fixture
        // for access to clicks.
        button.AddListener([this, name] { clicks.push_back(name); });
        return button;
    }
    /// Window units; the canvas is scaled 0.5 on the default 540 x 960 window.
    void Press(glm::vec2 at) { Input::Inject({PointerEvent::Kind::Down, at}); }
    // Injecting only hands over the event. Several can be injected before one RunFrame, which is
    // how tests put a whole gesture between two frames.
    void Move(glm::vec2 at) { Input::Inject({PointerEvent::Kind::Move, at}); }
    void Release(glm::vec2 at) { Input::Inject({PointerEvent::Kind::Up, at}); }

    FrameLoop loop;
    std::unique_ptr<Host> host;
    std::vector<std::string> clicks;
};

TEST_F(UiTest, TheCanvasScalesWithTheShorterSideOfTheWindow) {
    Canvas& canvas = MakeCanvas();
    // The scale is the shorter window side over 1080: 540 / 1080 = 0.5. Dividing the window by it
    // gives the canvas size, 1080 x 1920.
    EXPECT_FLOAT_EQ(canvas.Scale(), 0.5f);
    EXPECT_EQ(canvas.Size(), glm::vec2(1080, 1920));
    // The first size is in window units and the second in pixels. The pixels are twice as dense
    // here, yet only the first decides the scale.
    Display::Set({1080, 1920}, {2160, 3840});
    EXPECT_FLOAT_EQ(canvas.Scale(), 1.0f) << "high-DPI pixels do not change window units";
    Display::Set({960, 540}, {960, 540});
    EXPECT_FLOAT_EQ(canvas.Scale(), 0.5f);
    EXPECT_EQ(canvas.Size(), glm::vec2(1920, 1080)) << "a landscape window gets a wide canvas";

    // A bottom-anchored button stays at the bottom after the window changes.
    Display::Set({540, 1200}, {540, 1200});
    Button& button = MakeButton(canvas, "Play", {0, 0}, {400, 100});
    // Replaces the placement from MakeButton with one anchored to the bottom centre. The window is
    // 1200 high at scale 0.5, so the 50 canvas units of lift are 25 window units and the lower
    // edge lands at 1175.
    button.GetComponent<RectTransform>()->Place({0.5f, 1}, {400, 100}, {0, -50}, {0.5f, 1});
    loop.RunFrame();
    auto rect = Ui::ScreenRect(button.GetGameObject());
    ASSERT_TRUE(rect.has_value());
    EXPECT_NEAR(rect->Max.y, 1200.0f - 25.0f, 0.01f);
    EXPECT_NEAR(rect->Center().x, 270.0f, 0.01f);
}

TEST_F(UiTest, APressAndReleaseOnTheSameButtonIsOneClick) {
    Canvas& canvas = MakeCanvas();
    MakeButton(canvas, "Play", {540, 1600}, {400, 200});
    MakeButton(canvas, "Skins", {540, 400}, {400, 200});
    // Button centres in window units are half their canvas values, so (540, 1600) becomes (270,
    // 800). Each button reaches 50 units up and down from its centre, which leaves y 500 free
    // between them.
    const glm::vec2 play(270, 800), skins(270, 200), empty(270, 500);

    Press(play);
    loop.RunFrame();
    EXPECT_TRUE(clicks.empty()) << "a click needs the release";
    EXPECT_TRUE(Ui::FindClickable("Play")->Widget->IsPressed());
    Release(play);
    loop.RunFrame();
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});

    // Press on one button, let go on the other (or on nothing): no click.
    for (glm::vec2 releaseAt : {skins, empty}) {
        clicks.clear();
        Press(play);
        Move(releaseAt);
        Release(releaseAt);
        loop.RunFrame();
        loop.RunFrame();
        EXPECT_TRUE(clicks.empty());
        EXPECT_FALSE(Ui::FindClickable("Play")->Widget->IsPressed());
    }
    // Press and release between two frames still clicks once.
    Press(skins);
    Release(skins);
    // One frame would be enough to look for a click; the further ones would reveal the same tap
    // being counted again.
    loop.RunFrame();
    loop.RunFrame();
    loop.RunFrame();
    EXPECT_EQ(clicks, std::vector<std::string>{"Skins"});
}

TEST_F(UiTest, ATapOnAButtonIsNotATapOnTheGame) {
    Canvas& canvas = MakeCanvas();
    MakeButton(canvas, "Play", {540, 1600}, {400, 200});
    GameObject& caption = GameObject::Create("Caption", &canvas.GetTransform());
    caption.AddComponent<RectTransform>().Place({0, 0}, {1000, 200}, {540, 200});
    caption.AddComponent<Label>().Text = "Tap to start";  // labels let taps through

    // Pointer state as game code would see it after one frame. Input reports the press even when
    // the UI has it, so the game must ask PointerOverUI as well.
    struct Seen {
        bool Down, Held, Up, OverUi;
    };
    std::vector<Seen> seen;
    auto frame = [&] {
        loop.RunFrame();
        seen.push_back({Input::PointerDown(), Input::PointerHeld(), Input::PointerUp(), Ui::PointerOverUI()});
    };

    // The press starts inside Play and is dragged to y 100, the middle of the caption, which
    // covers y 50 to 150 in window units. Since a label does not catch the pointer, a hit test at
    // the current position alone would report no UI there.
    Press({270, 800});
    frame();
    Move({270, 100});  // dragged off the button, over the label
    frame();
    Release({270, 100});
    frame();
    for (const auto& s : seen) {
        EXPECT_TRUE(s.OverUi) << "a press that began on a button belongs to the UI until it ends";
    }
    EXPECT_TRUE(seen[0].Down && seen[2].Up);

    seen.clear();
    // The same spot, but now the press begins there, so it belongs to the game. The clicks list is
    // still empty at the end because the earlier drag was released off its button.
    Press({270, 100});
    frame();
    Release({270, 100});
    frame();
    EXPECT_TRUE(seen[0].Down && !seen[0].OverUi) << "the label does not catch the pointer";
    EXPECT_TRUE(seen[1].Up && !seen[1].OverUi);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UiTest, HiddenDisabledAndCoveredButtonsDoNotClick) {
    Canvas& below = MakeCanvas(0);
    Canvas& above = MakeCanvas(5);
    Button& play = MakeButton(below, "Play", {540, 960}, {400, 200});
    Button& popup = MakeButton(above, "Popup", {540, 960}, {300, 100});
    // Popup spans x from 195 to 345 in window units and Play from 170 to 370, so x 180 hits Play
    // without touching Popup.
    const glm::vec2 centre(270, 480), playOnly(270 - 90, 480);
    // Press and release fall in separate frames, so the button goes through its pressed state
    // before it is let go.
    auto tap = [&](glm::vec2 at) {
        Press(at);
        loop.RunFrame();
        Release(at);
        loop.RunFrame();
    };

    tap(centre);
    tap(playOnly);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Popup", "Play"})) << "the higher canvas takes the press";

    clicks.clear();
    popup.GetGameObject().SetActive(false);
    tap(centre);
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});

    clicks.clear();
    // Popup is still hidden, so Play is the one under the pointer and the missing click can only
    // come from Interactable.
    play.Interactable = false;
    tap(centre);
    EXPECT_TRUE(clicks.empty());
    // Done by hand rather than with tap, because the question has to be asked while the pointer is
    // down.
    Press(centre);
    loop.RunFrame();
    EXPECT_TRUE(Ui::PointerOverUI()) << "a disabled button still shields the game";
    Release(centre);
    loop.RunFrame();

    // Play is made clickable again first, so the hidden canvas is the only reason left for the tap
    // to do nothing. FindClickable leaves hidden buttons out as well.
    play.Interactable = true;
    above.GetGameObject().SetActive(false);
    below.GetGameObject().SetActive(false);
    tap(centre);
    EXPECT_TRUE(clicks.empty()) << "a hidden canvas takes nothing";
    EXPECT_FALSE(Ui::FindClickable("Play").has_value());
}

TEST_F(UiTest, AClickHandlerMayDestroyItsOwnButton) {
    Canvas& canvas = MakeCanvas();
    Button& close = MakeButton(canvas, "Close", {540, 960}, {400, 200});
    Ref<GameObject> object(&close.GetGameObject());
    // Runs second of three, after the listener from MakeButton and before the one that adds
    // "after". Destroy waits for the end of the frame, so the button and its listener list survive
    // until the remaining handler has run. The Ref is captured by value and stays usable when the
    // object is gone.
    close.AddListener([object] { Destroy(*object); });
    close.AddListener([this] { clicks.push_back("after"); });
    Press({270, 480});
    loop.RunFrame();
    Release({270, 480});
    loop.RunFrame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"Close", "after"})) << "the handlers of that click all run";
    EXPECT_FALSE(object) << "gone at the end of the frame";
    // A tap where the button used to be must find nothing: the count stays at the two entries of
    // the first click.
    Press({270, 480});
    loop.RunFrame();
    Release({270, 480});
    loop.RunFrame();
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(UiTest, ATogglesClickFlipsItAndShowsItsState) {
    Canvas& canvas = MakeCanvas();
    GameObject& object = GameObject::Create("SoundToggle", &canvas.GetTransform());
    object.AddComponent<RectTransform>().Place({0, 0}, {200, 200}, {540, 960});
    object.AddComponent<Image>();
    GameObject& on = GameObject::Create("On", &object.GetTransform());
    GameObject& off = GameObject::Create("Off", &object.GetTransform());
    auto& toggle = object.AddComponent<Toggle>();
    toggle.OnGraphic = &on;
    toggle.OffGraphic = &off;
    std::vector<bool> heard;
    toggle.AddListener([&](bool isOn) { heard.push_back(isOn); });
    // The second argument turns off the notification: the graphics change, but listeners hear
    // nothing, which suits loading a saved setting.
    toggle.SetIsOn(true, false);
    EXPECT_TRUE(on.ActiveSelf());
    EXPECT_FALSE(off.ActiveSelf());
    EXPECT_TRUE(heard.empty());

    auto target = Ui::FindClickable("SoundToggle");
    // Stops the test if the toggle is not found, since the lines below dereference the result.
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(target->ScreenPosition, glm::vec2(270, 480));
    // The toggle begins on, so the first click reports false and the second true, leaving the On
    // graphic visible again.
    for (int i = 0; i < 2; ++i) {
        Press(target->ScreenPosition);
        loop.RunFrame();
        Release(target->ScreenPosition);
        loop.RunFrame();
    }
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    EXPECT_TRUE(on.ActiveSelf());
    // It is already on, so although notification is not turned off the listeners are not called.
    toggle.SetIsOn(true);
    EXPECT_EQ(heard.size(), 2u) << "no news when nothing changed";
}

TEST_F(UiTest, AGridPlacesCellsRowByRowCentred) {
    Canvas& canvas = MakeCanvas();
    GameObject& panel = GameObject::Create("Skins", &canvas.GetTransform());
    // The panel is 1000 x 1000 around (540, 960), so its top-left corner is at (40, 460). These
    // are the offsets in the expectations below, with 30 more in y for the padding.
    panel.AddComponent<RectTransform>().Place({0, 0}, {1000, 1000}, {540, 960});
    auto& grid = panel.AddComponent<GridLayoutGroup>();
    grid.CellSize = {200, 200};
    grid.Spacing = {50, 40};
    grid.Padding = {0, 30};
    std::vector<GameObject*> cells;
    for (int i = 0; i < 5; ++i) {
        GameObject& cell = GameObject::Create("Cell", &panel.GetTransform());
        cell.AddComponent<RectTransform>();
        cells.push_back(&cell);
    }
    loop.RunFrame();
    // Where each cell lands, in canvas units.
    auto rectOf = [&](GameObject* cell) {
        // ScreenRect answers in window units and may have no answer; a default rectangle then
        // stands in, so the comparison is made without dereferencing an empty optional. Dividing
        // by the scale gives canvas units: 32.5 / 0.5 = 65.
        UiRect screen = Ui::ScreenRect(*cell).value_or(UiRect{});
        return UiRect{screen.Min / canvas.Scale(), screen.Max / canvas.Scale()};
    };
    // Four cells fit in 1000 units: 4 * 200 + 3 * 50 = 950, centred with 25 either side.
    EXPECT_EQ(rectOf(cells[0]).Min, glm::vec2(40 + 25, 460 + 30));
    EXPECT_EQ(rectOf(cells[3]).Max.x, 40 + 975);
    // One cell leaves 1000 - 200 = 800 free, 400 on either side. The second row starts one cell
    // and one gap lower, 200 + 40 = 240.
    EXPECT_EQ(rectOf(cells[4]).Min, glm::vec2(40 + 400, 460 + 30 + 240))
        << "the lone cell of row two is centred";
    // With one cell hidden the four that remain fit in a single row, so the last one moves up from
    // row two. A frame runs before the positions are read again.
    cells[1]->SetActive(false);
    loop.RunFrame();
    EXPECT_EQ(rectOf(cells[4]).Min.y, 460 + 30) << "hidden cells leave no gap";
}

TEST_F(UiTest, ALongGridListPlacesEveryCellInTurn) {
    Canvas& canvas = MakeCanvas();
    GameObject& panel = GameObject::Create("Words", &canvas.GetTransform());
    panel.AddComponent<RectTransform>().Place({0, 0}, {200, 4000}, {540, 960});
    auto& grid = panel.AddComponent<GridLayoutGroup>();
    grid.CellSize = {200, 50};
    grid.Spacing = {0, 10};
    // A single column makes a row of one cell, so the distance from one row to the next is 50 + 10
    // = 60 canvas units.
    grid.Columns = 1;
    // More cells than a short list holds, one of them hidden: every shown one gets the next row.
    std::vector<GameObject*> cells;
    for (int i = 0; i < 45; ++i) {
        GameObject& cell = GameObject::Create("Cell", &panel.GetTransform());
        cell.AddComponent<RectTransform>();
        cells.push_back(&cell);
    }
    cells[3]->SetActive(false);
    loop.RunFrame();
    // There is no padding, so the first row starts at the panel's own top edge. Reading it from
    // the panel keeps the expectation independent of where the panel is placed.
    const float top = Ui::ScreenRect(panel).value_or(UiRect{}).Min.y / canvas.Scale();
    // row goes up only for cells that are checked, while i counts the hidden one too. Cell 2 is in
    // row 2, cell 3 is skipped, and cell 4 is expected in row 3, at top + 180.
    for (int i = 0, row = 0; i < 45; ++i) {
        if (i == 3) {
            continue;
        }
        const UiRect screen = Ui::ScreenRect(*cells[static_cast<size_t>(i)]).value_or(UiRect{});
        EXPECT_FLOAT_EQ(screen.Min.y / canvas.Scale(), top + 60.0f * static_cast<float>(row++))
            << "cell " << i;
    }
}

}  // namespace

}  // namespace engine
