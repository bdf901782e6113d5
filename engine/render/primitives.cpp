/*
 * Generates triangle meshes for basic solids, flat quads and multi-lane ribbons along a spline.
 * Each shape function starts an empty mesh, appends vertices and indices through Builder, and
 * passes it to Finish, which must follow the last edit because it computes the bounds from the
 * vertices. Round solids are turned from a profile of radius and height pairs; their public
 * versions build the shape twice and hang the cheaper one on the first as Coarse. For a ribbon,
 * SampleSpline turns a curve into cross-sections that Ribbon then joins into strips.
 */
#include "engine/render/primitives.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/math/spline.h"

namespace engine {

namespace {

// Appends to the mesh and never clears it, so several parts can share one mesh, which must outlive
// the builder.
class Builder {
public:
    explicit Builder(Mesh& mesh) : _mesh(mesh) {}

    uint32_t Add(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        _mesh.Vertices.push_back(Vertex{p, n, uv, glm::vec4(1.0f)});
        return static_cast<uint32_t>(_mesh.Vertices.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c) { _mesh.Indices.insert(_mesh.Indices.end(), {a, b, c}); }

    /// A flat-shaded triangle with its own vertices (counter-clockwise seen from outside).
    void FlatTri(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
        // The three corners must not lie on one line: the cross product would be zero and have no
        // direction to normalize.
        glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
        Tri(Add(a, n, {0, 0}), Add(b, n, {1, 0}), Add(c, n, {0.5f, 1}));
    }
    /// A flat quad a-b-c-d counter-clockwise seen from outside.
    void FlatQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
        glm::vec3 n = glm::normalize(glm::cross(b - a, d - a));
        uint32_t i0 = Add(a, n, {0, 0}), i1 = Add(b, n, {1, 0}), i2 = Add(c, n, {1, 1}),
                 i3 = Add(d, n, {0, 1});
        Tri(i0, i1, i2);
        Tri(i0, i2, i3);
    }

