#include "content/screen_templates.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/render/icon_sheet.h"
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/model/ui.h"
#include "game/screens/game_screen.h"
#include "game/screens/loading_screen.h"
#include "game/screens/menu_screen.h"
#include "game/screens/screen_effects.h"
#include "game/screens/settings_screen.h"
#include "game/screens/skin_screen.h"
#include "game/screens/switch_toggle.h"
#include "game/screens/win_screen.h"

// The screens' look. Layouts are in canvas units, where the window's shorter side measures 1080: a
// portrait phone is 1080 x 1920 and a landscape desktop window 1920 x 1080, so every centred panel
// stays within 1000 units of height and everything else hangs from the screen's edges.
//
//   Palette and small builders      the colours and the node, panel, label, icon and button makers
//   Menu, Settings, Game, Win, Skin each screen under the screen root
//   Loading screen                  the overlay that covers level loads

namespace content {

namespace {

using engine::GameObject;
using glm::vec2;
using glm::vec4;

// ---- Palette and small builders -----------------------------------------------------------------

const vec4 White{1.0f, 1.0f, 1.0f, 1.0f};
const vec4 Ink{0.16f, 0.2f, 0.38f, 1.0f};
const vec4 SoftInk{0.4f, 0.45f, 0.62f, 1.0f};
const vec4 Outline{0.1f, 0.14f, 0.36f, 1.0f};
const vec4 PanelColor{0.98f, 0.97f, 1.0f, 1.0f};
const vec4 RowColor{0.92f, 0.93f, 0.99f, 1.0f};
const vec4 Backdrop{0.06f, 0.08f, 0.22f, 0.55f};
const vec4 Green{0.3f, 0.8f, 0.38f, 1.0f};
const vec4 Blue{0.24f, 0.55f, 0.98f, 1.0f};
const vec4 Orange{1.0f, 0.62f, 0.18f, 1.0f};
const vec4 Purple{0.6f, 0.38f, 0.95f, 1.0f};
const vec4 Gold{1.0f, 0.8f, 0.2f, 1.0f};
const vec4 Grey{0.72f, 0.74f, 0.82f, 1.0f};

GameObject& Node(GameObject& parent, const std::string& name, bool active = true) {
    GameObject& go = GameObject::Create(name, &parent.GetTransform());
    go.SetActive(active);
    return go;
}

/// A node at one anchor point of its parent.
GameObject& Placed(GameObject& parent, const std::string& name, vec2 anchor, vec2 size,
                   vec2 position = vec2(0.0f), vec2 pivot = vec2(0.5f)) {
    GameObject& go = Node(parent, name);
    go.AddComponent<engine::RectTransform>().Place(anchor, size, position, pivot);
    return go;
}

GameObject& Stretched(GameObject& parent, const std::string& name, float left = 0.0f, float top = 0.0f,
                      float right = 0.0f, float bottom = 0.0f) {
    GameObject& go = Node(parent, name);
    go.AddComponent<engine::RectTransform>().Stretch(left, top, right, bottom);
    return go;
}

engine::Image& Fill(GameObject& go, vec4 color, float radius = 0.0f, bool shadow = false,
                    bool catches = true) {
    auto& image = go.AddComponent<engine::Image>();
    image.Color = color;
    image.CornerRadius = radius;
    image.Shadow = shadow;
    image.RaycastTarget = catches;
    return image;
}

engine::Label& Text(GameObject& go, const std::string& text, float size, vec4 color = White,
                    float outline = 0.0f) {
    auto& label = go.AddComponent<engine::Label>();
    label.Text = text;
    label.FontSize = size;
    label.Color = color;
    label.Outline = outline;
    label.OutlineColor = Outline;
    return label;
}

engine::Image& Icon(GameObject& parent, const std::string& name, const std::string& icon, vec2 anchor,
                    vec2 size, vec2 position = vec2(0.0f)) {
    GameObject& go = Placed(parent, name, anchor, size, position);
    auto& image = go.AddComponent<engine::Image>();
    image.Sprite = engine::IconSheet::Default().Get(icon);
    image.RaycastTarget = false;
    return image;
}

/// A screen under the screen root: the whole window less what a notch or the rounded corners cover.
GameObject& ScreenRoot(GameObject& root, const std::string& name) {
    GameObject& screen = Stretched(root, name);
    screen.AddComponent<game::SafeAreaFit>();
    return screen;
}

/// A full-screen dim layer that also keeps taps from reaching the level below; it reaches past the
/// safe area its screen keeps to, to the window's edges.
void AddBackdrop(GameObject& screen) {
    GameObject& backdrop = Stretched(screen, "Backdrop");
    backdrop.AddComponent<game::SafeAreaFit>().Bleed = true;
    Fill(backdrop, Backdrop);
}

/// A white rounded panel in the middle of the screen.
GameObject& CenterPanel(GameObject& screen, vec2 size) {
    GameObject& panel = Placed(screen, "Panel", vec2(0.5f), size);
    Fill(panel, PanelColor, 64.0f, true);
    panel.AddComponent<game::FitPanel>();
    return panel;
}

/// The ribbon across a panel's top edge with the panel's title.
void Ribbon(GameObject& panel, const std::string& title, vec4 color) {
    GameObject& ribbon = Placed(panel, "Ribbon", vec2(0.5f, 0.0f), vec2(620.0f, 140.0f), vec2(0.0f, 0.0f));
    Fill(ribbon, color, 70.0f, true, false);
    Text(Stretched(ribbon, "Title"), title, 80.0f, White, 0.3f);
}

struct ButtonLook {
    vec4 Color = Green;
    float FontSize = 72.0f;
    /// Icon at the left of the text, or alone when there is no text.
    std::string IconName;
};

/// A rounded button; its text sits on a child named "Label".
engine::Button& MakeButton(GameObject& go, const std::string& text, const ButtonLook& look) {
    const vec2 size = go.GetComponent<engine::RectTransform>()->SizeDelta;
    Fill(go, look.Color, std::min(size.x, size.y) * 0.5f, true);
    auto& button = go.AddComponent<engine::Button>();
    float textLeft = 0.0f;
    if (!look.IconName.empty()) {
        const float side = size.y * 0.62f;
        if (text.empty()) {
            Icon(go, "Icon", look.IconName, vec2(0.5f), vec2(side));
        } else {
            Icon(go, "Icon", look.IconName, vec2(0.0f, 0.5f), vec2(side), vec2(size.y * 0.55f, 0.0f));
            textLeft = size.y * 0.6f;
        }
    }
    if (!text.empty()) {
        Text(Stretched(go, "Label", textLeft, 0.0f, 0.0f, 0.0f), text, look.FontSize, White, 0.32f);
    }
    return button;
}

engine::Button& Button(GameObject& parent, const std::string& name, vec2 anchor, vec2 size, vec2 position,
                       const std::string& text, const ButtonLook& look) {
    return MakeButton(Placed(parent, name, anchor, size, position), text, look);
}

/// A round icon button with a caption under it.
engine::Button& RoundButton(GameObject& parent, const std::string& name, vec2 anchor, vec2 position,
                            const std::string& icon, const std::string& caption, vec4 color) {
    ButtonLook look;
    look.Color = color;
    look.IconName = icon;
    engine::Button& button = Button(parent, name, anchor, vec2(170.0f), position, "", look);
    GameObject& captionNode =
        Placed(button.GetGameObject(), "Caption", vec2(0.5f, 1.0f), vec2(260.0f, 60.0f), vec2(0.0f, 42.0f));
    Text(captionNode, caption, 46.0f, White, 0.4f);
    return button;
}

/// A switch track with its knob: on is green with the knob right, off grey with it left.
constexpr int SwitchWidth = 208, SwitchHeight = 112;
std::vector<uint8_t> SwitchPixels(bool on) {
    constexpr int W = SwitchWidth, H = SwitchHeight;
    const vec4 track = on ? Green : Grey;
    std::vector<uint8_t> px(static_cast<size_t>(W * H * 4));
    const float r = H * 0.5f;
    const vec2 knob(on ? W - r : r, r);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // Distance outside the pill (negative inside), for a smooth edge.
            const float cx = std::clamp(p.x, r, W - r);
            const float pill = glm::length(p - vec2(cx, r)) - r;
            const float knobDist = glm::length(p - knob) - (r - 10.0f);
            vec4 c = track;
            float alpha = std::clamp(0.5f - pill, 0.0f, 1.0f);
            const float k = std::clamp(0.5f - knobDist, 0.0f, 1.0f);
            c = c * (1.0f - k) + White * k;
            uint8_t* o = &px[static_cast<size_t>((y * W + x) * 4)];
            o[0] = static_cast<uint8_t>(c.r * 255.0f);
            o[1] = static_cast<uint8_t>(c.g * 255.0f);
            o[2] = static_cast<uint8_t>(c.b * 255.0f);
            o[3] = static_cast<uint8_t>(alpha * 255.0f);
        }
    }
    return px;
}

