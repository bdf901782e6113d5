/*
 * Checks the road from the mesh outwards: first what BuildRoadMesh makes of a centre spline and a
 * list of lanes, then the components that build and draw it, then a loaded level. Small helpers
 * make splines and read a finished mesh back as an x range, a point-on-surface test or a hash.
 * Sub-meshes follow route order throughout, so lane, route and material with the same index belong
 * together. The log, the scene's objects and the switch for making meshes ahead are shared engine
 * state, which is why some tests clear or reset them between steps.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/level_scene.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/game_object.h"
#include "game/level/game.h"
#include "game/model/helper.h"
#include "game/model/scene_data.h"
#include "game/race/road.h"
#include "race_fixture.h"
#include "tests/engine/render/render_fixture.h"

using namespace game;

namespace {

// Two control points give a run along +z at constant x, starting at z = 0. Left of that travel is
// -x, so a lane with offset 3 on Straight(0) runs at x = -3.
std::shared_ptr<engine::Spline> Straight(float x, float length = 20.0f) {
    return std::make_shared<engine::Spline>(std::vector<glm::vec3>{{x, 0.0f, 0.0f}, {x, 0.0f, length}});
}

// The x range covered by the upward-facing surface of one sub-mesh (walls excluded).
struct Span {
    // The range starts inside out, so the first vertex found sets both ends. A sub-mesh without
    // upward vertices keeps Min above Max and fails the comparisons instead of passing on zeros.
    // The other start is -max() because min() of a float is the smallest positive normal number.
    float Min = std::numeric_limits<float>::max();
    float Max = -std::numeric_limits<float>::max();
};
Span SurfaceSpan(const engine::Mesh& mesh, int subMesh) {
    Span span;
    const engine::SubMesh range = mesh.GetSubMesh(subMesh);
    for (uint32_t i = range.FirstIndex; i < range.FirstIndex + range.IndexCount; ++i) {
        const engine::Vertex& v = mesh.Vertices[mesh.Indices[i]];
        // Wall normals are close to horizontal and drop out here. With unit normals, 0.9 still
        // admits a surface tilted by about 25 degrees, whose cosine is roughly 0.906.
        if (v.Normal.y > 0.9f) {
            span.Min = std::min(span.Min, v.Position.x);
            span.Max = std::max(span.Max, v.Position.x);
        }
    }
    return span;
}

class Road : public game::testing::RaceTest {};

TEST_F(Road, EachRouteGetsItsOwnLaneUnderItsRunner) {
    // Four runners on one spline, offsets to the left of travel (-x when running along +z).
    auto shared = Straight(0.0f);
    std::vector<RoadLane> lanes = {{shared, 3.0f}, {shared, 1.0f}, {shared, -1.0f}, {shared, -3.0f}};
    auto mesh = BuildRoadMesh(*shared, lanes, 8.0f, 2.0f, 0.5f);
    ASSERT_EQ(mesh->SubMeshCount(), 4);
    // Borders lie halfway between neighbouring offsets: 3 and 1 meet at 2, which is x = -2 because
    // left is -x. The outer edges are half the width of 8 from the centre, so lane 0 covers -4 to
    // -2.
    const float expected[4][2] = {{-4, -2}, {-2, 0}, {0, 2}, {2, 4}};
    for (int lane = 0; lane < 4; ++lane) {
        Span span = SurfaceSpan(*mesh, lane);
        EXPECT_NEAR(span.Min, expected[lane][0], 1e-4f) << "lane " << lane;
        EXPECT_NEAR(span.Max, expected[lane][1], 1e-4f) << "lane " << lane;
    }
    // The walls hang from the outer edges, `height` down.
    const auto lowest = std::min_element(mesh->Vertices.begin(), mesh->Vertices.end(),
                                         [](auto& a, auto& b) { return a.Position.y < b.Position.y; });
    EXPECT_NEAR(lowest->Position.y, -2.0f, 1e-5f);
    // Both walls reach the same depth and min_element returns the first of equal vertices, so the
    // lowest one may be on either side; its distance from the centre is what is fixed.
    EXPECT_NEAR(std::abs(lowest->Position.x), 4.0f, 1e-4f);
}

TEST_F(Road, LanesOfSeparateSplinesMeetHalfwayBetweenRunners) {
    // The road follows route 1; routes 0 and 2 run 2 and 3 units to its sides.
    auto road = Straight(0.0f);
    std::vector<RoadLane> lanes = {{Straight(-2.0f), 0.0f}, {road, 0.0f}, {Straight(3.0f), 0.0f}};
    auto mesh = BuildRoadMesh(*road, lanes, 6.0f, 1.0f, 1.0f);
    ASSERT_EQ(mesh->SubMeshCount(), 3);
    // The inner borders are midpoints: -2 and 0 meet at -1, 0 and 3 meet at 1.5. The outer edges
    // are one unit beyond the outer runners, at -3 and 4, which matches half of one lane's share
    // of the width: 6 / 3 / 2 = 1.
    EXPECT_NEAR(SurfaceSpan(*mesh, 0).Min, -3.0f, 1e-3f);
    EXPECT_NEAR(SurfaceSpan(*mesh, 0).Max, -1.0f, 1e-3f);
    EXPECT_NEAR(SurfaceSpan(*mesh, 1).Max, 1.5f, 1e-3f);
    EXPECT_NEAR(SurfaceSpan(*mesh, 2).Max, 4.0f, 1e-3f);
}

// The upward faces of one sub-mesh, seen from above, hold `point`, at its height.
bool OnSurface(const engine::Mesh& mesh, int subMesh, glm::vec3 point) {
    const engine::SubMesh range = mesh.GetSubMesh(subMesh);
    for (uint32_t i = range.FirstIndex; i + 2 < range.FirstIndex + range.IndexCount; i += 3) {
        const engine::Vertex* v[3] = {&mesh.Vertices[mesh.Indices[i]], &mesh.Vertices[mesh.Indices[i + 1]],
                                      &mesh.Vertices[mesh.Indices[i + 2]]};
        if (v[0]->Normal.y < 0.9f) {
            continue;
        }
        const glm::vec2 a(v[0]->Position.x, v[0]->Position.z), b(v[1]->Position.x, v[1]->Position.z),
            c(v[2]->Position.x, v[2]->Position.z), p(point.x, point.z);
        auto cross = [](glm::vec2 u, glm::vec2 w) { return u.x * w.y - u.y * w.x; };
        const float area = cross(b - a, c - a);
        if (std::abs(area) < 1e-9f) {
            continue;
        }
        // Barycentric weights of the point in plan view. Dividing by the signed area gives the
        // same weights for either winding. With a = (0,0), b = (2,0), c = (0,2) and p = (0.5,0.5)
        // the area term is 4, so wb and wc are 0.25 and wa is 0.5. A negative weight means the
        // point is outside, beyond a small allowance for points on an edge.
        const float wb = cross(p - a, c - a) / area, wc = cross(b - a, p - a) / area, wa = 1.0f - wb - wc;
        if (wa >= -1e-4f && wb >= -1e-4f && wc >= -1e-4f) {
            const float y = wa * v[0]->Position.y + wb * v[1]->Position.y + wc * v[2]->Position.y;
            // The first triangle covering the point settles the answer. If its height is off by
            // 0.02 or more the result is false, and later triangles are not tried, even where a
            // road passes over itself.
            return std::abs(y - point.y) < 0.02f;
        }
    }
    return false;
}

TEST_F(Road, StraightRunsTakeFewSectionsAndBendsKeepTheirShape) {
    // A long straight; a bend of radius 12 that also climbs; an S through which the road winds.
    auto bend = std::make_shared<engine::Spline>(
        std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 10}, {3.5f, 1.0f, 21.2f}, {12, 2.0f, 24}, {24, 2.0f, 24}});
    auto winding = std::make_shared<engine::Spline>(
        std::vector<glm::vec3>{{0, 0, 0}, {4, 0, 8}, {0, 0, 16}, {-4, 0, 24}, {0, 0, 32}, {0, 0, 60}});
    struct Case {
        const char* Name;
        std::shared_ptr<engine::Spline> Spline;
    } cases[] = {{"straight", Straight(0.0f, 60.0f)}, {"bend", bend}, {"winding", winding}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const engine::Spline& spline = *c.Spline;
        std::vector<RoadLane> lanes = {
            {c.Spline, 3.0f}, {c.Spline, 1.0f}, {c.Spline, -1.0f}, {c.Spline, -3.0f}};
        auto mesh = BuildRoadMesh(spline, lanes, 8.0f, 2.0f, 0.5f);
        ASSERT_EQ(mesh->SubMeshCount(), 4);
        // Every tenth of a unit along the way, each lane's middle and both of its sides just inside lie on
        // that lane's surface, and just outside the road's edges lies no road.
        int missed = 0, overhang = 0;
        // Steps of 0.1 are finer than the 0.5 passed to the builder, so points between sections
        // are probed too. A section wrongly dropped on a bend would show there, as a straight
        // piece cutting across the curve or missing its height.
        for (float d = 0.0f; d <= spline.Length(); d += 0.1f) {
            const engine::SplineSample s = spline.SampleAtDistance(d);
            for (int lane = 0; lane < 4; ++lane) {
                // A lane is 2 wide here, so 0.95 to either side stays 0.05 short of its borders.
                // Lane 0, at offset 3, is probed at 2.05, 3 and 3.95.
                for (float across : {-0.95f, 0.0f, 0.95f}) {
                    missed +=
                        OnSurface(*mesh, lane, Helper::WithOffset(s, lanes[lane].Offset + across)) ? 0 : 1;
                }
            }
            for (float outside : {-4.05f, 4.05f}) {
                for (int lane = 0; lane < 4; ++lane) {
                    overhang += OnSurface(*mesh, lane, Helper::WithOffset(s, outside)) ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(missed, 0);
        EXPECT_EQ(overhang, 0);
        // The vertex count is limited for the straight case, where direction, height and lane
        // widths stay the same along the way. The other two cases are held to their shape and may
        // keep the sections that takes.
        if (std::string(c.Name) == "straight") {
            // 60 units sampled every half unit, plus the run-up and run-out: 84 sections unthinned; a
            // section every 16 units at most leaves 6.
            EXPECT_LE(mesh->Vertices.size(), 6u * (4 * 6 + 4));
        }
    }
}

// FNV-1a over every vertex, index and sub-mesh range: any change to the mesh, however small, shows.
uint64_t Fingerprint(const engine::Mesh& mesh) {
    uint64_t hash = 14695981039346656037ull;
    // Raw bytes are hashed, not rounded values, so a change in the last bit of a float or a swap
    // of two vertices gives another result. Even 0.0 and -0.0 count as different.
    auto add = [&](const void* data, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            hash = (hash ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
        }
    };
    // Padding bytes have no defined value, so hashing them could give equal meshes different
    // results. A field added to Vertex stops the build here, and the hashes recorded below would
    // then have to be taken again.
    static_assert(sizeof(engine::Vertex) == 12 * sizeof(float), "a vertex without padding");
    add(mesh.Vertices.data(), mesh.Vertices.size() * sizeof(engine::Vertex));
    add(mesh.Indices.data(), mesh.Indices.size() * sizeof(uint32_t));
    for (int i = 0; i < mesh.SubMeshCount(); ++i) {
        const engine::SubMesh range = mesh.GetSubMesh(i);
        add(&range.FirstIndex, sizeof range.FirstIndex);
        add(&range.IndexCount, sizeof range.IndexCount);
    }
    return hash;
}

// Thirteen points that wind in x and y while z advances 14.17 per point. `sideways` shifts the
// whole curve, while `drift` grows with the point number. Winding(-3, 0.5) and Winding(3, -0.5)
// therefore coincide at point 6 and have changed sides by point 12.
std::shared_ptr<engine::Spline> Winding(float sideways, float drift = 0.0f) {
    std::vector<glm::vec3> p;
    for (int i = 0; i < 13; ++i) {
        const float t = static_cast<float>(i);
        p.emplace_back(4.0f * std::sin(t * 0.5f) + sideways + drift * t, 0.8f * std::sin(t * 0.7f),
                       14.17f * t);
    }
    return std::make_shared<engine::Spline>(p);
}

TEST_F(Road, MeshesStayByteForByteWhatTheyWere) {
    // Recorded from the road builder before its section thinning was made faster: the thinning must
    // keep exactly the same sections. A winding road with its lanes on its own spline; lanes of their
    // own that wind with it; lanes that drift across each other, so the walls change lanes; and lanes
    // that close in on each other over a long straight, so their widths change along it.
    auto road = Winding(0.0f);
    auto straight = Straight(0.0f, 80.0f);
    // The far end lies at 0.3 of the starting x, so lanes 3 apart at z = 0 are 0.9 apart at z =
    // 80.
    auto closing = [](float x) {
        return std::make_shared<engine::Spline>(
            std::vector<glm::vec3>{{x, 0.0f, 0.0f}, {x * 0.3f, 0.0f, 80.0f}});
    };
    struct Case {
        const char* Name;
        std::shared_ptr<engine::Spline> Road;
        std::vector<RoadLane> Lanes;
        float SampleDistance;
        uint64_t Expected;
    } cases[] = {
        {"shared spline",
         road,
         {{road, 3.0f}, {road, 1.0f}, {road, -1.0f}, {road, -3.0f}},
         0.5f,
         7849961827619966640ull},
        {"separate splines",
         road,
         {{Winding(-3.0f), 0.0f}, {Winding(-1.0f), 0.0f}, {Winding(1.0f), 0.0f}, {Winding(3.0f), 0.0f}},
         0.5f,
         2346143683676243626ull},
        {"crossing lanes",
         road,
         {{Winding(-3.0f, 0.5f), 0.0f}, {Winding(3.0f, -0.5f), 0.0f}, {road, 0.0f}},
         0.4f,
         1281163902838146708ull},
        {"closing lanes",
         straight,
         {{closing(-3.0f), 0.0f}, {closing(0.0f), 0.0f}, {closing(3.0f), 0.0f}},
         0.5f,
         2826192905987828403ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto mesh = BuildRoadMesh(*c.Road, c.Lanes, 8.0f, 2.0f, c.SampleDistance);
        EXPECT_EQ(Fingerprint(*mesh), c.Expected) << mesh->Vertices.size() << " vertices";
    }
}

TEST_F(Road, GeneratorDrawsOneMaterialSlotPerRouteInRouteOrder) {
    engine::GameObject& roadObject = engine::GameObject::Create("Road");
    auto& generator = roadObject.AddComponent<SplineMultiplePathGenerator>();
    generator.Spline = Straight(0.0f);
    generator.Width = 4.0f;
    std::vector<engine::Ref<RouteDescription>> routes;
    for (int i = 0; i < 2; ++i) {
        auto& route = engine::GameObject::Create("Route").AddComponent<RouteDescription>();
        route.Spline = generator.Spline;
        route.Offset = i == 0 ? 1.0f : -1.0f;
        routes.emplace_back(&route);
        generator.TargetMaterials.push_back(std::make_shared<engine::Material>(glm::vec4(1.0f), "Lane"));
    }
    generator.Generate(routes);
    ASSERT_TRUE(generator.MeshRenderer);
    EXPECT_EQ(generator.MeshRenderer->Mesh, generator.Mesh);
    EXPECT_EQ(generator.Mesh->SubMeshCount(), 2);
    // Vectors of shared pointers compare by address, so this asks for the same material objects in
    // the same order, not for equal copies.
    EXPECT_EQ(generator.MeshRenderer->Materials, generator.TargetMaterials);
}

TEST_F(Road, GeneratorsMeshIsMadeWhenFirstDrawnOrReadAsBuildingItAtOnceWould) {
    // Two runners on splines of their own, the road along a third.
    auto road = Winding(0.0f);
    const std::vector<RoadLane> lanes = {{Winding(-2.0f, 0.3f), 0.5f}, {Winding(2.0f, -0.3f), -0.5f}};
    // The reference mesh is built directly. The generators below are given no sampling distance,
    // so equal hashes also depend on their default being the 0.5 passed here.
    const uint64_t expected = Fingerprint(*BuildRoadMesh(*road, lanes, 6.0f, 3.0f, 0.5f));
    enum class Way { DrawnFirst, ReadFirst, MadeAhead };
    for (const Way way : {Way::DrawnFirst, Way::ReadFirst, Way::MadeAhead}) {
        SCOPED_TRACE(way == Way::DrawnFirst  ? "drawn first"
                     : way == Way::ReadFirst ? "read first"
                                             : "made ahead");
        const bool drawnFirst = way == Way::DrawnFirst;
        // The switch is static and not tied to this road's mesh. It is on just around Generate in
        // the made-ahead pass and goes off again before anything else is made.
        engine::Mesh::SetMakingAhead(way == Way::MadeAhead);
        engine::GameObject& roadObject = engine::GameObject::Create("Road");
        auto& generator = roadObject.AddComponent<SplineMultiplePathGenerator>();
        generator.Spline = road;
        generator.Width = 6.0f;
        generator.Height = 3.0f;
        std::vector<engine::Ref<RouteDescription>> routes;
        for (const RoadLane& lane : lanes) {
            auto& route = engine::GameObject::Create("Route").AddComponent<RouteDescription>();
            route.Spline = std::const_pointer_cast<engine::Spline>(lane.Spline);
            route.Offset = lane.Offset;
            routes.emplace_back(&route);
        }
        generator.Generate(routes);
        engine::Mesh::SetMakingAhead(false);
        ASSERT_TRUE(generator.MeshRenderer);
        EXPECT_EQ(generator.MeshRenderer->Mesh, generator.Mesh);
        EXPECT_FALSE(generator.Mesh->IsMade()) << "nothing has drawn or read it yet";
        // The mesh is the road as it was given: a later edit of the generator is not in it.
        generator.Width = 20.0f;
        // The race samples the splines while a worker makes the mesh: the worker has copies of its own.
        for (float distance = 0.0f; distance < road->Length(); distance += 0.25f) {
            for (const RoadLane& lane : lanes) {
                lane.Spline->SampleAtDistance(distance);
            }
            road->SampleAtDistance(road->Length() - distance);
        }

        auto& camera = engine::GameObject::Create("Camera").AddComponent<engine::Camera>();
        // The camera looks straight down, so the up vector cannot be y: a direction parallel to up
        // leaves the rotation undefined.
        camera.GetTransform().SetPositionAndRotation({0.0f, 30.0f, 10.0f},
                                                     glm::quatLookAt(glm::vec3(0, -1, 0), {0, 0, 1}));
        engine::testing::RecordingDevice device;
        engine::SceneRenderer renderer(device);
        if (drawnFirst) {
            renderer.Render({540, 960});
            EXPECT_TRUE(generator.Mesh->IsMade());
            ASSERT_FALSE(device.Draws.empty());
        }
        // Taken before Made(), so in the two passes that have not drawn yet the comparison at the
        // end spans both reading and drawing. In the drawn-first pass it spans a second draw.
        const uint64_t version = generator.Mesh->Version();
        EXPECT_EQ(Fingerprint(generator.Mesh->Made()), expected);
        renderer.Render({540, 960});
        EXPECT_EQ(device.Draws.size(), lanes.size()) << "one draw per lane";
        EXPECT_EQ(device.Draws.front().DrawnMesh, generator.Mesh.get());
        EXPECT_EQ(generator.Mesh->Version(), version) << "made once";

        // A road left in the scene would be drawn again in the next pass and upset its count of
        // one draw per lane. The frame run afterwards gives the pending destruction its turn.
        engine::Destroy(roadObject);
        engine::Destroy(camera.GetGameObject());
        loop.RunFrame();
    }
}

TEST_F(Road, HostCheckTakesTheSceneRoadRendererOrReportsItMissing) {
    CheckRoadRenderer(*sceneData);
    EXPECT_FALSE(sceneData->RoadMeshRenderer);
    EXPECT_TRUE(
        engine::Log::Contains("can't find SplineMultiplePathGenerator on scene", engine::LogLevel::Error));

    engine::GameObject& roadObject = engine::GameObject::Create("Road");
    auto& generator = roadObject.AddComponent<SplineMultiplePathGenerator>();
    generator.Spline = Straight(0.0f);
    generator.Generate({});
    // Drops the error from the first check, and anything Generate logged for its empty route list,
    // so that the empty log below speaks for the second check alone.
    engine::Log::ClearCapture();
    CheckRoadRenderer(*sceneData);
    EXPECT_EQ(sceneData->RoadMeshRenderer.Get(), generator.MeshRenderer.Get());
    EXPECT_TRUE(engine::Log::Lines().empty());

    // Once set it is kept, even when another road turns up.
    auto& other = engine::GameObject::Create("Other").AddComponent<engine::MeshRenderer>();
    // The generator's renderer is still in the scene, so a check that searched again would put it
    // back in place of this one.
    sceneData->RoadMeshRenderer = &other;
    CheckRoadRenderer(*sceneData);
    EXPECT_EQ(sceneData->RoadMeshRenderer.Get(), &other);
}

TEST_F(Road, SinglePathGeneratorTakesTheRouteSplineAndItsMaterial) {
    engine::GameObject& object = engine::GameObject::Create("Path");
    auto& route = object.AddComponent<RouteDescription>();
    route.Spline = Straight(1.0f);
    auto& generator = object.AddComponent<SplinePathGenerator>();
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.SetMaterial(std::make_shared<engine::Material>());
    generator.MeshRenderer = &renderer;
    generator.TargetMaterial = std::make_shared<engine::Material>(glm::vec4(0, 1, 0, 1), "Green");
    // Nothing here links the generator to the route, so OnValidate has to find the
    // RouteDescription on the same object. It also replaces the renderer's earlier material with
    // TargetMaterial.
    generator.OnValidate();
    EXPECT_EQ(generator.Spline, route.Spline);
    EXPECT_EQ(renderer.Materials, std::vector<std::shared_ptr<engine::Material>>{generator.TargetMaterial});

    auto& multiple = object.AddComponent<SplineMultiplePathGenerator>();
    multiple.MeshRenderer = &renderer;
    multiple.TargetMaterials = {std::make_shared<engine::Material>()};
    multiple.OnValidate();
    EXPECT_EQ(multiple.Spline, route.Spline);
    // The multiple road leaves the materials to spawning.
    EXPECT_EQ(renderer.Materials.front(), generator.TargetMaterial);
}

}  // namespace

namespace {

// The two routes differ in name and offset, one unit to either side, and the road's materials are
// listed in route order. Without a road, level.Road stays unset and the rest is unchanged, so the
// two tests below differ in that alone.
content::LevelDescription TwoRouteLevel(bool withRoad) {
    content::LevelDescription level;
    for (int i = 0; i < 2; ++i) {
        content::LevelRoute route;
        route.Name = i == 0 ? "Left" : "Right";
        route.Spline = {{0, 0, 2826192905987828403ull}, {0, 0, 30}};
        route.Offset = i == 0 ? 1.0f : -1.0f;
        route.FinalPoint.Position = {0, 0, 34};
        level.Routes.push_back(route);
    }
    if (withRoad) {
        content::LevelRoad road;
        road.Width = 4.0f;
        road.TargetMaterials = {{"Lane0", {1, 0, 0, 1}}, {"Lane1", {0, 0, 1, 1}}};
        level.Road = road;
    }
    return level;
}

class LevelRoad : public game::testing::RaceTest {};

TEST_F(LevelRoad, ALoadedLevelHasItsRoadMeshAndRendererInPlace) {
    game::Game& host = content::BuildLevel(TwoRouteLevel(true), configuration);
    // No frame is run and CheckRoadRenderer is not called here, so the renderer must already be
    // recorded when BuildLevel returns.
    engine::MeshRenderer* road = host.SceneData->RoadMeshRenderer.Get();
    ASSERT_NE(road, nullptr);
    ASSERT_TRUE(road->Mesh);
    EXPECT_EQ(road->Mesh->SubMeshCount(), 2);
    ASSERT_EQ(road->Materials.size(), 2u);
    EXPECT_EQ(road->Materials[0]->Name, "Lane0");
    EXPECT_EQ(road->Materials[1]->Color, glm::vec4(0, 0, 1, 1));
    EXPECT_FALSE(engine::Log::Contains("can't find SplineMultiplePathGenerator on scene"));
}

TEST_F(LevelRoad, ALevelWithoutARoadIsReportedAndLeftWithoutOne) {
    game::Game& host = content::BuildLevel(TwoRouteLevel(false), configuration);
    EXPECT_FALSE(host.SceneData->RoadMeshRenderer);
    EXPECT_TRUE(
        engine::Log::Contains("can't find SplineMultiplePathGenerator on scene", engine::LogLevel::Error));
}

}  // namespace
