#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/font.h"
#include "engine/render/sprite.h"
#include "engine/render/text_layout.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class GameObject;
class UiBatch;

/// The screen-space root of a UI tree. Its rectangle is the whole window in canvas units: the window
/// is scaled so that its shorter side measures as many units as the reference's shorter side
/// (1080 for the portrait 1080 x 1920 reference), so layouts keep their proportions on any window.
class Canvas : public Cloneable<Canvas> {
public:
    glm::vec2 ReferenceResolution{1080.0f, 1920.0f};
    /// Canvases with a higher order draw over (and take pointer presses before) lower ones.
    int SortOrder = 0;
    /// While shown, the canvas hides everything beneath it: its first graphic fills the whole window
    /// with an opaque colour (a loading overlay). The scene and the lower canvases are then not drawn
    /// at all; the frame shows the same pixels for less work.
    bool Opaque = false;

    /// Window units per canvas unit.
    float Scale() const;
    /// The canvas rectangle's size in canvas units.
    glm::vec2 Size() const;

    static const std::vector<Canvas*>& All();

protected:
    void OnAttached() override;
    void OnDetaching() override;
};

/// Base of everything the UI draws. RaycastTarget graphics catch the pointer: they count for the
/// pointer-over-UI test and block what is below them.
class Graphic : public Component {
public:
    glm::vec4 Color{1.0f};
    bool RaycastTarget = true;
    bool Enabled = true;

    /// Draws into the batch; `rect` is in framebuffer pixels.
    virtual void Draw(UiBatch& batch, const UiRect& rect, float pixelsPerUnit) = 0;

    /// Set by a Clickable on its target for the pressed and disabled looks; multiplies Color.
    glm::vec4 StateTint{1.0f};
};

/// A sprite, or a plain (optionally rounded) rectangle of Color when there is no sprite.
class Image : public Cloneable<Image, Graphic> {
public:
    std::shared_ptr<engine::Sprite> Sprite;
    /// Corner radius of a plain rectangle, canvas units.
    float CornerRadius = 0.0f;
    /// A soft drop shadow under the rectangle.
    bool Shadow = false;
    /// Sprites keep their proportions inside the rectangle.
    bool PreserveAspect = true;

    void Draw(UiBatch& batch, const UiRect& rect, float pixelsPerUnit) override;
};

/// Text with inline icons (`<sprite=0>`, `<sprite name=video>`) and line breaks. Does not catch the
/// pointer unless RaycastTarget is set.
class Label : public Cloneable<Label, Graphic> {
public:
    Label() { RaycastTarget = false; }

    std::string Text;
    /// Letter height in canvas units.
    float FontSize = 64.0f;
    TextAlign Align = TextAlign::Center;
    TextVAlign VAlign = TextVAlign::Middle;
    bool Wrap = true;
    float LineSpacing = 1.0f;
    /// Outline thickness from 0 (none) to 1.
    float Outline = 0.0f;
    glm::vec4 OutlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    /// Null uses Font::Default().
    std::shared_ptr<engine::Font> Font;

    void Draw(UiBatch& batch, const UiRect& rect, float pixelsPerUnit) override;

private:
    struct LayoutKey {
        std::string Text;
        float Size = -1.0f, LineSpacing = 1.0f;
        glm::vec2 Box{-1.0f};
        TextAlign Align{};
        TextVAlign VAlign{};
        bool Wrap = false;
        const engine::Font* FontPtr = nullptr;
        bool operator==(const LayoutKey&) const = default;
    };
    LayoutKey _key;
    TextLayout _layout;
};

/// Base of widgets that react to a click (a press and a release over them): buttons and toggles.
/// Derive and override OnPointerClick for a toggle-like widget.
class Clickable : public Behaviour {
public:
    bool Interactable = true;
    /// The graphic that shows the pressed and disabled looks; null uses the Image on the same object.
    Ref<Graphic> Target;

    /// Held down by the pointer right now.
    bool IsPressed() const { return _pressed; }
    /// Called by the UI on a click (and by Click for scripts and tests).
    virtual void OnPointerClick() {}

private:
    friend class Ui;
    bool _pressed = false;
};

/// A clickable with a list of click handlers.
class Button : public Cloneable<Button, Clickable> {
public:
    using Handler = std::function<void()>;
    void AddListener(Handler handler) { _handlers.push_back(std::move(handler)); }
    void RemoveAllListeners() { _handlers.clear(); }
    int ListenerCount() const { return static_cast<int>(_handlers.size()); }
    /// Runs every handler in the order added, when interactable and shown.
    void OnPointerClick() override;

private:
    std::vector<Handler> _handlers;
};

/// A clickable that is on or off: each click flips it and tells the listeners the new state. The
/// On and Off objects (either may be null) are shown for their state.
class Toggle : public Cloneable<Toggle, Clickable> {
public:
    using Handler = std::function<void(bool isOn)>;
    Ref<GameObject> OnGraphic;
    Ref<GameObject> OffGraphic;

    bool IsOn() const { return _isOn; }
    /// Sets the state and shows its graphic; listeners hear of it only when the state changed and
    /// `notify` is set.
    void SetIsOn(bool isOn, bool notify = true);
    void AddListener(Handler handler) { _handlers.push_back(std::move(handler)); }
    void RemoveAllListeners() { _handlers.clear(); }
    /// Flips the state, when interactable and shown.
    void OnPointerClick() override;

protected:
    void Awake() override { ShowState(); }

private:
    void ShowState();
    bool _isOn = false;
    std::vector<Handler> _handlers;
};

/// Places its active children in a grid of equal cells, row by row from the top-left, each row
/// centred when CenterRows is set.
class GridLayoutGroup : public Cloneable<GridLayoutGroup> {
public:
    glm::vec2 CellSize{200.0f};
    glm::vec2 Spacing{20.0f};
    /// Space left free at the left and top (and right) edges.
    glm::vec2 Padding{0.0f};
    /// Cells per row; 0 fits as many as the width allows.
    int Columns = 0;
    bool CenterRows = true;

    /// Sets the children's rect transforms for a rectangle of this size.
    void Arrange(glm::vec2 size) const;
};

}  // namespace engine
