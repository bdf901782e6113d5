#include "game/race/standings.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/math/functions.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "game/model/camera_container.h"
#include "game/model/game_data.h"
#include "game/model/helper.h"

namespace game {

std::string PercentText(float percent) {
    // A float times 100 is exact in a double, so rounding it there rounds the figure itself: to the
    // nearest hundredth, ties to even, as the formatter does.
    const double clamped = percent > 0.0f ? std::min(static_cast<double>(percent), 100.0) : 0.0;
    auto hundredths = static_cast<long>(std::nearbyint(clamped * 100.0));
    // Written from the right into one buffer ("100.00%" at most): four runners' lines every frame.
    char text[8];
    char* at = text + sizeof text;
    *--at = '%';
    *--at = static_cast<char>('0' + hundredths % 10);
    *--at = static_cast<char>('0' + hundredths / 10 % 10);
    *--at = '.';
    hundredths /= 100;
    do {
        *--at = static_cast<char>('0' + hundredths % 10);
        hundredths /= 10;
    } while (hundredths > 0);
    return std::string(at, text + sizeof text);
}

void StandingLine::ShowProgress(bool finished, int place, float figure) {
    engine::TextMesh* text = Percent.Get();
    if (text == nullptr) {
        return;
    }
    // Four lines every frame, and a runner's figure stands still at a door or after the finish.
    if (_shown.On == text->InstanceId() && _shown.Finished == finished &&
        (finished ? _shown.Place == place : _shown.Figure == figure)) {
        return;
    }
    text->Text = finished ? fmt::format("#{0}", place) : PercentText(figure);
    _shown = {text->InstanceId(), finished, place, figure};
}

void StandingLine::Update() {
    // Lines are copied in at spawning on the default layer; the board's camera sees only its own.
    if (GetGameObject().Layer() != Standings::Layer) {
        Helper::SetLayerRecursively(GetGameObject(), Standings::Layer);
    }
    // Each line draws its texts over its own bar and under the next line's: lines sharing a slot (the
    // bots before the start are all unranked) show the top one cleanly instead of a jumble of names.
    const int order = 10 + 2 * GetTransform().SiblingIndex();
    if (Back) {
        Back->SortingOrder = order;
    }
    if (Cap) {
        Cap->SortingOrder = order;
    }
    for (engine::TextMesh* text : {Label.Get(), Percent.Get()}) {
        if (text != nullptr) {
            text->SortingOrder = order + 1;
        }
    }
    if (Cap && Back) {
        Cap->GetTransform().LocalPosition.x = Back->GetTransform().LocalPosition.x - Back->Size.x * 0.5f;
        Cap->Color = Back->Color;
    }
}

void Standings::Awake() {
    GetTransform().SetPosition({0.0f, Depth, 0.0f});
}

void Standings::Start() {
    // The board's camera frames the same view as the race camera (level set-up places Root at the
    // right edge of that view), so take its size when the rig has one.
    if (!Camera) {
        return;
    }
    if (auto* gameData = engine::Services::Get<GameData>(); gameData != nullptr && gameData->Camera) {
        auto& rig = gameData->Camera->GetGameObject();
        if (auto* rigCamera = rig.GetComponentInChildren<engine::Camera>(true)) {
            Camera->OrthographicSize = rigCamera->OrthographicSize;
        }
    }
}

void Standings::Update() {
    // Whichever camera draws the race this frame (the rig's, a checkpoint's, the final one), the board
    // is drawn over it.
    engine::Camera* own = Camera.Get();
    if (own == nullptr) {
        return;
    }
    // Level set-up puts Root at the right edge of the view; keep it there when the window changes shape.
    if (Root) {
        Root->LocalPosition.x = engine::Camera::Aspect() * own->OrthographicSize;
    }
    for (engine::Camera* camera : engine::Camera::All()) {
        if (camera == own || camera->RenderType != engine::CameraRenderType::Base) {
            continue;
        }
        auto& stack = camera->Stack;
        bool joined = std::any_of(stack.begin(), stack.end(),
                                  [own](const engine::Ref<engine::Camera>& c) { return c.Get() == own; });
        if (!joined) {
            stack.emplace_back(own);
        }
    }
}

void StandingPlaceSystem::Run() {
    _list.clear();
    for (int i : _runners.Walk()) {
        const float length = _runners.Get1(i).value->Length();
        // A route of no length counts as not started rather than dividing by zero.
        const float percent = length > 0.0f ? _runners.Get2(i).value / length : 0.0f;
        _runners.Get3(i).Percent = percent;
        const engine::ecs::Entity runner = _runners.EntityAt(i);
        const bool finished = runner.Has<Finished>();
        _list.push_back({finished, finished ? runner.Get<Finished>().index : 0, percent, i});
    }
    // Ascending: from the runner furthest behind to the leader. Finished runners rank above the road,
    // the later finisher first among them, so the first finisher ends up highest.
    std::sort(_list.begin(), _list.end(), [](const Ranked& x, const Ranked& y) {
        if (x.Finished != y.Finished) {
            return y.Finished;
        }
        if (x.Finished) {
            return x.FinishIndex > y.FinishIndex;
        }
        return x.Percent < y.Percent;
    });
    for (size_t i = 0; i < _list.size(); ++i) {
        _runners.Get3(_list[i].Slot).Index = static_cast<int>(i);
    }
}

void StandingSystem::Run() {
    Standings* board = _gameData->Standings.Get();
    if (board == nullptr) {
        return;
    }
    const float delta = engine::Time::DeltaTime();
    for (int i : _lines.Walk()) {
        StandingLine* line = _lines.Get3(i).value.Get();
        if (line == nullptr) {
            continue;
        }
        const CurrentPlace& place = _lines.Get2(i);
        engine::Transform& transform = line->GetTransform();
        const glm::vec3 target = board->Size * static_cast<float>(place.Index);
        const glm::vec3 position =
            engine::MoveTowards(transform.LocalPosition, target, board->MoveSpeed * delta);

        if (line->Percent) {
            const engine::ecs::Entity runner = _lines.EntityAt(i);
            const bool finished = runner.Has<Finished>();
            line->ShowProgress(finished, finished ? runner.Get<Finished>().index : 0, place.Percent * 100.0f);
        }
        transform.LocalPosition = position;

        if (line->Back && !line->PlaceSize.empty()) {
            const int count = static_cast<int>(line->PlaceSize.size());
            // A board with fewer widths than runners gives the extra places the narrowest bar.
            const int slot = std::clamp(count - 1 - place.Index, 0, count - 1);
            glm::vec2& size = line->Back->Size;
            size.x = engine::MoveTowards(size.x, line->PlaceSize[static_cast<size_t>(slot)], delta);
        }
    }
}

}  // namespace game