/// The switch's face, drawn the first time the settings screen shows it: a race never does.
std::shared_ptr<engine::Sprite> DrawSwitch(bool on) {
    return engine::Sprite::FromTexture(
        engine::Texture::Deferred(SwitchWidth, SwitchHeight, engine::TextureFormat::Rgba8,
                                  [on] { return SwitchPixels(on); }),
        on ? "switch_on" : "switch_off");
}

/// The switch in one position, drawn once and shared by every switch of the game.
const std::shared_ptr<engine::Sprite>& SwitchSprite(bool on) {
    static const std::shared_ptr<engine::Sprite> off = DrawSwitch(false), onSprite = DrawSwitch(true);
    return on ? onSprite : off;
}

/// A settings row: icon, caption and the switch at the right.
game::SwitchToggle& SwitchRow(GameObject& panel, const std::string& name, float y, const std::string& icon,
                              const std::string& caption, engine::Image** iconImage = nullptr) {
    GameObject& row = Placed(panel, name + "Row", vec2(0.5f, 0.0f), vec2(740.0f, 170.0f), vec2(0.0f, y));
    // The whole row catches the tap and flips its switch.
    Fill(row, RowColor, 50.0f, false, true);
    auto& rowClick = row.AddComponent<game::SwitchRow>();
    engine::Image& rowIcon = Icon(row, "Icon", icon, vec2(0.0f, 0.5f), vec2(110.0f), vec2(95.0f, 0.0f));
    if (iconImage != nullptr) {
        *iconImage = &rowIcon;
    }
    auto& label = Text(
        Placed(row, "Caption", vec2(0.0f, 0.5f), vec2(360.0f, 120.0f), vec2(170.0f, 0.0f), vec2(0.0f, 0.5f)),
        caption, 64.0f, Ink);
    label.Align = engine::TextAlign::Left;

    GameObject& toggleNode =
        Placed(row, name, vec2(1.0f, 0.5f), vec2(208.0f, 112.0f), vec2(-40.0f, 0.0f), vec2(1.0f, 0.5f));
    auto& icons = toggleNode.AddComponent<engine::Image>();
    icons.PreserveAspect = false;
    auto& toggle = toggleNode.AddComponent<game::SwitchToggle>();
    toggle.Active = SwitchSprite(true);
    toggle.Disabled = SwitchSprite(false);
    toggle.Icon = &icons;
    icons.Sprite = toggle.Disabled;
    rowClick.Toggle = &toggle;
    return toggle;
}

