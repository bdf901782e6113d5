// Every screen laid out at the window shapes players have (small, ordinary and tall phones, a desktop
// window): what shows lies inside the window, and no two things meant to be read or tapped lie over
// each other.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/render/display.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets.h"
#include "game/screens/game_screen.h"
#include "game/screens/menu_screen.h"
#include "game/screens/settings_screen.h"
#include "game/screens/skin_screen.h"
#include "game/screens/win_screen.h"
#include "screens_fixture.h"

using namespace game;
using game::testing::ScreensTest;

namespace {

struct Placed {
    std::string Name;
    const engine::GameObject* Object;
    engine::UiRect Rect;
};

bool IsBelow(const engine::GameObject& object, const engine::GameObject& ancestor) {
    for (const engine::Transform* t = object.GetTransform().Parent(); t != nullptr; t = t->Parent()) {
        if (&t->GetGameObject() == &ancestor) {
            return true;
        }
    }
    return false;
}

/// The shown things a player reads or taps under `root`: clickables as a whole, and labels with text
/// outside any clickable.
void Collect(const engine::GameObject& root, std::vector<Placed>& out) {
    for (engine::Transform* child : root.GetTransform().Children()) {
        const engine::GameObject& go = child->GetGameObject();
        if (!go.ActiveInHierarchy()) {
            continue;
        }
        const auto rect = engine::Ui::ScreenRect(go);
        if (go.GetComponent<engine::Clickable>() != nullptr && go.GetComponent<engine::Image>() != nullptr) {
            if (rect) {
                out.push_back({go.Name, &go, *rect});
            }
            continue;
        }
        if (const auto* label = go.GetComponent<engine::Label>();
            label != nullptr && !label->Text.empty() && rect) {
            out.push_back({go.Name, &go, *rect});
        }
        Collect(go, out);
    }
}

bool Overlap(const engine::UiRect& a, const engine::UiRect& b) {
    // A pixel of touching edges is not an overlap.
    constexpr float Slack = 1.0f;
    return a.Min.x + Slack < b.Max.x && b.Min.x + Slack < a.Max.x && a.Min.y + Slack < b.Max.y &&
           b.Min.y + Slack < a.Max.y;
}

}  // namespace

class LayoutTest : public ScreensTest, public ::testing::WithParamInterface<glm::ivec2> {
protected:
    void Check(const std::string& screenName, const engine::GameObject& screen) {
        const glm::ivec2 window = GetParam();
        Frames(2);
        std::vector<Placed> shown;
        Collect(screen, shown);
        ASSERT_FALSE(shown.empty()) << screenName;
        // Inside the window, and clear of what a notch or rounded corners cover.
        const engine::SafeAreaInsets notch = engine::Display::SafeArea();
        const engine::UiRect inside{{notch.Left, notch.Top},
                                    glm::vec2(window) - glm::vec2(notch.Right, notch.Bottom)};
        for (const Placed& p : shown) {
            EXPECT_TRUE(p.Rect.Min.x >= inside.Min.x - 0.5f && p.Rect.Min.y >= inside.Min.y - 0.5f &&
                        p.Rect.Max.x <= inside.Max.x + 0.5f && p.Rect.Max.y <= inside.Max.y + 0.5f)
                << fmt::format("{} at {}x{}: {} leaves the safe window ({},{})-({},{})", screenName, window.x,
                               window.y, p.Name, p.Rect.Min.x, p.Rect.Min.y, p.Rect.Max.x, p.Rect.Max.y);
        }
        for (size_t i = 0; i < shown.size(); ++i) {
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const Placed& a = shown[i];
                const Placed& b = shown[j];
                if (IsBelow(*a.Object, *b.Object) || IsBelow(*b.Object, *a.Object)) {
                    continue;
                }
                EXPECT_FALSE(Overlap(a.Rect, b.Rect)) << fmt::format(
                    "{} at {}x{}: {} and {} overlap", screenName, window.x, window.y, a.Name, b.Name);
            }
        }
    }

    /// Shows each screen in turn, as a player reaches it, and checks it.
    void CheckEveryScreen() {
        ui->MenuScreen->Show(true);
        ui->MenuScreen->ShowTutorial(false);
        Check("Menu", ui->MenuScreen->GetGameObject());
        ui->MenuScreen->Show(false);

        ui->SettingsScreen->Show(true);
        Check("Settings", ui->SettingsScreen->GetGameObject());
        ui->SettingsScreen->Show(false);

        ui->SkinScreen->Show(true);
        Check("Skins", ui->SkinScreen->GetGameObject());
        ui->SkinScreen->Show(false);

        GameScreen& race = *ui->GameScreen;
        race.Show(true);
        for (const char* word : {"sun", "net", "tone", "notes", "stone", "ten"}) {
            race.AddFoundWord(word);
        }
        race.ShowVerdict("Duplicate:\nsun", glm::vec4(1.0f));
        Check("Game", race.GetGameObject());
        race.SetPaused(true);
        Check("Pause", *race.PausePanel);
        race.SetPaused(false);
        race.Show(false);

        // The finish shows either the x3 offer or the way on, never both.
        ui->WinScreen->X3RewardButton->GetGameObject().SetActive(false);
        ui->WinScreen->Show(true);
        ui->WinScreen->ShowAwardSplit(50, 35, 1234);
        Seconds(1.5f);
        Check("Win", ui->WinScreen->GetGameObject());
    }
};

TEST_P(LayoutTest, EveryScreenFitsTheWindowWithNothingOverAnotherThing) {
    const glm::ivec2 window = GetParam();
    engine::Display::Set(window, window);
    Frames(1);

    CheckEveryScreen();
}

TEST_P(LayoutTest, EveryScreenKeepsClearOfAPhonesNotchAndGestureBar) {
    const glm::ivec2 window = GetParam();
    engine::Display::Set(window, window);
    // A notch 40 units deep at the top (and, for a phone turned on its side, at the left) and a
    // gesture bar at the bottom.
    const bool landscape = window.x > window.y;
    engine::Display::SetSafeArea({40.0f, 0.0f, 24.0f, landscape ? 40.0f : 0.0f});
    Frames(1);

    CheckEveryScreen();
}

INSTANTIATE_TEST_SUITE_P(, LayoutTest,
                         ::testing::Values(glm::ivec2(540, 960), glm::ivec2(720, 1280),
                                           glm::ivec2(1080, 2400), glm::ivec2(1280, 720)),
                         [](const auto& info) { return fmt::format("{}x{}", info.param.x, info.param.y); });
