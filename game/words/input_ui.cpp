#include "game/words/input_ui.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/renderers.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/model/camera_container.h"
#include "game/model/configuration.h"
#include "game/model/game_data.h"
#include "game/model/ui.h"
#include "game/sound/ui_sounds.h"

namespace game {

namespace {

constexpr float ShakeDuration = 0.4f;
// The room both layouts leave under their lowest tiles, in the input camera's world units.
constexpr float RoomUnderInput = 0.8f;

}  // namespace

void PlayTouchLetterSound(const UI* ui, const Configuration& configuration) {
    // Quieter than the verdicts: it comes with every tile of every word.
    PlaySoundFile(ui, configuration.TouchLetterSound, 0.6f);
}

void PunchTile(engine::Transform& back) {
    engine::Tweens::PunchScale(back, glm::vec3(0.2f, 0.2f, 0.0f), 0.25f, 6, 0.5f);
}

void ShakeSideways(engine::Transform& target, float amplitude) {
    engine::Tweens::Kill(target, true);
    const glm::vec3 rest = target.LocalPosition;
    engine::Transform* t = &target;
    auto progress = std::make_shared<float>(0.0f);
    engine::Tweens::Value<float>(
        target, [progress] { return *progress; },
        [t, rest, amplitude, progress](const float& p) {
            *progress = p;
            // Four swings that die away to nothing at the end.
            constexpr float Swings = 4.0f;
            const float offset = amplitude * (1.0f - p) * std::sin(p * Swings * 2.0f * 3.14159265f);
            t->LocalPosition = rest + glm::vec3(offset, 0.0f, 0.0f);
        },
        1.0f, ShakeDuration)
        .SetEase(engine::Ease::Linear);
}

glm::vec3 PointerOnPlane(const engine::Camera& camera, glm::vec3 planePoint) {
    const engine::Transform& eye = camera.GetTransform();
    const float depth = glm::dot(planePoint - eye.Position(), eye.Forward());
    return camera.ScreenToWorldPoint(engine::Input::PointerPosition(), depth);
}

void KeepAboveBanner(const UI* ui, engine::Camera& camera) {
    float bannerHeight = 0.0f;
    if (ui != nullptr && ui->BannerBack && ui->BannerBack->GetGameObject().ActiveInHierarchy()) {
        if (auto rect = engine::Ui::ScreenRect(ui->BannerBack->GetGameObject())) {
            bannerHeight = rect->Size().y;
        }
    }
    // The banner sits at the window's bottom edge; on a phone with a gesture bar the safe area's bottom
    // inset may reach higher.
    bannerHeight = std::max(bannerHeight, engine::Display::SafeArea().Bottom);
    const float windowHeight = static_cast<float>(engine::Display::Size().y);
    const float units =
        windowHeight > 0.0f ? bannerHeight * 2.0f * camera.OrthographicSize / windowHeight : 0.0f;
    camera.GetTransform().LocalPosition.y = -std::max(0.0f, units - RoomUnderInput);
}

void JoinRaceCamera(GameData& gameData, engine::Camera* camera) {
    if (camera == nullptr || !gameData.Camera || !gameData.Camera->Data) {
        return;
    }
    engine::Camera& race = *gameData.Camera->Data;
    race.Stack.emplace_back(camera);
    // The input methods stand apart from the race, but only their own camera is meant to draw them.
    race.CullingMask &= ~(1u << InputLayer);
}

void PlayWordAnimation(const engine::TextMesh& label, const std::string& word, glm::vec4 color) {
    const engine::Transform& place = label.GetTransform();
    engine::GameObject& copy = engine::Instantiate(label.GetGameObject(), place.Position(), place.Rotation());
    copy.SetActive(true);
    auto* text = copy.GetComponent<engine::TextMesh>();
    text->Text = word;
    // The verdict's color shows from the first frame: the fade takes only 0.3 s.
    text->Color = glm::vec4(glm::vec3(color), text->Color.a);
    engine::Transform& t = copy.GetTransform();
    engine::Ref<engine::GameObject> ref(copy);
    engine::Tweens::NewSequence()
        .Join(engine::Tweens::LocalMoveY(t, t.LocalPosition.y + 1.0f, 1.0f))
        .Join(engine::Tweens::Color(*text, color, 0.5f))
        .Join(engine::Tweens::Fade(*text, 0.0f, 0.3f))
        .OnComplete([ref] {
            if (ref) {
                engine::Destroy(*ref);
            }
        });
}

void WordLabelPlaces::Apply(engine::TextMesh* label, bool atDoor) const {
    if (label != nullptr) {
        label->GetTransform().LocalPosition.y = atDoor ? Door : Race;
    }
}

}  // namespace game
