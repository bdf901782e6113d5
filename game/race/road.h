#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/spline.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderers.h"
#include "engine/scene/behaviour.h"

namespace game {

class RouteDescription;
struct SceneData;

/// A road mesh laid along one spline, drawn with one material.
///
/// Our renderers hold their own mesh, so MeshFilter names the renderer that holds Mesh (normally the
/// same as MeshRenderer).
class SplinePathGenerator : public engine::Cloneable<SplinePathGenerator, engine::Behaviour> {
public:
    std::shared_ptr<engine::Spline> Spline;
    std::shared_ptr<engine::Material> TargetMaterial;
    /// How far the road's sides reach down below its surface, in scene units.
    float Height = 100.0f;
    /// Width of the road in scene units.
    float Width = 1.0f;
    /// Spacing of the mesh's cross-sections along the spline, in spline units.
    float SampleDistance = 0.5f;
    engine::Ref<engine::MeshRenderer> MeshRenderer;
    engine::Ref<engine::MeshRenderer> MeshFilter;
    std::shared_ptr<engine::Mesh> Mesh;

    /// The author's edit hook: takes the spline of the route on the same object when none is set, then
    /// gives the renderer TargetMaterial when it draws with another one.
    void OnValidate();
    /// Gives Mesh, made along Spline (one lane of Width) when first drawn or read, to the renderer,
    /// adding one on this object when none is set.
    void Generate();
};

/// The road under a level's lanes: one mesh along Spline with one material slot per route, slot i
/// belonging to route i of the level, in route order. Spawning swaps slot i for the runner's color.
class SplineMultiplePathGenerator : public engine::Cloneable<SplineMultiplePathGenerator, engine::Behaviour> {
public:
    std::shared_ptr<engine::Spline> Spline;
    /// One material per route, in route order.
    std::vector<std::shared_ptr<engine::Material>> TargetMaterials;
    /// How far the road's sides reach down below its surface, in scene units.
    float Height = 100.0f;
    /// Width of the whole road in scene units; each route's lane gets an even share at the road's
    /// edges, and the lanes meet halfway between two neighbouring runners.
    float Width = 1.0f;
    /// Spacing of the mesh's cross-sections along the spline, in spline units.
    float SampleDistance = 0.5f;
    engine::Ref<engine::MeshRenderer> MeshRenderer;
    engine::Ref<engine::MeshRenderer> MeshFilter;
    std::shared_ptr<engine::Mesh> Mesh;

    /// The author's edit hook: takes the spline of the route on the same object when none is set. The
    /// renderer's materials are left alone (spawning owns them).
    void OnValidate();
    /// Gives Mesh, one lane (and sub-mesh) per route along Spline, each lane under its runner, to the
    /// renderer with TargetMaterials, adding a renderer on this object when none is set. The mesh is
    /// made when first drawn or read, from the splines and sizes as they are now.
    void Generate(const std::vector<engine::Ref<RouteDescription>>& routes);
};

/// Where one lane of a road runs: the route's spline and the runner's sideways offset from it.
struct RoadLane {
    std::shared_ptr<const engine::Spline> Spline;
    /// Positive to the left of the direction of travel (as Helper::WithOffset).
    float Offset = 0.0f;
};

/// The mesh of a road along `spline`, with a cross-section every `sampleDistance` spline units (and on
/// straight past both ends, ten units before the start line and three past the finish): one
/// sub-mesh per lane, in lane order. Each lane runs under its runner; two neighbouring lanes meet halfway
/// between their runners, and an outer lane reaches half of an even share (width / lane count) beyond its
/// runner. The road's two sides run `height` straight down as walls, drawn with the outer lanes'
/// materials and shaded darker through the vertex color, as is a thin rim along each lane's edges.
std::shared_ptr<engine::Mesh> BuildRoadMesh(const engine::Spline& spline, const std::vector<RoadLane>& lanes,
                                            float width, float height, float sampleDistance);
/// The same mesh, made the first time it is drawn or read (a run that never draws builds none), or,
/// where meshes are made ahead (engine::Mesh::MakingAhead), at once on a worker from copies of the
/// splines. The splines must keep their shape until the first use.
std::shared_ptr<engine::Mesh> RoadMeshOnFirstUse(std::shared_ptr<const engine::Spline> spline,
                                                 std::vector<RoadLane> lanes, float width, float height,
                                                 float sampleDistance);

/// The level host's editor-time road check: when the scene data has no road renderer yet, takes the
/// renderer of the scene's SplineMultiplePathGenerator, or logs "can't find SplineMultiplePathGenerator
/// on scene" when the scene has none.
void CheckRoadRenderer(SceneData& sceneData);

}  // namespace game