// ---- Menu ---------------------------------------------------------------------------------------

/// A start hint near the bottom: a pointing hand over a pulsing text.
GameObject& StartHint(GameObject& screen, const std::string& name, const std::string& text, bool active) {
    GameObject& hint =
        Placed(screen, name, vec2(0.5f, 1.0f), vec2(1000.0f, 330.0f), vec2(0.0f, -200.0f), vec2(0.5f, 1.0f));
    hint.SetActive(active);
    hint.AddComponent<game::Pulse>();
    // The ring the finger leaves, under the hand.
    GameObject& ring = Placed(hint, "TapRing", vec2(0.5f, 0.0f), vec2(170.0f), vec2(0.0f, 40.0f));
    engine::Image& ringImage = Fill(ring, vec4(1.0f, 1.0f, 1.0f, 0.0f), 85.0f, false, false);
    engine::Image& hand = Icon(hint, "Hand", "hand", vec2(0.5f, 0.0f), vec2(150.0f), vec2(0.0f, 75.0f));
    auto& invite = hint.AddComponent<game::TapInvite>();
    invite.Hand = &hand.GetTransform();
    invite.Ring = &ringImage;
    // On a wide window the hand points at the text from its left, clear of the runner above it.
    invite.WideHandPosition = vec2(-420.0f, 250.0f);
    auto& label = Text(Placed(hint, "Text", vec2(0.5f, 1.0f), vec2(1000.0f, 170.0f), vec2(0.0f, -85.0f)),
                       text, 82.0f, White, 0.45f);
    label.LineSpacing = 0.95f;
    return hint;
}

