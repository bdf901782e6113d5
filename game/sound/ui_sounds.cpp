#include "game/sound/ui_sounds.h"

#include <memory>
#include <unordered_map>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/services.h"
#include "engine/settings/settings.h"
#include "game/model/ui.h"
#include "game/persistence/progress.h"

namespace game {

namespace {

struct SoundInfo {
    const char* File;
    // The mix: every file peaks at the same level, so these set what stands out. The word verdicts and
    // the finish are the news; clicks, ticks and gems come often and sit lower.
    float Volume;
};

SoundInfo Info(UiSound sound) {
    switch (sound) {
        case UiSound::Click:
            return {"sounds/click.wav", 0.45f};
        case UiSound::CountdownTick:
            return {"sounds/countdown.wav", 0.6f};
        case UiSound::Go:
            return {"sounds/go.wav", 0.7f};
        case UiSound::WordAccepted:
            return {"sounds/word_accepted.wav", 0.65f};
        case UiSound::WordWrong:
            return {"sounds/word_rejected.wav", 0.65f};
        case UiSound::WordRepeated:
            return {"sounds/word_repeated.wav", 0.65f};
        case UiSound::DoorOpen:
            return {"sounds/door_open.wav", 0.5f};
        case UiSound::Gem:
            return {"sounds/gem.wav", 0.4f};
        case UiSound::Win:
            return {"sounds/win.wav", 0.75f};
        case UiSound::Finish:
            return {"sounds/finish.wav", 0.75f};
        case UiSound::SkinGrant:
            return {"sounds/skin_grant.wav", 0.7f};
    }
    return {"", 0.0f};
}

std::shared_ptr<engine::AudioClip> Clip(const std::string& relative) {
    // One load per file for the whole process; a file that fails stays null so the log gets one line.
    static std::unordered_map<std::string, std::shared_ptr<engine::AudioClip>> clips;
    auto it = clips.find(relative);
    if (it == clips.end()) {
        std::string error;
        auto clip = engine::AudioClip::Load(engine::AssetPath(relative), &error);
        if (!clip) {
            engine::Log::Warning("Sound '" + relative + "' can't be played: " + error);
        }
        it = clips.emplace(relative, std::move(clip)).first;
    }
    return it->second;
}

}  // namespace

const char* UiSoundFile(UiSound sound) {
    return Info(sound).File;
}

void PlayUiSound(UiSound sound) {
    const SoundInfo info = Info(sound);
    PlaySoundFile(engine::Services::Get<UI>(), info.File, info.Volume);
}

void PlaySoundFile(const UI* ui, const std::string& relative, float volume) {
    // Without a settings store (system tests) the setting reads as its default: on.
    const bool soundOn = !engine::Settings::IsOpen() || Progress::MusicOn();
    if (!soundOn || relative.empty()) {
        return;
    }
    auto clip = Clip(relative);
    if (!clip) {
        return;
    }
    engine::AudioSource* source = ui != nullptr ? ui->AudioSource.Get() : nullptr;
    if (source != nullptr) {
        source->PlayOneShot(clip, volume);
    } else {
        engine::Audio::PlayOnce(*clip, volume);
    }
}

}  // namespace game
