#include "game/race/road.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/core/helper.h"
#include "game/core/scene_data.h"

namespace game {

namespace {

// Vertex shades: the lane's own colour in the middle, a darker rim at its edges, the walls darker still.
constexpr float RimShade = 0.72f;
constexpr float WallTopShade = 0.62f;
constexpr float WallBottomShade = 0.3f;

// How far the road reaches past the spline's start and end, in scene units.
constexpr float RoadRunUp = 10.0f;
constexpr float RoadRunOut = 3.0f;

std::shared_ptr<engine::Spline> SplineOfRouteOn(const engine::GameObject& object) {
    auto* route = object.GetComponent<RouteDescription>();
    return route != nullptr ? route->Spline : nullptr;
}

engine::MeshRenderer& RendererFor(engine::GameObject& object, engine::Ref<engine::MeshRenderer>& field) {
    if (!field) {
        engine::MeshRenderer* found = object.GetComponent<engine::MeshRenderer>();
        field = found != nullptr ? found : &object.AddComponent<engine::MeshRenderer>();
    }
    return *field;
}

struct Section {
    glm::vec3 Position;
    glm::vec3 Right;
    glm::vec3 Up;
    float Along;
};

// Cross-sections along the spline, and straight on past both ends: the road starts a little behind the
// start line and stops just short of the podiums.
std::vector<Section> Sections(const engine::Spline& spline, float sampleDistance) {
    const float length = spline.Length();
    const float step = std::max(sampleDistance, 0.01f);
    const int count = std::max(1, static_cast<int>(std::ceil(length / step)));
    std::vector<Section> sections;
    auto extend = [&](const engine::SplineSample& end, float direction, float reach) {
        const int extra = static_cast<int>(std::ceil(reach / std::max(step, 1.0f)));
        for (int k = 1; k <= extra; ++k) {
            const float d = direction * reach * static_cast<float>(k) / static_cast<float>(extra);
            sections.push_back({end.Location + end.Forward * d, end.Rotation * glm::vec3(1.0f, 0.0f, 0.0f),
                                end.Up, end.Distance + d});
        }
    };
    const engine::SplineSample first = spline.SampleAtDistance(0.0f);
    extend(first, -1.0f, RoadRunUp);
    std::reverse(sections.begin(), sections.end());
    for (int i = 0; i <= count; ++i) {
        const float distance = length * static_cast<float>(i) / static_cast<float>(count);
        const engine::SplineSample s = spline.SampleAtDistance(distance);
        sections.push_back({s.Location, s.Rotation * glm::vec3(1.0f, 0.0f, 0.0f), s.Up, distance});
    }
    extend(spline.SampleAtDistance(length), 1.0f, RoadRunOut);
    return sections;
}

// Where the runner of `lane` stands across the road at `section`: its distance to the left of the
// road's centre line.
/// `hint`: the lane spline's segment found for the section before (the sections run along the road).
float LaneCentre(const RoadLane& lane, const engine::Spline& road, const Section& section, size_t& hint) {
    if (lane.Spline.get() == &road) {
        return lane.Offset;
    }
    const engine::SplineProjection projection = lane.Spline->Project(section.Position, hint);
    hint = projection.Segment;
    const engine::SplineSample& nearest = projection.Sample;
    const glm::vec3 runner = Helper::WithOffset(nearest, lane.Offset);
    return glm::dot(runner - section.Position, -section.Right);
}

class MeshWriter {
public:
    explicit MeshWriter(engine::Mesh& mesh) : _mesh(mesh) {}
    uint32_t Add(glm::vec3 position, glm::vec3 normal, glm::vec2 uv, float shade) {
        _mesh.Vertices.push_back({position, normal, uv, glm::vec4(shade, shade, shade, 1.0f)});
        return static_cast<uint32_t>(_mesh.Vertices.size() - 1);
    }

private:
    engine::Mesh& _mesh;
};

}  // namespace

std::shared_ptr<engine::Mesh> BuildRoadMesh(const engine::Spline& spline, const std::vector<RoadLane>& lanes,
                                            float width, float height, float sampleDistance) {
    auto mesh = std::make_shared<engine::Mesh>();
    const std::vector<Section> sections = Sections(spline, sampleDistance);
    const size_t laneCount = lanes.size();
    if (laneCount == 0 || sections.size() < 2) {
        mesh->MarkChanged();
        return mesh;
    }
    const float share = width / static_cast<float>(laneCount);
    const glm::vec3 down{0.0f, -1.0f, 0.0f};

    // Per section and lane, the lane's left and right edge (distances to the left of the centre line).
    struct Edges {
        float Left;
        float Right;
    };
    std::vector<std::vector<Edges>> edges(sections.size(), std::vector<Edges>(laneCount));
    std::vector<size_t> leftmost(sections.size()), rightmost(sections.size());
    std::vector<float> centre(laneCount);
    std::vector<size_t> order(laneCount);
    std::vector<size_t> hints(laneCount, SIZE_MAX);
    for (size_t s = 0; s < sections.size(); ++s) {
        for (size_t l = 0; l < laneCount; ++l) {
            centre[l] = LaneCentre(lanes[l], spline, sections[s], hints[l]);
        }
        std::iota(order.begin(), order.end(), size_t{0});
        // From the right of the road to its left.
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return centre[a] < centre[b]; });
        for (size_t k = 0; k < laneCount; ++k) {
            const size_t lane = order[k];
            const float right =
                k == 0 ? centre[lane] - share * 0.5f : (centre[order[k - 1]] + centre[lane]) * 0.5f;
            const float left = k + 1 == laneCount ? centre[lane] + share * 0.5f
                                                  : (centre[lane] + centre[order[k + 1]]) * 0.5f;
            edges[s][lane] = {left, right};
        }
        rightmost[s] = order.front();
        leftmost[s] = order.back();
    }

    MeshWriter writer(*mesh);
    std::vector<std::vector<uint32_t>> indices(laneCount);
    auto quad = [](std::vector<uint32_t>& out, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        // a, b across the earlier section (left to right), c, d the same on the later one: faces up.
        out.insert(out.end(), {a, d, b, a, c, d});
    };

    // Lane surfaces: six vertices across each section, so the rims get hard edges.
    for (size_t l = 0; l < laneCount; ++l) {
        uint32_t previous = 0;
        for (size_t s = 0; s < sections.size(); ++s) {
            const Section& section = sections[s];
            const Edges e = edges[s][l];
            const float laneWidth = std::max(e.Left - e.Right, 0.0f);
            const float rim = std::min(0.08f, laneWidth * 0.1f);
            const float across[6] = {e.Left,        e.Left - rim,  e.Left - rim,
                                     e.Right + rim, e.Right + rim, e.Right};
            const float shades[6] = {RimShade, RimShade, 1.0f, 1.0f, RimShade, RimShade};
            const float v = (section.Along + RoadRunUp) / std::max(share, 0.0001f);
            uint32_t first = 0;
            for (int k = 0; k < 6; ++k) {
                const glm::vec3 p = section.Position - section.Right * across[k];
                const float u = laneWidth > 0.0f ? (e.Left - across[k]) / laneWidth : 0.0f;
                const uint32_t index = writer.Add(p, section.Up, {u, v}, shades[k]);
                if (k == 0) {
                    first = index;
                }
            }
            if (s > 0) {
                for (uint32_t k = 0; k < 6; k += 2) {
                    quad(indices[l], previous + k, previous + k + 1, first + k, first + k + 1);
                }
            }
            previous = first;
        }
    }

    // Walls down both sides, in the material of whichever lane is outermost there.
    for (int side = 0; side < 2; ++side) {
        const bool leftSide = side == 0;
        uint32_t previousTop = 0;
        for (size_t s = 0; s < sections.size(); ++s) {
            const Section& section = sections[s];
            const size_t lane = leftSide ? leftmost[s] : rightmost[s];
            const float across = leftSide ? edges[s][lane].Left : edges[s][lane].Right;
            const glm::vec3 top = section.Position - section.Right * across;
            const glm::vec3 outward = leftSide ? -section.Right : section.Right;
            const float v = (section.Along + RoadRunUp) / std::max(share, 0.0001f);
            const uint32_t t = writer.Add(top, outward, {0.0f, v}, WallTopShade);
            writer.Add(top + down * height, outward, {1.0f, v}, WallBottomShade);
            if (s > 0) {
                const uint32_t pt = previousTop, pb = previousTop + 1, b = t + 1;
                std::vector<uint32_t>& out = indices[lane];
                if (leftSide) {
                    out.insert(out.end(), {pt, pb, t, pb, b, t});
                } else {
                    out.insert(out.end(), {pt, t, pb, pb, t, b});
                }
            }
            previousTop = t;
        }
    }

    for (size_t l = 0; l < laneCount; ++l) {
        const auto first = static_cast<uint32_t>(mesh->Indices.size());
        mesh->Indices.insert(mesh->Indices.end(), indices[l].begin(), indices[l].end());
        mesh->SubMeshes.push_back({first, static_cast<uint32_t>(indices[l].size())});
    }
    mesh->MarkChanged();
    return mesh;
}

