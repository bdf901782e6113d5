#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/render/texture.h"

namespace engine {

/// A sub-rectangle of a texture: an icon, a tile background, a picture.
class Sprite : public Object {
public:
    std::shared_ptr<engine::Texture> Texture;
    /// Texture coordinates of the rectangle: (u0, v0, u1, v1), v0 at the top.
    glm::vec4 Uv{0.0f, 0.0f, 1.0f, 1.0f};

    /// The whole texture as one sprite.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<engine::Texture> texture,
                                               std::string name = {});
    /// Size of the rectangle in texture pixels.
    glm::vec2 PixelSize() const;
    /// Width over height (1 when unknown).
    float Aspect() const;
};

}  // namespace engine
