#pragma once

#include <memory>

#include "engine/scene/behaviour.h"
#include "game/model/configuration.h"

namespace game {

/// The boot scene's object: registers the configuration, brings the services up, and one frame
/// later loads the level for the stored level number.
class Boot : public engine::Behaviour {
public:
    std::shared_ptr<game::Configuration> Configuration;

protected:
    void Start() override;
    void Update() override;

private:
    /// The frame in which Start ran; the level load comes one frame later.
    long _startFrame = -1;
    bool _loaded = false;
};

}  // namespace game