game::MenuScreen& BuildMenu(GameObject& root) {
    GameObject& screen = ScreenRoot(root, "MenuScreen");
    auto& menu = screen.AddComponent<game::MenuScreen>();

    // The title hangs from a share of the height: under the corner buttons on a phone, high on a desktop.
    GameObject& title = Placed(screen, "Title", vec2(0.5f, 0.22f), vec2(660.0f, 150.0f));
    title.AddComponent<game::Pulse>().Amount = 0.025f;
    auto& titleLabel = Text(title, "Spelldash", 132.0f, Gold, 0.5f);
    titleLabel.OutlineColor = {0.55f, 0.2f, 0.05f, 1.0f};
    Text(Placed(screen, "Tagline", vec2(0.5f, 0.22f), vec2(700.0f, 76.0f), vec2(0.0f, 115.0f)),
         "Make words. Win the race!", 48.0f, White, 0.4f);
    // The level's name under the money, clear of the title and of the runner in any window shape.
    GameObject& level =
        Placed(screen, "LevelLabel", vec2(0.0f), vec2(330.0f, 90.0f), vec2(40.0f, 190.0f), vec2(0.0f));
    Fill(level, vec4(0.08f, 0.12f, 0.3f, 0.6f), 45.0f, false, false);
    menu.LevelLabel = &Text(Stretched(level, "Text"), "Level 1", 56.0f, White, 0.35f);

    GameObject& money =
        Placed(screen, "Money", vec2(0.0f), vec2(330.0f, 110.0f), vec2(40.0f, 60.0f), vec2(0.0f));
    Fill(money, vec4(0.08f, 0.12f, 0.3f, 0.7f), 55.0f, false, false);
    auto& counter = money.AddComponent<game::MoneyCounter>();
    counter.Label = &Text(Stretched(money, "Amount", 20.0f, 0.0f, 20.0f, 0.0f), "", 64.0f);

    menu.SettingsButton = &RoundButton(screen, "SettingsButton", vec2(1.0f, 0.0f), vec2(-110.0f, 120.0f),
                                       "settings", "Settings", Blue);
    menu.SkinButton =
        &RoundButton(screen, "SkinButton", vec2(1.0f, 0.0f), vec2(-110.0f, 370.0f), "star", "Skins", Purple);

    menu.NormalStart = &StartHint(screen, "NormalStart", "Tap to start", true);
    menu.TutorialStart = &StartHint(screen, "TutorialStart", "Tap to start\nthe tutorial", false);

    ButtonLook devLook;
    devLook.Color = vec4(0.2f, 0.24f, 0.4f, 0.85f);
    devLook.FontSize = 46.0f;
    devLook.IconName = "keyboard";
    menu.ToggleInputState = &Button(screen, "ToggleInputState", vec2(0.5f, 1.0f), vec2(520.0f, 110.0f),
                                    vec2(0.0f, -100.0f), "InputCircle", devLook);
    return menu;
}

// ---- Settings -----------------------------------------------------------------------------------

game::SettingsScreen& BuildSettings(GameObject& root) {
    GameObject& screen = ScreenRoot(root, "SettingsScreen");
    screen.SetActive(false);
    auto& settings = screen.AddComponent<game::SettingsScreen>();
    AddBackdrop(screen);
    // Three rows 190 apart under the ribbon, the back button under them: the panel stays within the
    // 1000 units of height a landscape window has.
    GameObject& panel = CenterPanel(screen, vec2(860.0f, 960.0f));
    Ribbon(panel, "Settings", Blue);
    settings.InvertToggle = &SwitchRow(panel, "InvertToggle", 200.0f, "keyboard", "Keyboard");
    engine::Image* soundIcon = nullptr;
    settings.SoundsToggle = &SwitchRow(panel, "SoundsToggle", 390.0f, "sound_on", "Sound", &soundIcon);
    settings.SoundIcon = soundIcon;
    engine::Image* vibrationIcon = nullptr;
    settings.VibrationToggle =
        &SwitchRow(panel, "VibrationToggle", 580.0f, "vibrate", "Vibration", &vibrationIcon);
    // The drawn icon is white; the emoji beside it are coloured.
    vibrationIcon->Color = Blue;
    ButtonLook back;
    back.Color = Orange;
    settings.BackButton = &Button(panel, "BackButton", vec2(0.5f, 1.0f), vec2(460.0f, 150.0f),
                                  vec2(0.0f, -140.0f), "Back", back);
    return settings;
}

// ---- Game ---------------------------------------------------------------------------------------

