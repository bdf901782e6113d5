#pragma once

#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/spline.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;
}  // namespace engine

namespace game {

/// The road under a level's lanes: one mesh along Spline with one material slot per route, slot i
/// belonging to route i.
class SplineMultiplePathGenerator : public engine::Behaviour {
public:
    std::shared_ptr<engine::Spline> Spline;
    /// One material per route, in route order.
    std::vector<std::shared_ptr<engine::Material>> TargetMaterials;
    float Height = 100.0f;
    float Width = 1.0f;
    float SampleDistance = 0.5f;
    engine::Ref<engine::MeshRenderer> MeshRenderer;
    engine::Ref<engine::MeshFilter> MeshFilter;
    std::shared_ptr<engine::Mesh> Mesh;
};

}  // namespace game
