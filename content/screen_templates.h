#pragma once

namespace engine {
class GameObject;
}

namespace content {

/// The screen root "UI": a canvas with every screen, the panel behind the banner and the interface
/// audio source.
void BuildUi(engine::GameObject& root);
/// The loading overlay "LoadingScreen": its own canvas over everything.
void BuildLoadingScreen(engine::GameObject& root);
/// One skin on the skin screen, "SkinButton".
void BuildSkinButtonTemplate(engine::GameObject& root);

}  // namespace content