    /// A disc cap at height y facing up (+1) or down (-1).
    void Cap(float radius, float y, int segments, float facing) {
        glm::vec3 n(0, facing, 0);
        uint32_t centre = Add({0, y, 0}, n, {0.5f, 0.5f});
        uint32_t first = static_cast<uint32_t>(_mesh.Vertices.size());
        for (int i = 0; i <= segments; ++i) {
            float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
            Add({std::cos(a) * radius, y, std::sin(a) * radius}, n,
                {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        for (int i = 0; i < segments; ++i) {
            uint32_t a = first + static_cast<uint32_t>(i), b = a + 1;
            // Angles grow from +x towards +z, which is clockwise seen from above, so the upward
            // cap swaps a and b to face outward.
            if (facing > 0) {
                Tri(centre, b, a);
            } else {
                Tri(centre, a, b);
            }
        }
    }

    /// A surface of revolution about the y axis through the given (radius, y) profile, bottom to top,
    /// with smooth normals taken from the profile.
    void Lathe(const std::vector<glm::vec2>& profile, const std::vector<glm::vec2>& normals, int segments) {
        uint32_t first = static_cast<uint32_t>(_mesh.Vertices.size());
        const int rows = static_cast<int>(profile.size());
        for (int r = 0; r < rows; ++r) {
            // The last column repeats the first position with u = 1 rather than 0, so a texture
            // wraps without running backwards across the seam.
            for (int s = 0; s <= segments; ++s) {
                float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
                float c = std::cos(a), sn = std::sin(a);
                glm::vec3 p(c * profile[r].x, profile[r].y, sn * profile[r].x);
                glm::vec3 n = glm::normalize(glm::vec3(c * normals[r].x, normals[r].y, sn * normals[r].x));
                Add(p, n,
                    {static_cast<float>(s) / static_cast<float>(segments),
                     static_cast<float>(r) / static_cast<float>(std::max(1, rows - 1))});
            }
        }
        const uint32_t stride = static_cast<uint32_t>(segments + 1);
        for (int r = 0; r + 1 < rows; ++r) {
            for (int s = 0; s < segments; ++s) {
                // With 4 segments the stride is 5: for first = 0, r = 0 and s = 3, the corners are
                // a = 3, b = 4, c = 8 and d = 9.
                uint32_t a = first + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(s);
                uint32_t b = a + 1, c = a + stride, d = c + 1;
                Tri(a, c, b);
                Tri(b, c, d);
            }
        }
    }

private:
    Mesh& _mesh;
};

// MarkChanged also clears Coarse, so a coarse version may be attached only afterwards, as
// WithCoarse does.
std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> mesh) {
    mesh->MarkChanged();
    return mesh;
}

/// Profile of a sphere-like shape: a quarter circle arc from angle a0 to a1 (radians, 0 = equator).
void Arc(std::vector<glm::vec2>& profile, std::vector<glm::vec2>& normals, float radius, float centreY,
         float a0, float a1, int steps) {
    for (int i = 0; i <= steps; ++i) {
        float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps);
        glm::vec2 n(std::cos(a), std::sin(a));
        // At the poles the cosine can come out slightly below zero in float; the clamp keeps the
        // radius from turning negative.
        profile.push_back({std::max(0.0f, n.x * radius), centreY + n.y * radius});
        normals.push_back(n);
    }
}

}  // namespace

namespace Primitives {

std::shared_ptr<Mesh> Box(glm::vec3 size) {
    auto mesh = std::make_shared<Mesh>();
    Builder b(*mesh);
    glm::vec3 h = size * 0.5f;
    // Corners 0 to 3 lie at -z and 4 to 7 at +z, in the same order around each. The faces share no
    // vertices, so each keeps its own normal: 24 vertices and 36 indices.
    glm::vec3 p[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
                      {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
    b.FlatQuad(p[4], p[5], p[6], p[7]);  // +z
    b.FlatQuad(p[1], p[0], p[3], p[2]);  // -z
    b.FlatQuad(p[5], p[1], p[2], p[6]);  // +x
    b.FlatQuad(p[0], p[4], p[7], p[3]);  // -x
    b.FlatQuad(p[7], p[6], p[2], p[3]);  // +y
    b.FlatQuad(p[0], p[1], p[5], p[4]);  // -y
    return Finish(mesh);
}

namespace {

std::shared_ptr<Mesh> SphereShape(float radius, int segments, int rings) {
    assert(segments >= 3 && rings >= 2 && "Primitives::Sphere: too few segments or rings");
    auto mesh = std::make_shared<Mesh>();
    std::vector<glm::vec2> profile, normals;
    // The arc runs from the bottom pole to the top, as Lathe wants its rows. Each pole row
    // collapses to a point, so one triangle of each quad there has no area.
    Arc(profile, normals, radius, 0.0f, -glm::half_pi<float>(), glm::half_pi<float>(), rings);
    Builder(*mesh).Lathe(profile, normals, segments);
    return Finish(mesh);
}

std::shared_ptr<Mesh> CapsuleShape(float radius, float height, int segments) {
    assert(segments >= 3 && "Primitives::Capsule: too few segments");
    // A height below the diameter is raised to it, leaving no straight part. With radius 0.5 and
    // height 2, half is 0.5, and the caps are centred at y = -0.5 and 0.5.
    height = std::max(height, 2.0f * radius);
    const float half = height * 0.5f - radius;
    auto mesh = std::make_shared<Mesh>();
    std::vector<glm::vec2> profile, normals;
    const int capSteps = std::max(3, segments / 4);
    Arc(profile, normals, radius, -half, -glm::half_pi<float>(), 0.0f, capSteps);
    // Both arcs contain the equator, one at -half and one at +half; Lathe joins those two rows
    // into the straight wall.
    Arc(profile, normals, radius, half, 0.0f, glm::half_pi<float>(), capSteps);
    Builder(*mesh).Lathe(profile, normals, segments);
    return Finish(mesh);
}

std::shared_ptr<Mesh> CylinderShape(float radius, float height, int segments) {
    assert(segments >= 3 && "Primitives::Cylinder: too few segments");
    auto mesh = std::make_shared<Mesh>();
    Builder b(*mesh);
    float h = height * 0.5f;
    b.Lathe({{radius, -h}, {radius, h}}, {{1, 0}, {1, 0}}, segments);
    b.Cap(radius, h, segments, 1.0f);
    b.Cap(radius, -h, segments, -1.0f);
    return Finish(mesh);
}

std::shared_ptr<Mesh> ConeShape(float radius, float height, int segments) {
    assert(segments >= 3 && "Primitives::Cone: too few segments");
    auto mesh = std::make_shared<Mesh>();
    Builder b(*mesh);
    float h = height * 0.5f;
    // Perpendicular to the side: with radius 3 and height 4 the side runs along (-3, 4), and the
    // normal is (4, 3) scaled to (0.8, 0.6).
    glm::vec2 slope = glm::normalize(glm::vec2(height, radius));
    // The tip row gets a tiny radius so that each side keeps its own smooth normal.
    b.Lathe({{radius, -h}, {0.0001f, h}}, {slope, slope}, segments);
    b.Cap(radius, -h, segments, -1.0f);
    return Finish(mesh);
}

// Round shapes drawn a few pixels across: about three fifths of the segments, five at least.
int CoarseSegments(int segments) {
    // Adding 4 before dividing rounds up: 16 segments give 52 / 5 = 10. For 3 segments the minimum
    // gives 5, more than was asked for, so callers take the smaller of both.
    return std::max(5, (segments * 3 + 4) / 5);
}
int CoarseRings(int rings) {
    return std::max(3, (rings * 3 + 4) / 5);
}

std::shared_ptr<Mesh> WithCoarse(std::shared_ptr<Mesh> mesh, std::shared_ptr<Mesh> coarse) {
    // A coarse mesh that saves nothing is dropped: a sphere of 5 segments and 3 rings gets the
    // same counts back, and Coarse stays null.
    if (coarse->Indices.size() < mesh->Indices.size()) {
        mesh->Coarse = std::move(coarse);
    }
    return mesh;
}

}  // namespace

std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
    return WithCoarse(SphereShape(radius, segments, rings),
                      SphereShape(radius, std::min(segments, CoarseSegments(segments)),
                                  std::min(rings, CoarseRings(rings))));
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int segments) {
    return WithCoarse(CapsuleShape(radius, height, segments),
                      CapsuleShape(radius, height, std::min(segments, CoarseSegments(segments))));
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
    return WithCoarse(CylinderShape(radius, height, segments),
                      CylinderShape(radius, height, std::min(segments, CoarseSegments(segments))));
}

std::shared_ptr<Mesh> Cone(float radius, float height, int segments) {
    return WithCoarse(ConeShape(radius, height, segments),
                      ConeShape(radius, height, std::min(segments, CoarseSegments(segments))));
}

std::shared_ptr<Mesh> Octahedron(float radius, float height) {
    auto mesh = std::make_shared<Mesh>();
    Builder b(*mesh);
    glm::vec3 top(0, height * 0.5f, 0), bottom(0, -height * 0.5f, 0);
    // Counter-clockwise seen from above, so a-c-top faces outward, and the lower face reverses the
    // pair.
    glm::vec3 ring[4] = {{radius, 0, 0}, {0, 0, -radius}, {-radius, 0, 0}, {0, 0, radius}};
    for (int i = 0; i < 4; ++i) {
        glm::vec3 a = ring[i], c = ring[(i + 1) % 4];
        b.FlatTri(a, c, top);
        b.FlatTri(c, a, bottom);
    }
    return Finish(mesh);
}

std::shared_ptr<Mesh> Quad(glm::vec2 size) {
    auto mesh = std::make_shared<Mesh>();
    Builder b(*mesh);
    glm::vec2 h = size * 0.5f;
    glm::vec3 n(0, 0, 1);
    uint32_t i0 = b.Add({-h.x, -h.y, 0}, n, {0, 1}), i1 = b.Add({h.x, -h.y, 0}, n, {1, 1});
    uint32_t i2 = b.Add({h.x, h.y, 0}, n, {1, 0}), i3 = b.Add({-h.x, h.y, 0}, n, {0, 0});
    b.Tri(i0, i1, i2);
    b.Tri(i0, i2, i3);
    return Finish(mesh);
}

std::vector<RibbonSample> SampleSpline(const Spline& spline, float step) {
    std::vector<RibbonSample> samples;
    const float length = spline.Length();
    // Rounding up keeps the spacing within step: length 10 and step 3 give 4 intervals of 2.5, so
    // 5 samples. The minimums prevent a division by a zero step and keep two samples even for a
    // zero length.
    const int count = std::max(1, static_cast<int>(std::ceil(length / std::max(step, 0.01f))));
    for (int i = 0; i <= count; ++i) {
        const SplineSample s =
            spline.SampleAtDistance(length * static_cast<float>(i) / static_cast<float>(count));
        samples.push_back({s.Location, s.Rotation * glm::vec3(1.0f, 0.0f, 0.0f), s.Up});
    }
    return samples;
}

std::shared_ptr<Mesh> Ribbon(const std::vector<RibbonSample>& samples, float laneWidth, int laneCount) {
    assert(laneCount >= 1 && "Primitives::Ribbon: needs at least one lane");
    auto mesh = std::make_shared<Mesh>();
    if (samples.size() < 2) {
        // One cross-section spans no surface. The mesh stays without sub-meshes, so it reports one
        // empty sub-mesh rather than laneCount.
        return Finish(mesh);
    }
    Builder b(*mesh);
    const float total = laneWidth * static_cast<float>(laneCount);
    std::vector<float> along(samples.size(), 0.0f);
    for (size_t i = 1; i < samples.size(); ++i) {
        along[i] = along[i - 1] + glm::length(samples[i].Position - samples[i - 1].Position);
    }
    for (int lane = 0; lane < laneCount; ++lane) {
        // Three lanes of width 2 start at -3, -1 and 1 to the side of the centre line.
        const float left = -total * 0.5f + laneWidth * static_cast<float>(lane);
        const uint32_t first = static_cast<uint32_t>(mesh->Vertices.size());
        for (size_t i = 0; i < samples.size(); ++i) {
            const auto& s = samples[i];
            // Lengths are counted in lane widths, so a texture keeps its proportions: 5 units
            // along a lane of width 2 give v = 2.5.
            float v = along[i] / std::max(laneWidth, 0.0001f);
            b.Add(s.Position + s.Right * left, s.Up, {0, v});
            b.Add(s.Position + s.Right * (left + laneWidth), s.Up, {1, v});
        }
        const uint32_t firstIndex = static_cast<uint32_t>(mesh->Indices.size());
        for (uint32_t i = 0; i + 1 < samples.size(); ++i) {
            // Right, up and forward follow the scene's convention (forward = right x up), so the
            // upward face winds this way.
            uint32_t a = first + i * 2, c = a + 2;
            b.Tri(a, c + 1, a + 1);
            b.Tri(a, c, c + 1);
        }
        // With 5 samples a lane adds 4 * 6 = 24 indices, so lane 1 covers indices 24 to 47.
        mesh->SubMeshes.push_back({firstIndex, static_cast<uint32_t>(mesh->Indices.size()) - firstIndex});
    }
    return Finish(mesh);
}

}  // namespace Primitives

}  // namespace engine
