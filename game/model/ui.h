#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/transform.h"

namespace game {

class FakeLoadingScreen;
class GameScreen;
class MenuScreen;
class SettingsScreen;
class SkinScreen;
class WinScreen;

/// The screen root: made from Configuration.UI for each level scene. Its fields refer to parts of
/// its own object tree.
class UI : public engine::Behaviour {
public:
    engine::Ref<game::MenuScreen> MenuScreen;
    engine::Ref<game::GameScreen> GameScreen;
    engine::Ref<game::WinScreen> WinScreen;
    /// The panel drawn behind the banner ad.
    engine::Ref<engine::Transform> BannerBack;
    /// Plays the interface sounds; the input methods play the letter-touch sound through it.
    engine::Ref<engine::AudioSource> AudioSource;
    engine::Ref<game::FakeLoadingScreen> FakeLoadingScreen;
    engine::Ref<game::SettingsScreen> SettingsScreen;
    engine::Ref<game::SkinScreen> SkinScreen;

protected:
    /// Takes away the click sound that start-up gave every button and switch while this root lives.
    void OnDestroy() override;
};

}  // namespace game
