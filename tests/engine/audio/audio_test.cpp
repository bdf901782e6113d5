/*
 * Exercises loading, playing, volume and pausing on machines with or without a sound card. Init
 * comes before playing and decides between a device and silence; plays are counted in either mode,
 * which lets the tests check sound without hearing it. The audio state is shared by the whole
 * process, so tests shut it down afterwards and compare play counts with an earlier reading. The
 * volume rule for overlapping clips is plain arithmetic and is tested on its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/platform/frame_loop.h"
#include "engine/scene/game_object.h"
#include "tests/fresh_process.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// The trailing slash is needed, as file names are appended directly.
const std::string Sounds = std::string(SPELLDASH_SOURCE_DIR) + "/assets/sounds/";

class AudioTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        Log::SetEcho(false);
    }
    void TearDown() override {
        // The reset keeps the device: a test that opened it closes it.
        Audio::Shutdown();
        FreshProcess::TearDown();
    }
};

TEST_F(AudioTest, WithoutADeviceEverythingWorksSilently) {
    // The test machines have no sound card: Init falls back to silence and says so once.
    Audio::Init(false);
    std::string error;
    auto clip = AudioClip::Load(Sounds + "letter_touch.wav", &error);
    ASSERT_TRUE(clip) << error;
    // The counter isn't assumed to start at 0; only the growth from here on is checked.
    const long before = Audio::PlayCount();
    auto& source = GameObject::Create("Speaker").AddComponent<AudioSource>();
    source.Clip = clip;
    source.Play();
    source.PlayOneShot(clip, 0.5f);
    // Play and PlayOneShot each count once, even if no device is there to hear them.
    EXPECT_EQ(Audio::PlayCount(), before + 2);
    source.Mute = true;
    source.Play();
    EXPECT_EQ(Audio::PlayCount(), before + 2) << "a muted source plays nothing";
    // On a machine with a working device no such line is expected, so the check runs only when
    // Init fell back to silence.
    if (Audio::IsSilent()) {
        int infos = 0;
        for (const auto& line : Log::Lines()) {
            infos += line.Level == LogLevel::Info && line.Text.find("playing silently") != std::string::npos;
        }
        EXPECT_EQ(infos, 1) << "one info line, nothing for the player";
    }
}

TEST_F(AudioTest, AClipIsHeldInTheFormItHasOnDisk) {
    // The mix runs at the clips' own rate and channel count, so a loaded clip is no bigger than its
    // file: a 44.1 kHz stereo mix would hold four times the samples.
    Audio::Init(false);
    for (const char* name : {"letter_touch.wav", "win.wav", "countdown.wav"}) {
        std::string error;
        auto clip = AudioClip::Load(Sounds + name, &error);
        ASSERT_TRUE(clip) << error;
        const auto fileBytes = fs::file_size(Sounds + name);
        // The lower bound catches a clip that was cut short or loaded empty, the upper one a clip
        // converted to a larger format.
        EXPECT_GT(clip->Bytes(), fileBytes / 2) << name;
        EXPECT_LE(clip->Bytes(), fileBytes) << name;
    }
}

TEST_F(AudioTest, MasterVolumeIsClampedAndKeptAcrossInit) {
    // The volume is set before Init on purpose: 1.7 is cut to 1, -2 is raised to 0, and 0.25 must
    // survive the start of the audio.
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
    // Silent mode must still read and check the files. Otherwise a broken sound would go unnoticed
    // on a machine without a device.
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

TEST(AudioMix, ANewClipFitsUnderTheHeadroomOfTheOnesPlaying) {
    struct Case {
        float requested, playing, expected;
    };
    // Every shipped sound peaks at -3 dBFS, so the volumes of clips playing together may add to 1.4.
    for (const Case& c : {Case{0.6f, 0.0f, 0.6f}, Case{0.6f, 0.7f, 0.6f}, Case{0.6f, 1.0f, 0.4f},
                          Case{0.7f, 1.4f, 0.07f}, Case{0.7f, 3.0f, 0.07f}, Case{0.0f, 0.5f, 0.0f}}) {
        EXPECT_NEAR(Audio::FitVolume(c.requested, c.playing), c.expected, 1e-5f)
            << c.requested << " over " << c.playing;
        // The sum stays within the headroom unless that tenth pushes it over, as with 3.0 + 0.07.
        EXPECT_LE(c.playing + Audio::FitVolume(c.requested, c.playing),
                  std::max(Audio::Headroom, c.playing + 0.1f * c.requested) + 1e-5f);
    }
}

TEST_F(AudioTest, PauseHoldsAndResumesAndTheRecentPlaysNameTheFiles) {
    Audio::Init(false);
    auto clip = AudioClip::Load(Sounds + "click.wav");
    ASSERT_TRUE(clip);
    Audio::Pause(true);
    EXPECT_TRUE(Audio::IsPaused());
    // Played during the pause, and it must still enter the list of recent plays.
    Audio::PlayOnce(*clip);
    Audio::Pause(false);
    EXPECT_FALSE(Audio::IsPaused());
    ASSERT_FALSE(Audio::RecentPlays().empty());
    EXPECT_EQ(Audio::RecentPlays().back(), Sounds + "click.wav");
}

}  // namespace

}  // namespace engine
