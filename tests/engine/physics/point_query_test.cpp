/*
 * Checks which 2D collider answers for a point in the xy plane, and which bounds a collider
 * reports in the world. The tests build small scenes of game objects and ask Physics2D or the
 * collider itself without running a frame, so a changed transform, shape or on/off state has to
 * show in the very next ask. Where several colliders cover a point, the one switched on last
 * answers, which makes the order of creating and re-enabling objects part of the expected results.
 * Many points lie just inside or just outside a computed edge, so a dropped offset, scale or turn
 * shows.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/physics/physics_2d.h"
#include "engine/platform/frame_loop.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "tests/fresh_process.h"

namespace engine::testing {
namespace {

class PointQuery : public FreshProcess {
protected:
    // Tiles are switched on in the order of the calls, so of two over the same point the later one
    // answers. The tests reach the tile's object through the returned collider.
    BoxCollider2D& Tile(const char* name, glm::vec3 at, glm::vec2 size = {1, 1}) {
        auto& o = GameObject::Create(name);
        o.GetTransform().LocalPosition = at;
        auto& box = o.AddComponent<BoxCollider2D>();
        box.Size = size;
        return box;
    }
};

TEST_F(PointQuery, HelloPointQuery) {
    // Letter tiles on a circle: turned copies of one tile about the circle's pivot.
    auto& pivot = GameObject::Create("circle");
    pivot.GetTransform().LocalPosition = {0, -2, 0};
    std::vector<Collider2D*> tiles;
    for (int i = 0; i < 4; ++i) {
        auto& slot = GameObject::Create("slot", &pivot.GetTransform());
        // A positive turn about +z carries up towards -x: the tile's local (0, 1.5) becomes (-1.5,
        // 0) at 90 degrees, (0, -1.5) at 180 and (1.5, 0) at 270. With the pivot's (0, -2) added,
        // the centres are (-1.5, -2), (0, -3.5) and (1.5, -2).
        slot.GetTransform().LocalRotation =
            glm::angleAxis(glm::radians(90.0f * static_cast<float>(i)), glm::vec3(0, 0, 1));
        auto& tile = GameObject::Create("tile", &slot.GetTransform());
        tile.GetTransform().LocalPosition = {0, 1.5f, 0};
        tiles.push_back(&tile.AddComponent<CircleCollider2D>());
    }
    EXPECT_EQ(Physics2D::OverlapPoint({0, -0.5f}), tiles[0]) << "straight up from the pivot";
    EXPECT_EQ(Physics2D::OverlapPoint({-1.5f, -2.0f}), tiles[1]) << "a quarter turn left";
    // The point is (0.3, 0.2) away from the tile's centre at (0, -3.5), a distance of about 0.36
    // and so within the radius of 0.5.
    EXPECT_EQ(Physics2D::OverlapPoint({0.3f, -3.3f}), tiles[2]);
    EXPECT_EQ(Physics2D::OverlapPoint({0, -2}), nullptr) << "the middle of the circle is empty";
    const Bounds b = tiles[3]->WorldBounds();
    EXPECT_NEAR(b.Center().x, 1.5f, 1e-5f) << "bounds centre: the tile's point for the swipe line";
    EXPECT_NEAR(b.Center().y, -2.0f, 1e-5f);
    EXPECT_NEAR(b.Max.x - b.Min.x, 1.0f, 1e-5f);
}

struct ShapeCase {
    const char* Name;
    glm::vec2 Point;
    bool Hit;
};

class BoxShapes : public PointQuery, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(BoxShapes, CoverTheirTurnedScaledArea) {
    // A 2 x 1 box with its centre offset by (1, 0), on an object at (10, 0, 7) turned 90 degrees about
    // z and scaled by 2: in the world it spans x 9..11 and y 0..4.
    auto& o = GameObject::Create("key");
    o.GetTransform().LocalPosition = {10, 0, 7};
    o.GetTransform().LocalRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    o.GetTransform().LocalScale = {2, 2, 2};
    auto& box = o.AddComponent<BoxCollider2D>();
    // Offset and size give local x 0..2 and y -0.5..0.5; the scale makes that 0..4 and -1..1; the
    // quarter turn lays local x along world y, and the object's position then shifts x to 9..11.
    box.Size = {2, 1};
    box.Offset = {1, 0};
    const ShapeCase& c = GetParam();
    // The scene-wide ask and the collider's own must agree. Comparing with the box's address turns
    // a null answer into a plain miss.
    EXPECT_EQ(Physics2D::OverlapPoint(c.Point) == &box, c.Hit);
    EXPECT_EQ(box.OverlapPoint(c.Point), c.Hit);
}

// Unturned, the box would span x 10..14 and y -1..1, so the last point is a hit only if the
// rotation is ignored. Case names become part of the test names, where gtest allows no spaces or
// dashes.
INSTANTIATE_TEST_SUITE_P(PointQuery, BoxShapes,
                         ::testing::Values(ShapeCase{"Centre", {10, 2}, true},
                                           ShapeCase{"NearACorner", {10.99f, 3.99f}, true},
                                           ShapeCase{"AboveTop", {10, 4.1f}, false},
                                           ShapeCase{"BelowBottom", {10, -0.1f}, false},
                                           ShapeCase{"PastTheSide", {11.1f, 2}, false},
                                           ShapeCase{"WhereItWouldBeUnturned", {13, 0.5f}, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PointQuery, CirclesAreRoundAndDepthDoesNotMatter) {
    auto& o = GameObject::Create("dot");
    o.GetTransform().LocalPosition = {0, 0, -50};
    auto& circle = o.AddComponent<CircleCollider2D>();
    circle.Radius = 1.0f;
    // 0.7 squared twice is 0.98, just under the squared radius of 1; 0.75 squared twice is 1.125,
    // just over it.
    EXPECT_TRUE(circle.OverlapPoint({0.7f, 0.7f}));
    EXPECT_FALSE(circle.OverlapPoint({0.75f, 0.75f})) << "inside the square around it, outside the circle";
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0.99f}), &circle);
}

TEST_F(PointQuery, OnlyCollidersTakingPartAnswer) {
    BoxCollider2D& a = Tile("a", {0, 0, 0});
    auto& parent = GameObject::Create("row");
    auto& child = GameObject::Create("b", &parent.GetTransform());
    auto& b = child.AddComponent<BoxCollider2D>();
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), &b) << "the later one wins";

    parent.SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), &a) << "a collider under an inactive parent is not there";
    a.SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    // The order matters: a comes back while b is still off through its parent, so b is the later
    // of the two once the parent is on.
    a.SetEnabled(true);
    parent.SetActive(true);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), &b) << "switched on last";
    a.GetGameObject().SetActive(false);
    a.GetGameObject().SetActive(true);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), &a) << "its object switched on again: now it is the last";
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}), (std::vector<Collider2D*>{&a, &b}));

    // No frame runs between this call and the next ask, so a, which was the front answer, has to
    // be skipped while it is still waiting to be destroyed.
    Destroy(a.GetGameObject());
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), &b) << "being destroyed counts as gone at once";
}

TEST_F(PointQuery, CopiesOfLiveObjectsBringTheirCollidersAlong) {
    BoxCollider2D& original = Tile("key", {0, 0, 0}, {2, 1});
    original.Offset = {0.5f, 0};
    GameObject& copy = Instantiate(original.GetGameObject(), {10, 0, 0}, glm::quat(1, 0, 0, 0));
    auto* copied = copy.GetComponent<BoxCollider2D>();
    ASSERT_NE(copied, nullptr);
    // The copy spans x 9.5..11.5. Losing either the size or the offset would put its right edge at
    // 11, short of this point.
    EXPECT_EQ(Physics2D::OverlapPoint({11.4f, 0.4f}), copied) << "size and offset come with the copy";
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), &original);
    copy.GetTransform().SetPosition({0, 0, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), copied) << "the copy was switched on last";
}

TEST_F(PointQuery, BoundsFollowTheObjectItsParentsAndTheShapeFromOneAskToTheNext) {
    auto& parent = GameObject::Create("keyboard");
    BoxCollider2D& key = Tile("key", {1, 0, 0});
    // The parent still sits at the origin, so the key's world position is (1, 0) before and after
    // this call.
    key.GetTransform().SetParent(&parent.GetTransform(), false);
    auto centreAndSize = [&] {
        const Bounds b = key.WorldBounds();
        return std::pair{glm::vec2(b.Center()), glm::vec2(b.Max - b.Min)};
    };
    using Seen = std::pair<glm::vec2, glm::vec2>;
    // Asked before anything changes, so that a result kept from here would show up as stale below.
    // Each later step changes one thing only.
    EXPECT_EQ(centreAndSize(), (Seen{{1, 0}, {1, 1}}));
    EXPECT_EQ(centreAndSize(), (Seen{{1, 0}, {1, 1}})) << "asked again, unmoved";
    parent.GetTransform().LocalPosition = {0, 5, 0};
    EXPECT_EQ(centreAndSize(), (Seen{{1, 5}, {1, 1}})) << "the parent moved";
    key.GetTransform().LocalScale = {2, 1, 1};
    EXPECT_EQ(centreAndSize(), (Seen{{1, 5}, {2, 1}})) << "the key itself was scaled";
    key.Size = {1, 3};
    EXPECT_EQ(centreAndSize(), (Seen{{1, 5}, {2, 3}})) << "the shape grew";
    // The offset is scaled with the object: 0.5 * 2 moves the centre by 1, from x = 1 to x = 2.
    key.Offset = {0.5f, 0};
    EXPECT_EQ(centreAndSize(), (Seen{{2, 5}, {2, 3}})) << "the shape moved on its object";
    // The copy takes the scale and offset along but not the parent's 5 units up: -4 + 0.5 * 2 = -3
    // in x, and 0 in y.
    GameObject& copy = Instantiate(key.GetGameObject(), {-4, 0, 0}, glm::quat(1, 0, 0, 0));
    const Bounds copied = copy.GetComponent<BoxCollider2D>()->WorldBounds();
    EXPECT_EQ(glm::vec2(copied.Center()), glm::vec2(-3, 0)) << "a copy has bounds of its own";
}

TEST_F(PointQuery, FlatOrEdgeOnShapesCoverNothing) {
    BoxCollider2D& squashed = Tile("squashed", {0, 0, 0});
    // The point asked below lies right on the line the box has shrunk to, so the answer is false
    // for want of area, not because the point is elsewhere.
    squashed.GetTransform().LocalScale = {1, 0, 1};
    // Rounding can leave the cosine of 90 degrees a hair away from zero, so this width may come
    // out tiny where the squashed box's height is exactly zero.
    BoxCollider2D& edgeOn = Tile("edge-on", {5, 0, 0});
    edgeOn.GetTransform().LocalRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    EXPECT_FALSE(squashed.OverlapPoint({0, 0}));
    EXPECT_FALSE(edgeOn.OverlapPoint({5, 0}));
    // Tilted towards the camera a box still answers where its projection lies.
    BoxCollider2D& tilted = Tile("tilted", {0, 10, 0}, {2, 2});
    // The half height of 1 shrinks to 0.5, which puts the upper edge at y = 10.5, between the two
    // points asked.
    tilted.GetTransform().LocalRotation = glm::angleAxis(glm::radians(60.0f), glm::vec3(1, 0, 0));
    EXPECT_TRUE(tilted.OverlapPoint({0, 10.45f}));
    EXPECT_FALSE(tilted.OverlapPoint({0, 10.55f})) << "cos 60 halves its height on screen";
}

}  // namespace
}  // namespace engine::testing
