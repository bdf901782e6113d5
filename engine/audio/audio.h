#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {

/// A sound loaded into memory (WAV or OGG).
class AudioClip : public Object {
public:
    /// Loads and decodes the file. On failure returns null and sets `error` naming the file and the
    /// reason. Without a sound device the file is still checked, so a broken sound shows up everywhere.
    static std::shared_ptr<AudioClip> Load(const std::string& path, std::string* error = nullptr);
    ~AudioClip() override;

    /// Bytes the decoded samples take in memory (0 when no device is open and nothing was decoded).
    size_t Bytes() const;

    struct Chunk;

private:
    friend class Audio;
    std::unique_ptr<Chunk> _chunk;
};

/// The sound output: clips mixed on a shared set of channels under one master volume. With no device
/// (or when opened silent for headless runs) every call works and nothing is heard.
class Audio {
public:
    /// Opens the default device, or SDL's dummy device when there is none. `silent` opens nothing.
    /// Logs one info line when the game plays silently.
    static void Init(bool silent);
    static void Shutdown();
    /// Full volume, not paused, nothing played yet; the device stays as Init left it.
    static void Reset();
    /// True until Init opened a real device.
    static bool IsSilent();

    /// 0..1, applied at once to everything playing and everything played later.
    static void SetMasterVolume(float volume);
    static float MasterVolume();

    /// Plays the clip once at `volume` (0..1, times the master volume). Returns false when nothing was
    /// started (silent, or every channel busy). A clip that would push the sounds playing together past
    /// full scale is played quieter (see FitVolume).
    static bool PlayOnce(const AudioClip& clip, float volume = 1.0f);
    /// Clips started since start-up, heard or not (tests and the state dump read it).
    static long PlayCount();
    /// The names (file paths) of the last clips started, oldest first, heard or not; at most 32.
    static std::vector<std::string> RecentPlays();

    /// Holds everything playing (`paused` true) or lets it go on. Clips started while paused play.
    static void Pause(bool paused);
    static bool IsPaused();

    /// The volumes of clips playing together may add up to this much: every shipped sound peaks at
    /// -3 dBFS, so two full-volume clips, or three at 0.5, stay under full scale.
    static constexpr float Headroom = 1.4f;
    /// The volume to start a clip at, asked `requested`, with clips of `playing` summed volume still
    /// sounding: the request when it fits under Headroom, what is left otherwise (never below a tenth
    /// of the request, so a busy moment still lets every sound be heard).
    static float FitVolume(float requested, float playing);
};

}  // namespace engine
