#pragma once

#include <memory>
#include <string>

#include "engine/core/object.h"

namespace engine {
class Sprite;
}

namespace game {

/// A target word and the picture that stands for it on a checkpoint.
class WordAsset : public engine::Object {
public:
    /// Compared exactly with what the player submits.
    std::string Word;
    /// The picture shown on the checkpoint's image (see LoadWordSprite).
    std::shared_ptr<engine::Sprite> Sprite;
    /// The picture's file, relative to the assets folder ("pictures/cat.png").
    std::string SpriteFile;
};

}  // namespace game