game::GameScreen& BuildGame(GameObject& root) {
    GameObject& screen = ScreenRoot(root, "GameScreen");
    screen.SetActive(false);
    auto& game = screen.AddComponent<game::GameScreen>();

    GameObject& countdown = Placed(screen, "CountDownLabel", vec2(0.5f, 0.3f), vec2(900.0f, 420.0f));
    countdown.SetActive(false);
    auto& count = Text(countdown, "", 330.0f, Gold, 0.5f);
    count.OutlineColor = {0.55f, 0.2f, 0.05f, 1.0f};
    countdown.AddComponent<game::PopOnTextChange>().Label = &count;
    game.CountDownLabel = &count;

    // The hint sits on a soft plate so two lines stay readable over any scenery. It keeps to the sky
    // just under the top row (pause and the level's name): the door signs rise into view below it as
    // the runner comes up to them.
    GameObject& hint =
        Placed(screen, "TutorialText", vec2(0.5f, 0.0f), vec2(960.0f, 180.0f), vec2(0.0f, 270.0f));
    hint.SetActive(false);
    // A wide window has room beside the road: the plate goes to the top right, clear of the doors and
    // of the runner's name tag in the middle.
    auto& wide = hint.AddComponent<game::WidePlacement>();
    wide.WideAnchor = vec2(1.0f, 0.0f);
    wide.WidePivot = vec2(1.0f, 0.0f);
    wide.WidePosition = vec2(-40.0f, 40.0f);
    wide.WideSize = vec2(820.0f, 250.0f);
    Fill(hint, vec4(0.08f, 0.12f, 0.3f, 0.55f), 60.0f, false, false);
    auto& hintLabel = hint.AddComponent<engine::Label>();
    hintLabel.FontSize = 56.0f;
    hintLabel.Outline = 0.3f;
    hintLabel.OutlineColor = Outline;
    game.TutorialText = &hintLabel;

    // The top-left corner: pause, and the level's name beside it.
    ButtonLook pause;
    pause.Color = Blue;
    pause.IconName = "pause";
    game.PauseButton =
        &Button(screen, "PauseButton", vec2(0.0f), vec2(130.0f), vec2(100.0f, 100.0f), "", pause);
    GameObject& level =
        Placed(screen, "LevelLabel", vec2(0.0f), vec2(330.0f, 90.0f), vec2(185.0f, 100.0f), vec2(0.0f, 0.5f));
    auto& levelLabel = Text(level, "Level 1", 56.0f, White, 0.4f);
    levelLabel.Align = engine::TextAlign::Left;
    levelLabel.Wrap = false;
    game.LevelLabel = &levelLabel;

    // The words found in this race, newest first, in a narrow column at the left edge above the letters.
    GameObject& found = Placed(screen, "FoundWordsPanel", vec2(0.0f, 0.0f), vec2(230.0f, 560.0f),
                               vec2(24.0f, 470.0f), vec2(0.0f, 0.0f));
    found.SetActive(false);
    auto& grid = found.AddComponent<engine::GridLayoutGroup>();
    grid.CellSize = vec2(220.0f, 56.0f);
    grid.Spacing = vec2(0.0f, 8.0f);
    grid.Columns = 1;
    grid.CenterRows = false;
    game.FoundWordsPanel = &found;
    game.FoundWords = &found.GetTransform();

    // The held verdict on a repeated word, over the middle of the road, clear of the list.
    GameObject& verdict =
        Placed(screen, "VerdictLabel", vec2(0.5f, 0.0f), vec2(520.0f, 170.0f), vec2(100.0f, 560.0f));
    verdict.SetActive(false);
    auto& verdictLabel = Text(verdict, "", 64.0f, White, 0.45f);
    verdictLabel.LineSpacing = 0.95f;
    game.VerdictLabel = &verdictLabel;

    // One slot per letter of the door's word, under its picture.
    GameObject& slots =
        Placed(screen, "WordSlots", vec2(0.5f, 0.0f), vec2(900.0f, 100.0f), vec2(0.0f, 700.0f));
    slots.SetActive(false);
    auto& slotGrid = slots.AddComponent<engine::GridLayoutGroup>();
    slotGrid.CellSize = vec2(84.0f, 96.0f);
    slotGrid.Spacing = vec2(12.0f, 0.0f);
    slotGrid.CenterRows = true;
    game.WordSlots = &slots;

    // Shuffle sits at the bottom-right corner, outside the letter circle and the keyboard.
    ButtonLook shuffle;
    shuffle.Color = Purple;
    shuffle.IconName = "shuffle";
    game.ShuffleButton =
        &Button(screen, "ShuffleButton", vec2(1.0f, 1.0f), vec2(140.0f), vec2(-100.0f, -100.0f), "", shuffle);

    // The pause panel over everything else of the game screen.
    GameObject& paused = Stretched(screen, "PausePanel");
    paused.SetActive(false);
    AddBackdrop(paused);
    GameObject& panel = CenterPanel(paused, vec2(760.0f, 620.0f));
    Ribbon(panel, "Paused", Blue);
    ButtonLook resume;
    resume.Color = Green;
    resume.IconName = "play";
    game.ResumeButton = &Button(panel, "ResumeButton", vec2(0.5f, 0.0f), vec2(520.0f, 150.0f),
                                vec2(0.0f, 230.0f), "Resume", resume);
    ButtonLook menu;
    menu.Color = Orange;
    game.MenuButton = &Button(panel, "MenuButton", vec2(0.5f, 0.0f), vec2(520.0f, 150.0f), vec2(0.0f, 420.0f),
                              "Menu", menu);
    game.PausePanel = &paused;
    return game;
}

// ---- Win ----------------------------------------------------------------------------------------

