/*
 * Checks a pool that keeps one list of idle copies for each template. Spawning takes the copy that
 * has been idle longest or makes a new one, and switching a copy off is what returns it to the
 * list, with no call to the pool. Clearing the cache or destroying a copy must cut that link.
 */
#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/model/object_pool.h"
#include "tests/fresh_process.h"

using namespace game;

namespace {

// Records, for each OnEnable, where its object stood: a copy must be switched on before it is moved.
struct EnablePosition : engine::Behaviour {
    // Starts at a value no test spawns at, so a copy that was never enabled cannot pass for one
    // enabled at the origin.
    glm::vec3 AtEnable{-1.0f};
    void OnEnable() override { AtEnable = GetTransform().Position(); }
};

class Pool : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        _effect = &engine::Templates::Register(
            "Effect", [](engine::GameObject& root) { root.AddComponent<EnablePosition>(); });
    }
    engine::GameObject& Spawn(glm::vec3 at = {}) {
        return ObjectPool::SpawnCached(*_effect, at, glm::quat(1, 0, 0, 0));
    }
    // Reads through the pointer stored for the template, so a Spawn must come first, also after
    // the cache has been cleared.
    size_t Idle() { return ObjectPool::Cached()[_effect]->size(); }

    engine::Template* _effect = nullptr;
};

}  // namespace

TEST_F(Pool, HandsBackSwitchedOffCopiesInTheOrderTheyWentIdle) {
    engine::GameObject& a = Spawn();
    EXPECT_EQ(Idle(), 0u) << "a new copy is not in the list";
    engine::GameObject& b = Spawn();
    EXPECT_NE(&a, &b) << "a copy still on is not handed out again";
    a.SetActive(false);
    b.SetActive(false);
    EXPECT_EQ(Idle(), 2u);

    engine::GameObject& first = Spawn({1, 2, 3});
    engine::GameObject& second = Spawn({4, 5, 6});
    EXPECT_EQ(&first, &a);
    EXPECT_EQ(&second, &b);
    EXPECT_TRUE(first.ActiveSelf());
    EXPECT_EQ(first.GetTransform().Position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(first.GetTransform().Parent(), nullptr);
    // Switched on where it went idle, moved afterwards.
    EXPECT_EQ(first.GetComponent<EnablePosition>()->AtEnable, glm::vec3(0.0f));
    EXPECT_EQ(Idle(), 0u);
    engine::GameObject& third = Spawn();
    EXPECT_NE(&third, &a);
    EXPECT_NE(&third, &b);
}

TEST_F(Pool, AfterTheCacheIsClearedEverySpawnMakesAFreshCopy) {
    engine::GameObject& a = Spawn();
    a.SetActive(false);
    ObjectPool::Cached().clear();
    engine::GameObject& fresh = Spawn();
    EXPECT_NE(&fresh, &a);
    // The old copy switching on and off again no longer feeds the new list.
    a.SetActive(true);
    a.SetActive(false);
    EXPECT_EQ(Idle(), 0u);
}

TEST_F(Pool, ADestroyedIdleCopyIsNeverHandedOut) {
    engine::GameObject& a = Spawn();
    engine::GameObject& b = Spawn();
    a.SetActive(false);
    b.SetActive(false);
    engine::Destroy(a);
    // Completes the destruction before the next spawn. Copy a went idle first, so it would be next
    // in turn if its entry still counted.
    engine::SceneManager::EndOfFrame();
    EXPECT_EQ(&Spawn(), &b);
}
