/*
 * Tests how a gem reacts to being touched, through the physics step and by direct calls to Touch.
 * A player's touch produces a TakeGem event that TakeGemSystem turns into an award, a bot's touch
 * removes the gem without one, and objects without a character change nothing. Gems are held by
 * Ref, which tests false once the gem is really destroyed.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "game/race/character_view.h"
#include "game/race/gems.h"
#include "race_fixture.h"

using namespace game;

namespace {

class GemTouch : public game::testing::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        // The builder adds nothing, so the effect leaves no component that could affect the
        // checks.
        configuration->CollectGemEffect = &engine::Templates::Register("Burst", [](engine::GameObject&) {});
        systems.Add<TakeGemSystem>();
        Init();
    }
    engine::Ref<Gem> MakeGem(glm::vec3 at) {
        engine::GameObject& object = engine::GameObject::Create("Gem");
        object.GetTransform().SetPosition(at);
        auto& trigger = object.AddComponent<engine::SphereCollider>();
        trigger.IsTrigger = true;
        trigger.Radius = 0.5f;
        return &object.AddComponent<Gem>();
    }
    /// A runner's character with its volume on a child object (as a skin's body part would be).
    engine::GameObject& Character(bool player, glm::vec3 at) {
        // Returns the child with the collider, not the root that holds the view. Touch therefore
        // has to search upwards from the object it is given to find the character.
        engine::GameObject& object = engine::GameObject::Create(player ? "Player" : "Bot");
        object.GetTransform().SetPosition(at);
        auto& view = object.AddComponent<CharacterView>();
        engine::ecs::Entity e = world.NewEntity();
        e.Get<CharacterRef>().value = &view;
        if (player) {
            e.Get<Player>();
        }
        view.Entity = e;
        engine::GameObject& body = engine::GameObject::Create("Body", &object.GetTransform());
        body.AddComponent<engine::SphereCollider>().Radius = 0.4f;
        return body;
    }
    int Takes() { return engine::ecs::Filter<engine::ecs::Inc<TakeGem>>(world).Count(); }
};

TEST_F(GemTouch, ThePlayerRunningThroughAGemCollectsItInTheSameFrame) {
    engine::Ref<Gem> gem = MakeGem({0.0f, 0.0f, 5.0f});
    engine::GameObject& body = Character(true, {0.0f, 0.0f, 0.0f});
    Frame();
    EXPECT_EQ(gameData->Award, 0);
    // Moves the root, and the body with it. The centres are now 0.2 apart, less than the radii 0.5
    // + 0.4; in the first frame they were 5 apart.
    body.GetTransform().Parent()->SetPosition({0.0f, 0.0f, 4.8f});
    // The physics step runs before the pipeline: the event is made and collected in one frame.
    Frame();
    EXPECT_EQ(gameData->Award, configuration->AwardPerGem);
    EXPECT_EQ(Takes(), 0);
    loop.RunFrame();
    EXPECT_FALSE(gem);
}

TEST_F(GemTouch, ABotKnocksTheGemAwayForEveryoneAndSceneryLeavesItAlone) {
    engine::Ref<Gem> gem = MakeGem({0.0f, 0.0f, 0.0f});
    engine::GameObject& scenery = engine::GameObject::Create("Rock");
    gem->Touch(scenery);
    EXPECT_FALSE(gem->GetGameObject().IsPendingDestroy());
    EXPECT_EQ(Takes(), 0);

    // The bot stands 10 units away, so physics cannot report a contact and only this direct call
    // counts.
    gem->Touch(Character(false, {10.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(gem->GetGameObject().IsPendingDestroy());
    EXPECT_EQ(Takes(), 0);
    // Destruction is deferred: the gem is merely marked until a frame has run.
    Frame();
    EXPECT_FALSE(gem);
    EXPECT_EQ(gameData->Award, 0);
}

}  // namespace