game::WinScreen& BuildWin(GameObject& root) {
    GameObject& screen = ScreenRoot(root, "WinScreen");
    screen.SetActive(false);
    auto& win = screen.AddComponent<game::WinScreen>();
    AddBackdrop(screen);
    GameObject& panel = CenterPanel(screen, vec2(880.0f, 940.0f));
    Ribbon(panel, "Finish!", Orange);

    Icon(panel, "Trophy", "trophy", vec2(0.5f, 0.0f), vec2(150.0f), vec2(0.0f, 180.0f))
        .GetGameObject()
        .AddComponent<game::Pulse>()
        .Amount = 0.08f;
    win.PlaceNumber =
        &Text(Placed(panel, "PlaceNumber", vec2(0.5f, 0.0f), vec2(800.0f, 120.0f), vec2(0.0f, 318.0f)),
              "1st place", 110.0f, Ink);
    GameObject& awardPlate =
        Placed(panel, "AwardPlate", vec2(0.5f, 0.0f), vec2(640.0f, 120.0f), vec2(0.0f, 440.0f));
    Fill(awardPlate, RowColor, 60.0f, false, false);
    win.Award = &Text(Stretched(awardPlate, "Award"), "Award: 0<sprite=0>", 66.0f, Ink);
    win.AwardSplit =
        &Text(Placed(panel, "AwardSplit", vec2(0.5f, 0.0f), vec2(800.0f, 56.0f), vec2(0.0f, 530.0f)), "",
              44.0f, SoftInk);
    win.MoneyTotal =
        &Text(Placed(panel, "MoneyTotal", vec2(0.5f, 0.0f), vec2(800.0f, 50.0f), vec2(0.0f, 582.0f)), "",
              46.0f, Ink);
    // A word to the player over the buttons ("No video right now").
    GameObject& notice = Placed(panel, "Notice", vec2(0.5f, 0.0f), vec2(700.0f, 80.0f), vec2(0.0f, 120.0f));
    notice.SetActive(false);
    Fill(notice, vec4(0.08f, 0.12f, 0.3f, 0.85f), 40.0f, false, false);
    win.Notice = &Text(Stretched(notice, "Text"), "", 48.0f, White, 0.3f);
    win.NoticePlate = &notice;

    ButtonLook x3;
    x3.Color = Green;
    engine::Button& x3Button =
        Button(panel, "X3RewardButton", vec2(0.5f, 1.0f), vec2(640.0f, 160.0f), vec2(0.0f, -250.0f), "", x3);
    x3Button.GetGameObject().AddComponent<game::Pulse>().Amount = 0.05f;
    win.X3RewardButton = &x3Button;
    win.x3Award = &Text(Stretched(x3Button.GetGameObject(), "x3Award"), "<sprite name=video> 0<sprite=0>",
                        76.0f, White, 0.32f);
    Text(Placed(x3Button.GetGameObject(), "Badge", vec2(1.0f, 0.0f), vec2(150.0f, 90.0f), vec2(-20.0f, 0.0f)),
         "x3", 70.0f, Gold, 0.45f);

    ButtonLook next;
    next.Color = Blue;
    // The way on takes the offer's place when there is no offer, right under the award.
    win.NextLevelButton = &Button(panel, "NextLevelButton", vec2(0.5f, 1.0f), vec2(640.0f, 160.0f),
                                  vec2(0.0f, -250.0f), "Next level", next);
    // Declining is deliberately quiet: a text button under the offer.
    GameObject& noThanks =
        Placed(panel, "NoThanksButton", vec2(0.5f, 1.0f), vec2(460.0f, 110.0f), vec2(0.0f, -90.0f));
    noThanks.SetActive(false);
    Fill(noThanks, vec4(0.0f), 55.0f);
    win.NoThanksButton = &noThanks.AddComponent<engine::Button>();
    Text(Stretched(noThanks, "Label"), "No, thanks", 58.0f, SoftInk);
    return win;
}

// ---- Skins --------------------------------------------------------------------------------------

