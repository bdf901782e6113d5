/*
 * Checks how an object's place in the world follows from its own local values and those of its
 * parents, and what re-parenting and sibling order do to it. The tests build short chains of
 * objects, assign local values and compare what is read back with figures worked out by hand or by
 * a second calculation. Positions are compared with a tolerance, kept rotations exactly.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/string_cast.hpp>

#include "tests/engine/scene/scene_fixture.h"
#include "tests/fresh_process.h"

namespace engine::testing {
namespace {

using TransformTest = SceneTest;

// Compares the distance between the two points, not axis by axis. A NaN in either fails too,
// because no comparison with NaN is true.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_LT(glm::length(a - b), eps) << glm::to_string(a) << " vs " << glm::to_string(b);
}

// A quaternion and its negative stand for the same turn, hence the absolute value. For unit
// quaternions the dot product is the cosine of half the angle between them, so this limit lets
// through about half a degree.
void ExpectSameRotation(const glm::quat& a, const glm::quat& b) {
    EXPECT_GT(std::abs(glm::dot(a, b)), 1.0f - 1e-5f) << glm::to_string(a) << " vs " << glm::to_string(b);
}

glm::quat Yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

TEST_F(TransformTest, ChildWorldPlacementFollowsTheParent) {
    GameObject& parent = GameObject::Create("parent");
    Transform& p = parent.GetTransform();
    p.LocalPosition = {10, 0, 0};
    p.LocalRotation = Yaw(90);
    p.LocalScale = glm::vec3(2);
    Transform& c = GameObject::Create("child", &p).GetTransform();
    c.LocalPosition = {0, 0, 1};

    // Yaw 90 turns +Z into +X; scale 2 doubles the offset.
    ExpectNear(c.Position(), {12, 0, 0});
    ExpectNear(c.Forward(), {1, 0, 0});
    ExpectNear(c.LossyScale(), glm::vec3(2));
    // Going there and back must cancel the parent's offset, turn and scale as well as the child's
    // own offset.
    ExpectNear(c.InverseTransformPoint(c.TransformPoint({1, 2, 3})), {1, 2, 3});
    ExpectNear(p.InverseTransformDirection(p.TransformDirection({0, 1, 1})), {0, 1, 1});
}

struct Placement {
    const char* Name;
    glm::vec3 ParentPosition;
    glm::quat ParentRotation;
    glm::vec3 ParentScale;
    glm::vec3 WorldPosition;
    glm::quat WorldRotation;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Placement.
void PrintTo(const Placement& c, std::ostream* os) {
    *os << c.Name;
}

class WorldRoundTrip : public TransformTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(WorldRoundTrip, SettingWorldValuesReadsThemBack) {
    const Placement& c = GetParam();
    Transform& grand = GameObject::Create("grand").GetTransform();
    grand.LocalPosition = {0, 1, 0};
    Transform& parent = GameObject::Create("parent", &grand).GetTransform();
    parent.LocalPosition = c.ParentPosition;
    parent.LocalRotation = c.ParentRotation;
    parent.LocalScale = c.ParentScale;
    Transform& child = GameObject::Create("child", &parent).GetTransform();

    // The setters must work back through the whole chain. For TurnedParent the parent stands at
    // (5, 1, -3) in the world, so the target (1, 2, 3) is (-4, 1, 6) away, and undoing yaw 90
    // gives the local position (-6, 1, -4).
    child.SetPosition(c.WorldPosition);
    child.SetRotation(c.WorldRotation);
    ExpectNear(child.Position(), c.WorldPosition);
    ExpectSameRotation(child.Rotation(), c.WorldRotation);

    // Re-parenting keeps the world placement, and back again.
    child.SetParent(nullptr);
    ExpectNear(child.LocalPosition, c.WorldPosition);
    ExpectSameRotation(child.LocalRotation, c.WorldRotation);
    child.SetParent(&parent);
    ExpectNear(child.Position(), c.WorldPosition);
    ExpectSameRotation(child.Rotation(), c.WorldRotation);
}

// {1, 0, 0, 0} is the identity rotation, with w first. Only the last case has unequal scales under
// a turned parent, so a wrong order of turning and scaling shows there.
INSTANTIATE_TEST_SUITE_P(
    Placements, WorldRoundTrip,
    ::testing::Values(Placement{"Identity", {0, 0, 0}, {1, 0, 0, 0}, {1, 1, 1}, {3, -2, 5}, {1, 0, 0, 0}},
                      Placement{"TurnedParent", {5, 0, -3}, Yaw(90), {1, 1, 1}, {1, 2, 3}, Yaw(-30)},
                      Placement{"TiltedScaledParent",
                                {-1, 4, 2},
                                Yaw(45) * glm::angleAxis(0.5f, glm::vec3(1, 0, 0)),
                                {2, 3, 0.5f},
                                {7, 7, -7},
                                glm::angleAxis(1.0f, glm::normalize(glm::vec3(1, 1, 0)))}));

TEST_F(TransformTest, SetParentKeepsWorldPlacementOrLocalValues) {
    Transform& parent = GameObject::Create("parent").GetTransform();
    parent.LocalPosition = {10, 0, 0};
    parent.LocalScale = glm::vec3(2);
    Transform& keepWorld = GameObject::Create("a").GetTransform();
    Transform& keepLocal = GameObject::Create("b").GetTransform();
    keepWorld.LocalPosition = keepLocal.LocalPosition = {1, 1, 1};

    keepWorld.SetParent(&parent);
    ExpectNear(keepWorld.Position(), {1, 1, 1});
    ExpectNear(keepWorld.LossyScale(), {1, 1, 1});
    // The parent's offset is taken off and its scale divided out: (1 - 10) / 2 = -4.5 and 1 / 2 =
    // 0.5.
    ExpectNear(keepWorld.LocalPosition, {-4.5f, 0.5f, 0.5f});

    keepLocal.SetParent(&parent, false);
    ExpectNear(keepLocal.LocalPosition, {1, 1, 1});
    ExpectNear(keepLocal.Position(), {12, 2, 2});
    EXPECT_EQ(&keepLocal.GetGameObject().GetScene(), &parent.GetGameObject().GetScene());
}

// World values are kept between reads; every change up the chain must still show at the next read,
// with the very figures a fresh walk of the chain gives.
TEST_F(TransformTest, KeptWorldRotationFollowsEveryChangeUpTheChain) {
    Transform& grand = GameObject::Create("grand").GetTransform();
    Transform& parent = GameObject::Create("parent", &grand).GetTransform();
    Transform& child = GameObject::Create("child", &parent).GetTransform();
    Transform& other = GameObject::Create("other").GetTransform();
    const glm::quat tilt = glm::angleAxis(0.3f, glm::normalize(glm::vec3(1, 0, 1)));
    grand.LocalRotation = Yaw(30);
    parent.LocalRotation = tilt;
    child.LocalRotation = Yaw(-10);
    other.LocalRotation = Yaw(70);
    // Must multiply and normalise in the same order as the engine, from the root down, since
    // EXPECT_EQ on quaternions allows no rounding difference.
    auto fresh = [&](const Transform& top) {
        return glm::normalize(glm::normalize(top.LocalRotation * parent.LocalRotation) * child.LocalRotation);
    };
    EXPECT_EQ(child.Rotation(), fresh(grand));

    grand.LocalRotation = Yaw(31);
    EXPECT_EQ(child.Rotation(), fresh(grand)) << "the root turned";
    parent.LocalRotation = tilt * Yaw(5);
    EXPECT_EQ(child.Rotation(), fresh(grand)) << "the parent turned";
    child.LocalRotation = Yaw(12);
    EXPECT_EQ(child.Rotation(), fresh(grand)) << "the object itself turned";
    EXPECT_EQ(parent.Rotation(), glm::normalize(grand.LocalRotation * parent.LocalRotation));

    // Passing false leaves the parent's local rotation as it was, so only the root changes, from
    // yaw 31 to yaw 70.
    parent.SetParent(&other, false);
    EXPECT_EQ(child.Rotation(), fresh(other)) << "the parent moved under another root";
    other.LocalRotation = Yaw(71);
    EXPECT_EQ(child.Rotation(), fresh(other));
    grand.LocalRotation = Yaw(90);
    EXPECT_EQ(child.Rotation(), fresh(other)) << "the old root no longer counts";
    ExpectNear(child.Forward(), fresh(other) * glm::vec3(0, 0, 1));
}

TEST_F(TransformTest, SiblingIndexOrdersChildrenAndRoots) {
    Transform& parent = GameObject::Create("parent").GetTransform();
    Transform& a = GameObject::Create("a", &parent).GetTransform();
    Transform& b = GameObject::Create("b", &parent).GetTransform();
    Transform& c = GameObject::Create("c", &parent).GetTransform();
    EXPECT_EQ(c.SiblingIndex(), 2);
    // The order goes from a, b, c to c, a, b, and then to c, b, a.
    c.SetAsFirstSibling();
    a.SetSiblingIndex(99);  // clamped: last
    EXPECT_EQ(&parent.GetChild(0), &c);
    EXPECT_EQ(&parent.GetChild(1), &b);
    EXPECT_EQ(&parent.GetChild(2), &a);
    EXPECT_EQ(parent.Find("b"), &b);
    EXPECT_EQ(parent.Find("zzz"), nullptr);

    Transform& other = GameObject::Create("other").GetTransform();
    // Index 1 because `parent` is the only root before it; children do not count.
    EXPECT_EQ(other.SiblingIndex(), 1) << "roots are ordered in their scene";
    other.SetAsFirstSibling();
    EXPECT_EQ(SceneManager::ActiveScene().RootObjects().front(), &other.GetGameObject());
}

using TransformDeath = FreshProcess;

TEST_F(TransformDeath, ParentingUnderOwnChildIsAProgrammerError) {
    Transform& a = GameObject::Create("a").GetTransform();
    Transform& b = GameObject::Create("b", &a).GetTransform();
    // The call runs in a child process, which must die with this message. Accepting it would close
    // a loop of parents, and a walk up the chain would never reach a root.
    EXPECT_DEATH(a.SetParent(&b), "cannot become a child of itself");
}

}  // namespace
}  // namespace engine::testing