void SplinePathGenerator::OnValidate() {
    if (!Spline) {
        Spline = SplineOfRouteOn(GetGameObject());
    }
    if (Spline && TargetMaterial && MeshRenderer) {
        auto& materials = MeshRenderer->Materials;
        if (materials.empty() || materials.front() != TargetMaterial) {
            MeshRenderer->SetMaterial(TargetMaterial);
        }
    }
}

void SplinePathGenerator::Generate() {
    if (!Spline) {
        return;
    }
    Mesh = BuildRoadMesh(*Spline, {RoadLane{Spline, 0.0f}}, Width, Height, SampleDistance);
    engine::MeshRenderer& renderer = RendererFor(GetGameObject(), MeshRenderer);
    MeshFilter = MeshRenderer;
    renderer.Mesh = Mesh;
    if (TargetMaterial) {
        renderer.SetMaterial(TargetMaterial);
    }
}

void SplineMultiplePathGenerator::OnValidate() {
    if (!Spline) {
        Spline = SplineOfRouteOn(GetGameObject());
    }
}

void SplineMultiplePathGenerator::Generate(const std::vector<engine::Ref<RouteDescription>>& routes) {
    if (!Spline) {
        return;
    }
    std::vector<RoadLane> lanes;
    for (const auto& route : routes) {
        if (route && route->Spline) {
            lanes.push_back({route->Spline, route->Offset});
        } else {
            // A route without a spline still owns its slot; its lane follows the road's centre.
            lanes.push_back({Spline, 0.0f});
        }
    }
    Mesh = BuildRoadMesh(*Spline, lanes, Width, Height, SampleDistance);
    engine::MeshRenderer& renderer = RendererFor(GetGameObject(), MeshRenderer);
    MeshFilter = MeshRenderer;
    renderer.Mesh = Mesh;
    renderer.Materials = TargetMaterials;
}

void CheckRoadRenderer(SceneData& sceneData) {
    if (sceneData.RoadMeshRenderer) {
        return;
    }
    for (engine::GameObject* object : engine::SceneManager::AllObjects()) {
        if (auto* generator = object->GetComponent<SplineMultiplePathGenerator>()) {
            sceneData.RoadMeshRenderer = generator->MeshRenderer;
            return;
        }
    }
    engine::Log::Error("can't find SplineMultiplePathGenerator on scene");
}

}  // namespace game
