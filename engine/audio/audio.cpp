#include "engine/audio/audio.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/core/log.h"

namespace engine {

struct AudioClip::Chunk {
    Mix_Chunk* Data = nullptr;
    ~Chunk() {
        if (Data != nullptr) {
            Mix_FreeChunk(Data);
        }
    }
};

namespace {

struct AudioState {
    bool open = false;   // a device (real or dummy) is open
    bool silent = true;  // nothing is heard
    float master = 1.0f;
    long plays = 0;
    bool paused = false;
    std::deque<std::string> recent;
    // The volume each channel was last started at, for the headroom of the next clip.
    std::array<float, 16> channelVolume{};
};

AudioState& State() {
    static AudioState state;
    return state;
}

constexpr int Channels = 16;
constexpr size_t RecentKept = 32;

float PlayingVolume() {
    auto& s = State();
    float sum = 0.0f;
    for (int channel = 0; channel < Channels; ++channel) {
        if (Mix_Playing(channel) != 0) {
            sum += s.channelVolume[static_cast<size_t>(channel)];
        }
    }
    return sum;
}

/// False when there is plainly nothing to play on: no sound server and no sound card. SDL's ALSA
/// backend would otherwise print a screenful of library complaints before giving up.
bool MayHaveSoundOutput() {
#if defined(__linux__) && !defined(__ANDROID__)
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (driver != nullptr && *driver != '\0') {
        return true;  // asked for explicitly: let SDL try it
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        for (const char* socket : {"pulse/native", "pipewire-0"}) {
            if (fs::exists(fs::path(runtime) / socket, ec)) {
                return true;
            }
        }
    }
    if (std::getenv("PULSE_SERVER") != nullptr) {
        return true;
    }
    for (const auto& entry : fs::directory_iterator("/dev/snd", ec)) {
        if (entry.path().filename().string().rfind("pcm", 0) == 0) {
            return true;
        }
    }
    return false;
#else
    return true;
#endif
}

// Every shipped sound is 16-bit mono at 22,050 Hz. Mixing in that same form keeps each clip in memory
// as it is on disk, where a 44.1 kHz stereo mix held a converted copy four times its size (and more,
// with the converter's slack), and nothing is lost: there is nothing above 11 kHz or off-centre to
// keep. A device that wants another rate or channel count gets it, and SDL converts the mix.
constexpr int MixRate = 22050;
constexpr int MixChannels = 1;
#ifdef __EMSCRIPTEN__
// The page mixes on its main thread between frames and its audio runs at the context's rate (48 kHz
// on most phones): 1024 frames, about 21 ms, outlast a slow frame without a gap.
constexpr int DeviceFrames = 1024;
#else
// 512 frames at 22,050 Hz: 23 ms of latency.
constexpr int DeviceFrames = 512;
#endif
// A stand-in device nobody hears only needs a short buffer, and a device's close waits out two of them
// (SDL's drain): 64 frames is 3 ms, where 1024 at 44.1 kHz kept every exit waiting 46 ms and more.
constexpr int SilentDeviceFrames = 64;

bool OpenDevice(int frames) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    if (Mix_OpenAudio(MixRate, MIX_DEFAULT_FORMAT, MixChannels, frames) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(Channels);
    return true;
}

/// A quick look at the first bytes, so a missing or broken sound is reported even when silent.
bool LooksLikeSound(const std::string& path, std::string* why) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (file == nullptr) {
        *why = "file not found or unreadable";
        return false;
    }
    char magic[4] = {};
    const size_t got = SDL_RWread(file, magic, 1, 4);
    SDL_RWclose(file);
    if (got != 4 || (std::memcmp(magic, "RIFF", 4) != 0 && std::memcmp(magic, "OggS", 4) != 0)) {
        *why = "not a WAV or OGG file";
        return false;
    }
    return true;
}

}  // namespace

AudioClip::~AudioClip() = default;

