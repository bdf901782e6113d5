#pragma once

#include <memory>

#include "engine/core/object.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"

namespace game {

/// The panel drawn behind the banner, as the ad wrapper sees it: the screen root hands over one for
/// its `BannerBack` rectangle.
class BannerBackPanel {
public:
    virtual ~BannerBackPanel() = default;
    /// False once the rectangle has been destroyed (with its screen root).
    virtual bool Exists() const = 0;
    virtual void SetActive(bool active) = 0;
    virtual bool Active() const = 0;
    /// Height in layout units; the width is left as it is.
    virtual void SetHeight(float height) = 0;
    virtual float Height() const = 0;
};

/// The panel over a screen root's BannerBack object. An object made without a look of its own gets
/// one here: a strip across the bottom edge in the banner's backdrop color.
class TransformBannerBack final : public BannerBackPanel {
public:
    explicit TransformBannerBack(engine::Transform& transform) : _transform(&transform) {
        engine::GameObject& object = transform.GetGameObject();
        if (object.GetComponent<engine::RectTransform>() == nullptr) {
            auto& rect = object.AddComponent<engine::RectTransform>();
            rect.AnchorMin = {0.0f, 1.0f};
            rect.AnchorMax = {1.0f, 1.0f};
            rect.Pivot = {0.5f, 1.0f};
            rect.SizeDelta = {0.0f, 150.0f};
        }
        if (object.GetComponent<engine::Graphic>() == nullptr) {
            object.AddComponent<engine::Image>().Color = {0.13f, 0.14f, 0.18f, 1.0f};
        }
    }

    bool Exists() const override { return static_cast<bool>(_transform); }
    void SetActive(bool active) override {
        if (_transform) {
            _transform->GetGameObject().SetActive(active);
        }
    }
    bool Active() const override { return _transform && _transform->GetGameObject().ActiveSelf(); }
    void SetHeight(float height) override {
        if (auto* rect = Rect()) {
            rect->SizeDelta.y = height;
        }
    }
    float Height() const override {
        const auto* rect = Rect();
        return rect != nullptr ? rect->SizeDelta.y : 0.0f;
    }

private:
    engine::RectTransform* Rect() const {
        return _transform ? _transform->GetGameObject().GetComponent<engine::RectTransform>() : nullptr;
    }

    engine::Ref<engine::Transform> _transform;
};

}  // namespace game
