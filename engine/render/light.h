#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/component.h"

namespace engine {

/// A directional light shining along its object's +Z. The first active one lights the scene.
class Light : public Cloneable<Light> {
public:
    glm::vec3 Color{1.0f, 0.97f, 0.9f};
    float Intensity = 1.0f;
    bool Enabled = true;

    bool IsActive() const;
    static const std::vector<Light*>& All();

protected:
    void OnAttached() override;
    void OnDetaching() override;
};

/// Scene-wide look: ambient light and linear fog. Levels set them when they load; the game may change
/// the fog color at any time.
struct RenderSettings {
    glm::vec3 AmbientColor{0.62f, 0.66f, 0.76f};
    bool FogEnabled = true;
    glm::vec4 FogColor{0.75f, 0.88f, 1.0f, 1.0f};
    /// Distances from the camera in world units: no fog before FogStart, only fog after FogEnd.
    float FogStart = 25.0f;
    float FogEnd = 90.0f;

    /// The one set of settings the renderer uses.
    static RenderSettings& Current();
};

}  // namespace engine