size_t AudioClip::Bytes() const {
    return _chunk != nullptr && _chunk->Data != nullptr ? _chunk->Data->alen : 0;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, std::string* error) {
    std::string why;
    auto fail = [&](const std::string& reason) -> std::shared_ptr<AudioClip> {
        if (error != nullptr) {
            *error = "can't load sound '" + path + "': " + reason;
        }
        return nullptr;
    };
    if (!LooksLikeSound(path, &why)) {
        return fail(why);
    }
    auto clip = std::make_shared<AudioClip>();
    clip->Name = path;
    clip->_chunk = std::make_unique<Chunk>();
    if (State().open) {
        clip->_chunk->Data = Mix_LoadWAV(path.c_str());
        if (clip->_chunk->Data == nullptr) {
            return fail(Mix_GetError());
        }
    }
    return clip;
}

void Audio::Init(bool silent) {
    auto& s = State();
    if (s.open) {
        return;
    }
    if (silent) {
        Log::Info("audio: headless, playing silently");
        return;
    }
    if (MayHaveSoundOutput() && OpenDevice(DeviceFrames)) {
        s.open = true;
        s.silent = false;
    } else {
        const std::string reason = MayHaveSoundOutput() ? Mix_GetError() : "no sound server or sound card";
        // An SDL_AUDIODRIVER variable beats a normal hint, so the fallback needs the override priority.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        s.open = OpenDevice(SilentDeviceFrames);
        s.silent = true;
        Log::Info("audio: no sound device (" + reason + "), playing silently");
    }
    SetMasterVolume(s.master);
}

void Audio::Shutdown() {
    auto& s = State();
    if (s.open) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        s.channelVolume = {};
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    s.open = false;
    s.silent = true;
    s.paused = false;
}

void Audio::Reset() {
    Pause(false);
    SetMasterVolume(1.0f);
    auto& s = State();
    s.plays = 0;
    s.recent.clear();
}

bool Audio::IsSilent() {
    return State().silent;
}

void Audio::SetMasterVolume(float volume) {
    auto& s = State();
    s.master = std::clamp(volume, 0.0f, 1.0f);
    if (s.open) {
        Mix_MasterVolume(static_cast<int>(s.master * MIX_MAX_VOLUME + 0.5f));
    }
}

float Audio::MasterVolume() {
    return State().master;
}

bool Audio::PlayOnce(const AudioClip& clip, float volume) {
    auto& s = State();
    ++s.plays;
    s.recent.push_back(clip.Name);
    if (s.recent.size() > RecentKept) {
        s.recent.pop_front();
    }
    if (!s.open || !clip._chunk || clip._chunk->Data == nullptr) {
        return false;
    }
    const float fitted = FitVolume(std::clamp(volume, 0.0f, 1.0f), PlayingVolume());
    // The volume goes on the channel before the clip starts, so no sample is mixed at the old one.
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0 || channel >= Channels) {
        return false;
    }
    Mix_Volume(channel, static_cast<int>(fitted * MIX_MAX_VOLUME + 0.5f));
    if (Mix_PlayChannel(channel, clip._chunk->Data, 0) < 0) {
        return false;
    }
    s.channelVolume[static_cast<size_t>(channel)] = fitted;
    return true;
}

float Audio::FitVolume(float requested, float playing) {
    const float left = Headroom - std::max(playing, 0.0f);
    return std::clamp(std::min(requested, left), 0.1f * requested, requested);
}

std::vector<std::string> Audio::RecentPlays() {
    const auto& recent = State().recent;
    return {recent.begin(), recent.end()};
}

void Audio::Pause(bool paused) {
    auto& s = State();
    if (s.paused == paused) {
        return;
    }
    s.paused = paused;
    if (s.open) {
        if (paused) {
            Mix_Pause(-1);
        } else {
            Mix_Resume(-1);
        }
    }
}

bool Audio::IsPaused() {
    return State().paused;
}

long Audio::PlayCount() {
    return State().plays;
}

}  // namespace engine