void BuildSkinButton(GameObject& root) {
    root.AddComponent<engine::RectTransform>().SizeDelta = vec2(160.0f);
    auto& skin = root.AddComponent<game::SkinButton>();
    Fill(root, RowColor, 40.0f, true);
    skin.Button = &root.AddComponent<engine::Button>();

    GameObject& unlocked = Stretched(root, "UnlockedRoot");
    auto& icon = unlocked.AddComponent<engine::Image>();
    icon.RaycastTarget = false;
    unlocked.GetComponent<engine::RectTransform>()->Stretch(14.0f, 14.0f, 14.0f, 14.0f);
    skin.UnlockedRoot = &unlocked;

    GameObject& locked = Stretched(root, "LockedRoot");
    locked.SetActive(false);
    Fill(locked, vec4(0.5f, 0.53f, 0.66f, 1.0f), 40.0f, false, false);
    auto& shade = Placed(locked, "Shade", vec2(0.5f), vec2(132.0f)).AddComponent<engine::Image>();
    shade.RaycastTarget = false;
    shade.Color = vec4(0.16f, 0.18f, 0.32f, 0.75f);
    Icon(locked, "Lock", "lock", vec2(0.5f), vec2(80.0f));
    skin.LockedRoot = &locked;
    // Both the owned face and the darkened locked face show the skin's picture.
    skin.Icon = {engine::Ref<engine::Image>(&icon), engine::Ref<engine::Image>(&shade)};

    GameObject& selected =
        Placed(root, "Selected", vec2(1.0f, 0.0f), vec2(64.0f), vec2(-14.0f, 14.0f), vec2(0.5f));
    selected.SetActive(false);
    Fill(selected, Green, 37.0f, false, false);
    Icon(selected, "Check", "check", vec2(0.5f), vec2(48.0f));
    skin.Selected = &selected;

    skin.PunchParameters.Value = 0.25f;
    skin.PunchParameters.Duration = 0.18f;
}

game::SkinScreen& BuildSkins(GameObject& root) {
    GameObject& screen = ScreenRoot(root, "SkinScreen");
    screen.SetActive(false);
    auto& skins = screen.AddComponent<game::SkinScreen>();
    AddBackdrop(screen);
    // Short enough that the ribbon above it stays on a landscape screen.
    GameObject& panel = CenterPanel(screen, vec2(960.0f, 940.0f));
    Ribbon(panel, "Skins", Purple);

    ButtonLook back;
    back.Color = Orange;
    back.FontSize = 56.0f;
    skins.BackButton = &Button(panel, "BackButton", vec2(0.0f, 1.0f), vec2(250.0f, 130.0f),
                               vec2(175.0f, -95.0f), "Back", back);

    GameObject& money =
        Placed(panel, "Money", vec2(0.5f, 0.0f), vec2(420.0f, 100.0f), vec2(0.0f, 140.0f), vec2(0.5f, 0.0f));
    Fill(money, RowColor, 50.0f, false, false);
    skins.Amount = &Text(Stretched(money, "Amount"), "<sprite=0>0", 62.0f, Ink);

    GameObject& grid =
        Placed(panel, "Root", vec2(0.5f, 0.0f), vec2(880.0f, 520.0f), vec2(0.0f, 248.0f), vec2(0.5f, 0.0f));
    auto& layout = grid.AddComponent<engine::GridLayoutGroup>();
    // Five to a row keeps three rows of skins inside the panel.
    layout.CellSize = vec2(160.0f);
    layout.Spacing = vec2(20.0f, 20.0f);
    layout.Columns = 5;
    skins.Root = &grid.GetTransform();
    skins.SkinButtonTemplate = engine::Templates::Find("SkinButton");

    ButtonLook unlock;
    unlock.Color = Green;
    unlock.FontSize = 64.0f;
    engine::Button& unlockButton = Button(panel, "UnlockButton", vec2(1.0f, 1.0f), vec2(560.0f, 150.0f),
                                          vec2(-320.0f, -95.0f), "", unlock);
    auto& caption = Text(Placed(unlockButton.GetGameObject(), "Label", vec2(0.0f, 0.5f), vec2(300.0f, 150.0f),
                                vec2(50.0f, 0.0f), vec2(0.0f, 0.5f)),
                         "Unlock", 64.0f, White, 0.32f);
    caption.Align = engine::TextAlign::Left;
    GameObject& pricePlate = Placed(unlockButton.GetGameObject(), "PricePlate", vec2(1.0f, 0.5f),
                                    vec2(250.0f, 100.0f), vec2(-25.0f, 0.0f), vec2(1.0f, 0.5f));
    Fill(pricePlate, vec4(0.0f, 0.0f, 0.0f, 0.18f), 50.0f, false, false);
    skins.Price = &Text(Stretched(pricePlate, "Price"), "<sprite=0>0", 58.0f, White, 0.32f);
    skins.UnlockButton = &unlockButton;
    GameObject& notice = Placed(panel, "Notice", vec2(0.5f, 1.0f), vec2(700.0f, 80.0f), vec2(0.0f, -215.0f));
    notice.SetActive(false);
    Fill(notice, vec4(0.08f, 0.12f, 0.3f, 0.85f), 40.0f, false, false);
    skins.Notice = &Text(Stretched(notice, "Text"), "", 48.0f, White, 0.3f);
    skins.NoticePlate = &notice;
    return skins;
}

