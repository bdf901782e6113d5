/*
 * Loads registered scenes by name and checks what is torn down, what is kept and what is built.
 * LoadScene just records the request; the next frame finishes its Updates, destroys the old
 * objects and then runs the scene's builder. The tests follow this with Refs, which tell whether
 * an object outlived the load, and with the calls recorded by probes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/engine/scene/scene_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

using SceneLoad = SceneTest;

TEST_F(SceneLoad, ReplacesTheSceneAtTheEndOfTheFrameAndKeepsSurvivors) {
    // Registering stores the builder without running it; it runs once for each completed load.
    SceneManager::RegisterScene("Level", [](Scene&) {
        GameObject& host = GameObject::Create("host");
        host.AddComponent<Probe>("new").Value = 7;  // set before Awake: the load waits for it
    });
    GameObject& old = GameObject::Create("old");
    old.AddComponent<Probe>("old");
    GameObject& keeper = GameObject::Create("keeper");
    GameObject& keeperChild = GameObject::Create("keeperChild", &keeper.GetTransform());
    keeperChild.AddComponent<Probe>("keep");
    keeperChild.DontDestroyOnLoad();  // marks the whole tree through its root
    Ref<GameObject> oldRef(old), keeperRef(keeper);
    loop.RunFrame();
    TakeCalls();

    SceneManager::LoadScene("Level");
    EXPECT_TRUE(oldRef.Alive()) << "the load completes at the end of the frame";
    loop.RunFrame();
    // One frame holds the whole change: last Updates, the old scene's teardown, then Awake and
    // OnEnable of the new one. Its Start falls into the next frame.
    EXPECT_THAT(TakeCalls(), ElementsAre("old:Update", "keep:Update", "old:OnDisable", "old:OnDestroy",
                                         "new:Awake", "new:OnEnable"));
    EXPECT_FALSE(oldRef.Alive());
    ASSERT_TRUE(keeperRef.Alive());
    EXPECT_EQ(&keeper.GetScene(), &SceneManager::SurvivorScene());
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "Level");
    auto roots = SceneManager::ActiveScene().RootObjects();
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->GetComponent<Probe>()->Value, 7);

    loop.RunFrame();
    EXPECT_THAT(TakeCalls(), ElementsAre("new:Start", "keep:Update", "new:Update"))
        << "every Start of the frame comes before the Updates";
}

TEST_F(SceneLoad, AnUnknownSceneIsALoggedErrorAndChangesNothing) {
    GameObject& object = GameObject::Create("object");
    Ref<GameObject> ref(object);
    SceneManager::LoadScene("Nowhere");
    loop.RunFrame();
    EXPECT_TRUE(ref.Alive());
    EXPECT_TRUE(Log::Contains("no scene named 'Nowhere'", LogLevel::Error));
    // The failed request must be cleared as well, or it would be tried again in later frames.
    EXPECT_TRUE(SceneManager::PendingLoad().empty());
}

TEST_F(SceneLoad, ReloadingTheSameSceneBuildsItAfresh) {
    int builds = 0;
    SceneManager::RegisterScene("Level", [&builds](Scene&) {
        ++builds;
        GameObject::Create("host");
    });
    SceneManager::LoadScene("Level");
    loop.RunFrame();
    // Refers to the host of the first build, so its death proves the second load replaced the
    // object instead of keeping it.
    Ref<GameObject> first(SceneManager::ActiveScene().RootObjects().at(0));
    SceneManager::LoadScene("Level");
    loop.RunFrame();
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(first.Alive());
    EXPECT_EQ(SceneManager::ObjectCount(), 1u);
}

}  // namespace
}  // namespace engine::testing
