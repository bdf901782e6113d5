#include "game/race/road.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <numeric>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/model/helper.h"
#include "game/model/scene_data.h"

namespace game {

namespace {

// Vertex shades: the lane's own color in the middle, a darker rim at its edges, the walls darker still.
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

engine::Vertex Shaded(glm::vec3 position, glm::vec3 normal, glm::vec2 uv, float shade) {
    return {position, normal, uv, glm::vec4(shade, shade, shade, 1.0f)};
}

// How far a left-out section's vertices may lie from the quads drawn across it: a hundredth of a scene
// unit (under a pixel even right behind the runner), their normals about a degree, their texture
// coordinates a five-hundredth.
constexpr float PositionTolerance = 0.01f;
constexpr float NormalTolerance = 0.02f;
constexpr float UvTolerance = 0.002f;
// At most this many sample steps between two kept sections, so that long straights still come in pieces
// the renderer can leave out when they are behind the camera.
constexpr size_t MaxSectionsSkipped = 32;

// Each vertex's position, normal and texture coordinates, one row of floats per section, and how far
// each of them may lie off the straight line.
constexpr size_t FloatsPerVertex = 8;
constexpr float Tolerances[FloatsPerVertex] = {PositionTolerance, PositionTolerance, PositionTolerance,
                                               NormalTolerance,   NormalTolerance,   NormalTolerance,
                                               UvTolerance,       UvTolerance};

std::vector<float> FlatRows(const std::vector<engine::Vertex>& rows) {
    std::vector<float> flat;
    flat.reserve(rows.size() * FloatsPerVertex);
    for (const engine::Vertex& v : rows) {
        flat.insert(flat.end(), {v.Position.x, v.Position.y, v.Position.z, v.Normal.x, v.Normal.y, v.Normal.z,
                                 v.Uv.x, v.Uv.y});
    }
    return flat;
}

// Four floats side by side, and the per-lane result of comparing two of them (all bits set where true).
using Four = float __attribute__((vector_size(16)));
using FourMask = int32_t __attribute__((vector_size(16)));

inline Four LoadFour(const float* p) {
    Four v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline Four Magnitude(Four v) {
    return reinterpret_cast<Four>(reinterpret_cast<FourMask>(v) & 0x7fffffff);
}

// Whether the row `here` lies, to within the tolerances, where the straight line from row `a` to row `b`
// puts it at `t`: glm's mix, a * (1 - t) + b * t, component by component, four at a time.
bool OnTheLine(const float* a, const float* b, const float* here, size_t floats, float t) {
    static_assert(FloatsPerVertex == 8);
    const Four keep = Four{} + (1.0f - t);
    const Four at = Four{} + t;
    const Four lower = LoadFour(Tolerances);
    const Four upper = LoadFour(Tolerances + 4);
    FourMask near = FourMask{} - 1;
    for (size_t i = 0; i < floats; i += FloatsPerVertex) {
        const Four first = (LoadFour(a + i) * keep + LoadFour(b + i) * at) - LoadFour(here + i);
        const Four second = (LoadFour(a + i + 4) * keep + LoadFour(b + i + 4) * at) - LoadFour(here + i + 4);
        near &= (Magnitude(first) <= lower) & (Magnitude(second) <= upper);
    }
    return (near[0] & near[1] & near[2] & near[3]) != 0;
}

// The sections, in order, that the road's shape needs: the first and the last, and each one where a
// straight run from the last kept section ends. A run from `first` to `last` holds when every section
// strictly between is drawn, to within the tolerances, by quads from first straight to last (its vertices
// where the straight line puts them) and the walls stay with the same lanes all along.
std::vector<size_t> SectionsTheShapeNeeds(const std::vector<engine::Vertex>& rows, size_t perSection,
                                          const std::vector<Section>& sections,
                                          const std::vector<size_t>& leftmost,
                                          const std::vector<size_t>& rightmost) {
    const std::vector<float> flat = FlatRows(rows);
    const size_t floats = perSection * FloatsPerVertex;
    auto row = [&](size_t s) { return flat.data() + s * floats; };
    // Whether section `s` lies on the line from `first` to `last`, whose ends are `length` apart.
    auto onTheLine = [&](size_t first, size_t last, size_t s, float length) {
        const float t = (sections[s].Along - sections[first].Along) / length;
        // A t out of range would put NaN in every mix, and no vertex would be near.
        return std::isfinite(t) && OnTheLine(row(first), row(last), row(s), floats, t);
    };
    auto spans = [&](size_t first, size_t last) {
        const float length = sections[last].Along - sections[first].Along;
        if (length <= 0.0f) {
            return false;
        }
        // The middle of a run strays furthest from a bend's chord: try it first.
        const size_t middle = first + (last - first) / 2;
        if (middle > first && !onTheLine(first, last, middle, length)) {
            return false;
        }
        for (size_t s = first + 1; s < last; ++s) {
            if (s != middle && !onTheLine(first, last, s, length)) {
                return false;
            }
        }
        return true;
    };

    std::vector<size_t> kept{0};
    size_t anchor = 0;
    while (anchor + 1 < sections.size()) {
        // The first section past the anchor whose walls belong to other lanes: no run reaches it.
        size_t walls = anchor + 1;
        while (walls < sections.size() && leftmost[walls] == leftmost[anchor] &&
               rightmost[walls] == rightmost[anchor]) {
            ++walls;
        }
        size_t reach = anchor + 1;
        while (reach + 1 < sections.size() && reach - anchor < MaxSectionsSkipped && reach + 1 < walls &&
               spans(anchor, reach + 1)) {
            ++reach;
        }
        kept.push_back(reach);
        anchor = reach;
    }
    return kept;
}

}  // namespace

namespace {

engine::Mesh::Contents RoadContents(const engine::Spline& spline, const std::vector<RoadLane>& lanes,
                                    float width, float height, float sampleDistance) {
    engine::Mesh::Contents mesh;
    const std::vector<Section> sections = Sections(spline, sampleDistance);
    const size_t laneCount = lanes.size();
    if (laneCount == 0 || sections.size() < 2) {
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

    // Every vertex a section adds to the mesh, lanes first (six across each), then the two walls' tops
    // and bottoms.
    const size_t perSection = laneCount * 6 + 4;
    std::vector<engine::Vertex> rows(sections.size() * perSection);
    for (size_t s = 0; s < sections.size(); ++s) {
        const Section& section = sections[s];
        engine::Vertex* row = &rows[s * perSection];
        const float v = (section.Along + RoadRunUp) / std::max(share, 0.0001f);
        for (size_t l = 0; l < laneCount; ++l) {
            const Edges e = edges[s][l];
            const float laneWidth = std::max(e.Left - e.Right, 0.0f);
            const float rim = std::min(0.08f, laneWidth * 0.1f);
            const float across[6] = {e.Left,        e.Left - rim,  e.Left - rim,
                                     e.Right + rim, e.Right + rim, e.Right};
            const float shades[6] = {RimShade, RimShade, 1.0f, 1.0f, RimShade, RimShade};
            for (int k = 0; k < 6; ++k) {
                const float u = laneWidth > 0.0f ? (e.Left - across[k]) / laneWidth : 0.0f;
                row[l * 6 + k] =
                    Shaded(section.Position - section.Right * across[k], section.Up, {u, v}, shades[k]);
            }
        }
        for (int side = 0; side < 2; ++side) {
            const bool leftSide = side == 0;
            const size_t lane = leftSide ? leftmost[s] : rightmost[s];
            const float across = leftSide ? edges[s][lane].Left : edges[s][lane].Right;
            const glm::vec3 top = section.Position - section.Right * across;
            const glm::vec3 outward = leftSide ? -section.Right : section.Right;
            engine::Vertex* wall = row + laneCount * 6 + static_cast<size_t>(side) * 2;
            wall[0] = Shaded(top, outward, {0.0f, v}, WallTopShade);
            wall[1] = Shaded(top + down * height, outward, {1.0f, v}, WallBottomShade);
        }
    }
    // Where the road runs straight and its lanes keep their widths, the sections in between add nothing
    // a quad from the one before to the one after would not draw: only the sections the shape needs stay.
    const std::vector<size_t> kept = SectionsTheShapeNeeds(rows, perSection, sections, leftmost, rightmost);

    std::vector<std::vector<uint32_t>> indices(laneCount);
    auto quad = [](std::vector<uint32_t>& out, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        // a, b across the earlier section (left to right), c, d the same on the later one: faces up.
        out.insert(out.end(), {a, d, b, a, c, d});
    };
    mesh.Vertices.reserve(kept.size() * perSection);
    // The vertices of `count` columns of the kept sections' rows, starting at column `at`, one kept
    // section after the other; returns the index of the first.
    auto columns = [&](size_t at, size_t count) {
        const auto first = static_cast<uint32_t>(mesh.Vertices.size());
        for (size_t s : kept) {
            const auto row = rows.begin() + static_cast<std::ptrdiff_t>(s * perSection + at);
            mesh.Vertices.insert(mesh.Vertices.end(), row, row + static_cast<std::ptrdiff_t>(count));
        }
        return first;
    };

    // Lane surfaces: six vertices across each section, so the rims get hard edges.
    for (size_t l = 0; l < laneCount; ++l) {
        const uint32_t first = columns(l * 6, 6);
        for (uint32_t n = 1; n < kept.size(); ++n) {
            const uint32_t previous = first + (n - 1) * 6, here = first + n * 6;
            for (uint32_t k = 0; k < 6; k += 2) {
                quad(indices[l], previous + k, previous + k + 1, here + k, here + k + 1);
            }
        }
    }
    // Walls down both sides, in the material of whichever lane is outermost there.
    for (int side = 0; side < 2; ++side) {
        const uint32_t first = columns(laneCount * 6 + static_cast<size_t>(side) * 2, 2);
        for (uint32_t n = 1; n < kept.size(); ++n) {
            const uint32_t pt = first + (n - 1) * 2, pb = pt + 1, t = first + n * 2, b = t + 1;
            std::vector<uint32_t>& out = indices[side == 0 ? leftmost[kept[n]] : rightmost[kept[n]]];
            if (side == 0) {
                out.insert(out.end(), {pt, pb, t, pb, b, t});
            } else {
                out.insert(out.end(), {pt, t, pb, pb, t, b});
            }
        }
    }

    for (size_t l = 0; l < laneCount; ++l) {
        const auto first = static_cast<uint32_t>(mesh.Indices.size());
        mesh.Indices.insert(mesh.Indices.end(), indices[l].begin(), indices[l].end());
        mesh.SubMeshes.push_back({first, static_cast<uint32_t>(indices[l].size())});
    }
    return mesh;
}

}  // namespace

std::shared_ptr<engine::Mesh> BuildRoadMesh(const engine::Spline& spline, const std::vector<RoadLane>& lanes,
                                            float width, float height, float sampleDistance) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetContents(RoadContents(spline, lanes, width, height, sampleDistance));
    return mesh;
}

std::shared_ptr<engine::Mesh> RoadMeshOnFirstUse(std::shared_ptr<const engine::Spline> spline,
                                                 std::vector<RoadLane> lanes, float width, float height,
                                                 float sampleDistance) {
    if (engine::Mesh::MakingAhead()) {
        // Made on a worker while the level's first frames run: with splines of its own, since sampling
        // a spline moves its look-up hints. A copy reads exactly as the spline it was made from.
        std::map<const engine::Spline*, std::shared_ptr<const engine::Spline>> copies;
        auto own = [&](const std::shared_ptr<const engine::Spline>& original) {
            auto& copy = copies[original.get()];
            if (!copy && original) {
                copy = std::make_shared<const engine::Spline>(*original);
            }
            return copy;
        };
        spline = own(spline);
        for (RoadLane& lane : lanes) {
            lane.Spline = own(lane.Spline);
        }
    }
    return engine::Mesh::MakeAhead(
        [spline = std::move(spline), lanes = std::move(lanes), width, height, sampleDistance] {
            return RoadContents(*spline, lanes, width, height, sampleDistance);
        });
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
    Mesh = RoadMeshOnFirstUse(Spline, {RoadLane{Spline, 0.0f}}, Width, Height, SampleDistance);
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
    Mesh = RoadMeshOnFirstUse(Spline, std::move(lanes), Width, Height, SampleDistance);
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
