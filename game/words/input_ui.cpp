#include "game/words/input_ui.h"

#include <memory>
#include <unordered_map>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/paths.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "engine/tween/tween.h"
#include "game/core/camera_container.h"
#include "game/core/configuration.h"
#include "game/core/game_data.h"
#include "game/persistence/progress.h"
#include "game/screens/ui.h"

namespace game {

std::optional<std::vector<glm::vec2>> PlanWord(const InputView& view, std::string_view word) {
    std::vector<bool> used(view.Tiles.size(), false);
    std::vector<glm::vec2> points;
    points.reserve(word.size());
    for (char c : word) {
        bool found = false;
        for (size_t i = 0; i < view.Tiles.size(); ++i) {
            const InputTileView& tile = view.Tiles[i];
            if (!used[i] && !tile.Taken && tile.Letter == c) {
                used[i] = true;
                points.push_back(tile.ScreenPosition);
                found = true;
                break;
            }
        }
        if (!found) {
            return std::nullopt;
        }
    }
    return points;
}

const InputTileView* FindFreeTile(const InputView& view, char letter) {
    for (const InputTileView& tile : view.Tiles) {
        if (!tile.Taken && tile.Letter == letter) {
            return &tile;
        }
    }
    return nullptr;
}

namespace {

std::shared_ptr<engine::AudioClip> TouchClip(const std::string& relative) {
    // One load per file for the whole process; a file that fails stays null so the log gets one line.
    static std::unordered_map<std::string, std::shared_ptr<engine::AudioClip>> clips;
    auto it = clips.find(relative);
    if (it == clips.end()) {
        std::string error;
        auto clip = engine::AudioClip::Load(engine::AssetPath(relative), &error);
        if (!clip) {
            engine::Log::Warning("Letter-touch sound '" + relative + "' can't be played: " + error);
        }
        it = clips.emplace(relative, std::move(clip)).first;
    }
    return it->second;
}

}  // namespace

void PlayTouchLetterSound(const UI* ui, const Configuration& configuration) {
    if (!Progress::MusicOn() || configuration.TouchLetterSound.empty()) {
        return;
    }
    auto clip = TouchClip(configuration.TouchLetterSound);
    if (!clip) {
        return;
    }
    engine::AudioSource* source = ui != nullptr ? ui->AudioSource.Get() : nullptr;
    if (source != nullptr) {
        source->PlayOneShot(clip);
    } else {
        engine::Audio::PlayOnce(*clip);
    }
}

void PunchTile(engine::Transform& back) {
    engine::Tweens::PunchScale(back, glm::vec3(0.2f, 0.2f, 0.0f), 0.25f, 6, 0.5f);
}

glm::vec3 PointerOnPlane(const engine::Camera& camera, glm::vec3 planePoint) {
    const engine::Transform& eye = camera.GetTransform();
    const float depth = glm::dot(planePoint - eye.Position(), eye.Forward());
    return camera.ScreenToWorldPoint(engine::Input::PointerPosition(), depth);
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

}  // namespace game
