/*
 * Checks that asking an object for a component by type finds it under its own class, its base
 * classes and a second interface, and gives null for unrelated types. Three objects are built up
 * front: a crowd of forty unrelated kinds, one behaviour with several bases, and one sibling
 * behaviour. Two rounds then put the same questions to them, so that first and repeated lookups
 * must agree.
 */
#include <gtest/gtest.h>

#include <utility>

#include "tests/engine/scene/scene_fixture.h"

namespace engine::testing {
namespace {

using ComponentLookup = SceneTest;

/// Something a component may implement besides being a component.
struct Shouts {
    virtual ~Shouts() = default;
    virtual int Volume() const = 0;
};

struct Base : Behaviour {};
struct Middle : Base {};
struct Leaf : Middle, Shouts {
    int Volume() const override { return 11; }
};
struct Other : Behaviour {};

/// Many unrelated kinds, so that the lookups meet more kinds than fit a small table.
template <int N>
struct Kind : Component {};

// The comma fold adds the kinds from left to right, which fixes the place of each one in the
// component list; the index checks in the test depend on that.
template <int... N>
void AddKinds(GameObject& object, std::integer_sequence<int, N...>) {
    (object.AddComponent<Kind<N>>(), ...);
}

TEST_F(ComponentLookup, FindsEachKindByItsOwnTypeItsBasesAndItsInterfacesButNeverByAnotherType) {
    GameObject& crowd = GameObject::Create("crowd");
    AddKinds(crowd, std::make_integer_sequence<int, 40>{});
    GameObject& leafObject = GameObject::Create("leaf");
    Leaf& leaf = leafObject.AddComponent<Leaf>();
    GameObject& otherObject = GameObject::Create("other");
    Other& other = otherObject.AddComponent<Other>();

    // Asked twice: the second answer comes from what the first one learned.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(leafObject.GetComponent<Leaf>(), &leaf);
        EXPECT_EQ(leafObject.GetComponent<Middle>(), &leaf);
        EXPECT_EQ(leafObject.GetComponent<Base>(), &leaf);
        EXPECT_EQ(leafObject.GetComponent<Behaviour>(), &leaf);
        // Shouts is the second base of Leaf, so its part lies at another address than the start of
        // the object, and the lookup has to return the adjusted pointer.
        Shouts* shouts = leafObject.GetComponent<Shouts>();
        ASSERT_NE(shouts, nullptr);
        EXPECT_EQ(shouts, static_cast<Shouts*>(&leaf)) << "the interface part, not the component's start";
        EXPECT_EQ(shouts->Volume(), 11);
        EXPECT_EQ(leafObject.GetComponent<Other>(), nullptr);

        EXPECT_EQ(otherObject.GetComponent<Other>(), &other);
        EXPECT_EQ(otherObject.GetComponent<Base>(), nullptr);
        EXPECT_EQ(otherObject.GetComponent<Shouts>(), nullptr);
        EXPECT_EQ(otherObject.GetComponent<Behaviour>(), &other);

        // The transform holds index 0, so Kind<N> sits at N + 1: Kind<17> at 18, Kind<39> at 40.
        EXPECT_EQ(crowd.GetComponent<Kind<0>>(), crowd.Components()[1].get());
        EXPECT_EQ(crowd.GetComponent<Kind<39>>(), crowd.Components()[40].get());
        EXPECT_EQ(crowd.GetComponent<Kind<17>>(), crowd.Components()[18].get());
        EXPECT_EQ(crowd.GetComponent<Base>(), nullptr);
        EXPECT_EQ(crowd.GetComponent<Behaviour>(), nullptr) << "plain components are not behaviours";
        EXPECT_EQ(crowd.GetComponents<Component>().size(), 41u) << "the transform and the forty";
        EXPECT_EQ(crowd.GetComponent<Transform>(), &crowd.GetTransform());
    }
}

}  // namespace
}  // namespace engine::testing
