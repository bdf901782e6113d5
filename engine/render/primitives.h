#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh.h"

namespace engine {

class Spline;

/// One cross-section of a ribbon: where the centre line is and which way is right and up there.
struct RibbonSample {
    glm::vec3 Position{0.0f};
    glm::vec3 Right{1.0f, 0.0f, 0.0f};
    glm::vec3 Up{0.0f, 1.0f, 0.0f};
};

/// Procedural low-poly meshes, centred on the origin unless said otherwise. Sizes are in world units.
/// The round ones (sphere, capsule, cylinder, cone) carry a Coarse version with about three fifths of
/// the segments, for when they are drawn small.
namespace Primitives {

std::shared_ptr<Mesh> Box(glm::vec3 size = glm::vec3(1.0f));
std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 16, int rings = 10);
/// Upright capsule; `height` is the whole height including both caps (at least 2 * radius).
std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 16);
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 16);
/// Base at y = -height/2, tip at +height/2.
std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 16);
/// A gem: eight flat faces, tips on the y axis.
std::shared_ptr<Mesh> Octahedron(float radius = 0.5f, float height = 1.0f);
/// In the XY plane facing +Z.
std::shared_ptr<Mesh> Quad(glm::vec2 size = glm::vec2(1.0f));
/// A flat strip laid along the samples, `laneCount` lanes of `laneWidth` side by side around the centre
/// line, one sub-mesh per lane (lane 0 on the left). V runs along the strip in world units / laneWidth.
std::shared_ptr<Mesh> Ribbon(const std::vector<RibbonSample>& samples, float laneWidth, int laneCount = 1);
/// Cross-sections every `step` spline units along a spline (in the spline's space), ends included.
std::vector<RibbonSample> SampleSpline(const Spline& spline, float step);

}  // namespace Primitives

}  // namespace engine
