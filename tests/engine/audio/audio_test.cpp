#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/platform/frame_loop.h"
#include "engine/scene/game_object.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

const std::string Sounds = std::string(SPELLDASH_SOURCE_DIR) + "/assets/sounds/";

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetEngine();
        Log::ClearCapture();
        Log::SetEcho(false);
    }
    void TearDown() override {
        Audio::Shutdown();
        Audio::SetMasterVolume(1.0f);
        FrameLoop::ResetEngine();
        Log::SetEcho(true);
    }
};

TEST_F(AudioTest, WithoutADeviceEverythingWorksSilently) {
    // The test machines have no sound card: Init falls back to silence and says so once.
    Audio::Init(false);
    std::string error;
    auto clip = AudioClip::Load(Sounds + "letter_touch.wav", &error);
    ASSERT_TRUE(clip) << error;
    const long before = Audio::PlayCount();
    auto& source = GameObject::Create("Speaker").AddComponent<AudioSource>();
    source.Clip = clip;
    source.Play();
    source.PlayOneShot(clip, 0.5f);
    EXPECT_EQ(Audio::PlayCount(), before + 2);
    source.Mute = true;
    source.Play();
    EXPECT_EQ(Audio::PlayCount(), before + 2) << "a muted source plays nothing";
    if (Audio::IsSilent()) {
        int infos = 0;
        for (const auto& line : Log::Lines()) {
            infos += line.Level == LogLevel::Info && line.Text.find("playing silently") != std::string::npos;
        }
        EXPECT_EQ(infos, 1) << "one info line, nothing for the player";
    }
}

TEST_F(AudioTest, MasterVolumeIsClampedAndKeptAcrossInit) {
    Audio::SetMasterVolume(1.7f);
    EXPECT_EQ(Audio::MasterVolume(), 1.0f);
    Audio::SetMasterVolume(-2.0f);
    EXPECT_EQ(Audio::MasterVolume(), 0.0f);
    Audio::SetMasterVolume(0.25f);
    Audio::Init(true);
    EXPECT_EQ(Audio::MasterVolume(), 0.25f);
    EXPECT_TRUE(Audio::IsSilent());
}

TEST_F(AudioTest, ABrokenOrMissingSoundIsNamedInTheError) {
    const fs::path folder = fs::temp_directory_path() / "spelldash_audio_test";
    fs::create_directories(folder);
    const fs::path broken = folder / "broken.wav";
    std::ofstream(broken) << "this is not a sound";
    for (bool silent : {true, false}) {
        Audio::Init(silent);
        for (const fs::path& path : {broken, folder / "missing.wav"}) {
            std::string error;
            EXPECT_FALSE(AudioClip::Load(path.string(), &error));
            EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        }
        Audio::Shutdown();
    }
    fs::remove_all(folder);
}

}  // namespace

}  // namespace engine
