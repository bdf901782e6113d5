/*
 * Hands clips to Audio at Volume times the scale; Mute blocks new plays, not sounds already
 * started.
 */
#include "engine/audio/audio_source.h"

namespace engine {

void AudioSource::Play() {
    PlayOneShot(Clip);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip || Mute) {
        return;
    }
    Audio::PlayOnce(*clip, Volume * volumeScale);
}

}  // namespace engine
