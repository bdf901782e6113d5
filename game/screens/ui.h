#pragma once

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
    /// Plays the interface sounds (an audio source once the audio module is in).
    engine::Ref<engine::Behaviour> AudioSource;
    engine::Ref<game::FakeLoadingScreen> FakeLoadingScreen;
    engine::Ref<game::SettingsScreen> SettingsScreen;
    engine::Ref<game::SkinScreen> SkinScreen;
};

}  // namespace game
