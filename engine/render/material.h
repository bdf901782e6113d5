#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/render/texture.h"

namespace engine {

/// Surface look shared by any number of renderers: swap a renderer's material, or edit a shared one
/// and every user changes.
class Material : public Object {
public:
    Material() = default;
    explicit Material(glm::vec4 color, std::string name = {}) : Color(color) { Name = std::move(name); }

    glm::vec4 Color{1.0f};
    /// Optional; multiplied with Color.
    std::shared_ptr<engine::Texture> Texture;
    /// Lit by the scene's light and ambient; unlit surfaces show their color as is.
    bool Lit = true;
    /// Alpha-blended and drawn after opaque geometry, back to front. Also implied by Color.a < 1.
    bool Transparent = false;
    /// Affected by the scene fog.
    bool Fog = true;
    /// Texture coordinates are multiplied by this (road stripes repeat along a lane).
    glm::vec2 UvScale{1.0f};

    bool IsTransparent() const { return Transparent || Color.a < 0.999f; }
};

}  // namespace engine
