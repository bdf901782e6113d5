/*
 * Builds a sprite over a texture and works out its size in pixels and its shape from the texture
 * coordinates.
 */
#include "engine/render/sprite.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<engine::Texture> texture, std::string name) {
    auto sprite = std::make_shared<Sprite>();
    sprite->Texture = std::move(texture);
    sprite->Name = std::move(name);
    return sprite;
}

glm::vec2 Sprite::PixelSize() const {
    if (!Texture) {
        return glm::vec2(0.0f);
    }
    return glm::vec2((Uv.z - Uv.x) * static_cast<float>(Texture->Width),
                     (Uv.w - Uv.y) * static_cast<float>(Texture->Height));
}

float Sprite::Aspect() const {
    glm::vec2 size = PixelSize();
    // Without a texture the height is 0, so nothing is divided by it.
    return size.y > 0.0f ? size.x / size.y : 1.0f;
}

}  // namespace engine
