#pragma once

#include <memory>

#include "engine/audio/audio.h"
#include "engine/scene/component.h"

namespace engine {

/// Plays clips for its object (the UI's interface sounds, effects).
class AudioSource : public Cloneable<AudioSource> {
public:
    std::shared_ptr<AudioClip> Clip;
    /// 0..1, times the master volume.
    float Volume = 1.0f;
    bool Mute = false;

    /// Plays Clip once.
    void Play();
    /// Plays another clip once, at Volume times `volumeScale`.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
};

}  // namespace engine
