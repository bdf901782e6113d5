/*
 * Builds every character of the shipped configuration and puts it through what a race and the skin
 * screen ask of it. For each skin the test makes an instance, runs, drops and wins with its view,
 * then looks at the log, the bones, the road material and the icon. The colors are collected
 * across the whole loop and compared at the end, because uniqueness concerns all skins together.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/game_content.h"
#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "engine/settings/settings.h"
#include "game/model/configuration.h"
#include "game/race/character_view.h"
#include "game/services/service_startup.h"
#include "tests/fresh_process.h"

using namespace game;

namespace {
// Searches depth first through all levels below the root. The root's own name is not tested, so a
// skin that is itself called "Body" would not count as having that bone.
bool HasDescendant(const engine::Transform& root, const std::string& name) {
    for (engine::Transform* child : root.Children()) {
        if (child->GetGameObject().Name == name || HasDescendant(*child, name)) {
            return true;
        }
    }
    return false;
}

using CharacterSkins = FreshProcess;
}  // namespace

// Every skin of the shipped configuration is a complete runner: the pieces spawning and the state
// machine reach for, an animator that knows its run switch and the win and drop triggers, a road
// color of its own, an icon for the skin screen.
TEST_F(CharacterSkins, EveryShippedSkinIsACompleteRunnerWithItsOwnColor) {
    engine::Settings::OpenInMemory();
    std::string error;
    auto configuration = content::StartGame(SPELLDASH_SOURCE_DIR "/assets", error);
    ASSERT_TRUE(configuration) << error;
    ASSERT_GE(configuration->Characters.size(), 10u);

    std::set<std::string> colors;
    for (size_t i = 0; i < configuration->Characters.size(); ++i) {
        SCOPED_TRACE(configuration->Characters[i]->Name);
        // The capture is emptied for each skin, so a warning found further down belongs to the
        // skin named in the trace.
        engine::Log::ClearCapture();
        engine::GameObject& object = engine::Instantiate(*configuration->Characters[i]);
        auto* view = object.GetComponent<CharacterView>();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->Animator);
        ASSERT_TRUE(view->BoosterEffect);
        EXPECT_FALSE(view->BoosterEffect->ActiveSelf());
        view->SetRun(true);
        EXPECT_TRUE(view->Animator->GetBool(view->RunBool));
        view->SpawnAnimation();
        EXPECT_FLOAT_EQ(object.GetTransform().LocalPosition.y, 2.0f) << "lifted for the drop";
        view->PlayWin();
        // The win trigger only takes effect when the animator is advanced, so some time must pass
        // before the state is read.
        view->Animator->Advance(0.1f);
        EXPECT_EQ(view->Animator->CurrentStateName(), "Win");
        // An empty search text matches every line, so this asserts that there was no warning at
        // all for this skin.
        EXPECT_FALSE(engine::Log::Contains("", engine::LogLevel::Warning)) << "every parameter exists";
        for (const char* bone : {"Body", "Head", "LeftArm", "RightArm", "LeftLeg", "RightLeg"}) {
            EXPECT_TRUE(HasDescendant(object.GetTransform(), bone)) << bone;
        }

        ASSERT_TRUE(view->RoadMaterial);
        const glm::vec4 c = view->RoadMaterial->Color;
        // Each channel is cut to steps of 1/20 before comparing: 0.52 gives 10.4 and 0.54 gives
        // 10.8, both stored as 10. Colors that differ by so little therefore usually count as the
        // same, and the skins must be visibly apart.
        colors.insert(std::to_string(int(c.r * 20)) + "," + std::to_string(int(c.g * 20)) + "," +
                      std::to_string(int(c.b * 20)));
        const std::shared_ptr<engine::Sprite> icon = view->Icon();
        ASSERT_TRUE(icon && icon->Texture);
        // Compares pointers, not pictures: a second call must return the same sprite object.
        EXPECT_EQ(view->Icon(), icon) << "drawn once, then kept";
        int opaque = 0;
        const auto& pixels = icon->Texture->Pixels;
        // Pixels holds four bytes for each pixel with alpha last, so starting at 3 and stepping by
        // 4 visits the alpha values alone.
        for (size_t p = 3; p < pixels.size(); p += 4) {
            opaque += pixels[p] > 200;
        }
        // More than a fifth of the pixels must be nearly opaque. An icon of 64 by 64 has 16384
        // bytes, so 4096 pixels, and needs at least 820 such pixels.
        EXPECT_GT(opaque, int(pixels.size() / 4 / 5)) << "the icon shows a figure";
    }
    // A set drops duplicates, so two skins with the same rounded color make it smaller than the
    // list.
    EXPECT_EQ(colors.size(), configuration->Characters.size()) << "no two skins share a road color";
}