// ---- Fake loading -------------------------------------------------------------------------------

game::FakeLoadingScreen& BuildFakeLoading(GameObject& root) {
    GameObject& screen = ScreenRoot(root, "FakeLoadingScreen");
    screen.SetActive(false);
    auto& fake = screen.AddComponent<game::FakeLoadingScreen>();
    GameObject& plate = Placed(screen, "Plate", vec2(0.5f, 0.0f), vec2(900.0f, 210.0f), vec2(0.0f, 300.0f));
    Fill(plate, vec4(0.08f, 0.12f, 0.3f, 0.75f), 60.0f, true, false);
    Text(Placed(plate, "Label", vec2(0.5f, 0.0f), vec2(860.0f, 110.0f), vec2(0.0f, 75.0f)),
         "Opponents are joining", 70.0f, White, 0.3f);
    GameObject& dots = Placed(plate, "Dots", vec2(0.5f, 1.0f), vec2(200.0f, 50.0f), vec2(0.0f, -45.0f));
    dots.AddComponent<game::LoadingDots>();
    for (int i = 0; i < 3; ++i) {
        Fill(Placed(dots, "Dot", vec2(0.5f), vec2(34.0f), vec2(-60.0f + 60.0f * static_cast<float>(i), 0.0f)),
             Gold, 17.0f, false, false);
    }
    return fake;
}

}  // namespace

void BuildUi(GameObject& root) {
    root.AddComponent<engine::Canvas>().SortOrder = 10;
    auto& ui = root.AddComponent<game::UI>();
    ui.AudioSource = &root.AddComponent<engine::AudioSource>();
    // The menu's starting tap goes to the level; only the side screens and panels catch the pointer.
    ui.MenuScreen = &BuildMenu(root);
    ui.GameScreen = &BuildGame(root);
    ui.FakeLoadingScreen = &BuildFakeLoading(root);
    ui.WinScreen = &BuildWin(root);
    ui.SettingsScreen = &BuildSettings(root);
    ui.SkinScreen = &BuildSkins(root);

    GameObject& banner = Node(root, "BannerBack", false);
    auto& rect = banner.AddComponent<engine::RectTransform>();
    rect.AnchorMin = vec2(0.0f, 1.0f);
    rect.AnchorMax = vec2(1.0f, 1.0f);
    rect.Pivot = vec2(0.5f, 1.0f);
    rect.SizeDelta = vec2(0.0f, 0.0f);
    Fill(banner, vec4(0.1f, 0.12f, 0.24f, 1.0f));
    ui.BannerBack = &banner.GetTransform();
}

void BuildLoadingScreen(GameObject& root) {
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.SortOrder = 100;
    // The background below fills the window with an opaque colour: nothing under the overlay is drawn.
    canvas.Opaque = true;
    root.AddComponent<game::LoadingScreen>();
    GameObject& back = Stretched(root, "Background");
    Fill(back, vec4(0.25f, 0.5f, 0.98f, 1.0f));
    // Two big soft circles keep the plain colour from looking empty.
    Fill(Placed(back, "GlowTop", vec2(1.0f, 0.0f), vec2(900.0f), vec2(-80.0f, 120.0f)),
         vec4(0.45f, 0.7f, 1.0f, 0.55f), 450.0f, false, false);
    Fill(Placed(back, "GlowBottom", vec2(0.0f, 1.0f), vec2(1100.0f), vec2(60.0f, -40.0f)),
         vec4(0.62f, 0.45f, 1.0f, 0.4f), 550.0f, false, false);
    GameObject& title = Placed(root, "Title", vec2(0.5f), vec2(960.0f, 240.0f), vec2(0.0f, -120.0f));
    auto& titleLabel = Text(title, "Spelldash", 170.0f, Gold, 0.5f);
    titleLabel.OutlineColor = {0.55f, 0.2f, 0.05f, 1.0f};
    Text(Placed(root, "Label", vec2(0.5f), vec2(800.0f, 100.0f), vec2(0.0f, 70.0f)), "Loading", 70.0f, White,
         0.3f);
    GameObject& dots = Placed(root, "Dots", vec2(0.5f), vec2(200.0f, 60.0f), vec2(0.0f, 170.0f));
    dots.AddComponent<game::LoadingDots>();
    for (int i = 0; i < 3; ++i) {
        Fill(Placed(dots, "Dot", vec2(0.5f), vec2(40.0f), vec2(-65.0f + 65.0f * static_cast<float>(i), 0.0f)),
             White, 20.0f, false, false);
    }
}

void BuildSkinButtonTemplate(GameObject& root) {
    BuildSkinButton(root);
}

}  // namespace content
