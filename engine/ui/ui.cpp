/*
 * Lays out the canvases, finds what the pointer is over, turns presses into clicks and draws the
 * widgets as batched quads. Hit tests, drawing and lookups by name share one recursive walk, which
 * places a node, hands its screen rect to a visitor and then goes on to the children. The parent
 * must come first, since placing it may arrange a grid that writes the children's layout values.
 * Layout is in canvas units and hit testing in window units, and drawing multiplies by the pixel
 * ratio. Process and PointerOverUI share one static pointer state.
 */
#include "engine/ui/ui.h"

#include <algorithm>
#include <array>
#include <iterator>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/registry.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/display.h"
#include "engine/render/draw_list.h"
#include "engine/render/icon_sheet.h"
#include "engine/render/shapes.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

// ---- Canvas -------------------------------------------------------------------------------------

float Canvas::Scale() const {
    // Compares shorter side with shorter side, so turning the window does not change the scale.
    // With a reference of 1080 x 1920, a 540 x 960 window gives 540 / 1080 = 0.5, and Size then
    // gives 1080 x 1920 units.
    const glm::vec2 window = Display::Size();
    const float reference = std::min(ReferenceResolution.x, ReferenceResolution.y);
    return reference > 0.0f ? std::min(window.x, window.y) / reference : 1.0f;
}

glm::vec2 Canvas::Size() const {
    return glm::vec2(Display::Size()) / Scale();
}

const std::vector<Canvas*>& Canvas::All() {
    return Registry<Canvas>::All();
}
void Canvas::OnAttached() {
    Registry<Canvas>::Add(this);
}
void Canvas::OnDetaching() {
    Registry<Canvas>::Remove(this);
}

// ---- Batch --------------------------------------------------------------------------------------

void UiBatch::Quad(glm::vec2 min, glm::vec2 max, glm::vec4 uv, glm::vec4 color, const Texture* texture,
                   ShadeMode mode, glm::vec4 outlineColor, float outlineWidth) {
    // Dropped before the state is compared, so an invisible quad does not break a run either.
    if (color.a <= 0.0f) {
        return;
    }
    if (texture == nullptr) {
        texture = Shapes::White().get();
    }
    // These four values are the ones that vary between quads; a change in one ends the run. Quads
    // go out in the order they came, which is what puts later ones on top without a depth test.
    if (_open && (_state.Texture != texture || _state.Mode != mode || _state.OutlineColor != outlineColor ||
                  _state.OutlineWidth != outlineWidth)) {
        Flush();
    }
    if (!_open) {
        _state = DrawState{};
        _state.Texture = texture;
        _state.Mode = mode;
        _state.Blend = true;
        _state.DepthTest = false;
        _state.DepthWrite = false;
        _state.CullBack = false;
        _state.Fog = false;
        _state.OutlineColor = outlineColor;
        _state.OutlineWidth = outlineWidth;
        _open = true;
    }
    // Pixel y grows downwards, so max.y is the bottom edge: the corners go bottom-left,
    // bottom-right, top-right, top-left.
    glm::vec3 corners[4] = {{min.x, max.y, 0}, {max.x, max.y, 0}, {max.x, min.y, 0}, {min.x, min.y, 0}};
    AppendQuad(_vertices, _indices, corners, uv, color);
}

void UiBatch::RoundedRect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 color, bool soft) {
    const glm::vec2 size = max - min;
    // Half the shorter side is the most that opposite corners can take without overlapping. A 100
    // x 40 rectangle asked for a radius of 30 gets 20, which makes a pill.
    radius = std::clamp(radius, 0.0f, std::min(size.x, size.y) * 0.5f);
    if (radius < 0.5f) {
        // Both uv corners are the same point, so the whole quad samples the middle of the white
        // texture.
        Quad(min, max, {0.5f, 0.5f, 0.5f, 0.5f}, color, Shapes::White().get());
        return;
    }
    const Texture* disc = (soft ? Shapes::SoftDisc() : Shapes::Disc()).get();
    // Nine slices: the disc's quarters are the corners, its centre line the edges.
    const float xs[4] = {min.x, min.x + radius, max.x - radius, max.x};
    const float ys[4] = {min.y, min.y + radius, max.y - radius, max.y};
    // Used for u and v alike. The middle slice runs from 0.5 to 0.5, so it stretches the disc's
    // centre line instead of showing more of the disc.
    const float us[4] = {0.0f, 0.5f, 0.5f, 1.0f};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // At the largest radius the middle row or column has no extent, as in the pill above,
            // and adds no quad.
            if (xs[col + 1] - xs[col] <= 0.0f || ys[row + 1] - ys[row] <= 0.0f) {
                continue;
            }
            Quad({xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}, {us[col], us[row], us[col + 1], us[row + 1]},
                 color, disc);
        }
    }
}

// Calling this with nothing collected is harmless, so the destructor can flush again after an
// explicit call. Closing the run makes the next Quad set up its state afresh.
void UiBatch::Flush() {
    if (_open && !_indices.empty()) {
        _device.DrawVertices(_vertices.data(), _vertices.size(), _indices.data(), _indices.size(), _state);
    }
    _vertices.clear();
    _indices.clear();
    _open = false;
}

// ---- Widgets ------------------------------------------------------------------------------------

void Image::Draw(UiBatch& batch, const UiRect& rect, float pixelsPerUnit) {
    const glm::vec4 color = Color * StateTint;
    if (Shadow) {
        const float blur = 18.0f * pixelsPerUnit;
        const glm::vec2 drop(0.0f, 10.0f * pixelsPerUnit);
        // Drawn before the image so that the image covers its middle. At one pixel per unit, a 100
        // x 100 image at the origin casts a shadow from -9 to 109 across and from 1 to 119 down.
        // Its alpha follows the image's, so both fade together.
        batch.RoundedRect(rect.Min + drop - blur * 0.5f, rect.Max + drop + blur * 0.5f,
                          CornerRadius * pixelsPerUnit + blur, glm::vec4(0.05f, 0.08f, 0.2f, 0.28f * color.a),
                          true);
    }
    // With a sprite the corner radius shapes only the shadow; without one the image is a plain
    // rounded rectangle in its colour.
    if (Sprite && Sprite->Texture) {
        UiRect r = rect;
        if (PreserveAspect) {
            const float aspect = Sprite->Aspect();
            glm::vec2 size = rect.Size();
            // Fits the sprite inside the rect, centred. A square sprite in a 200 x 100 rect has 2
            // > 1, so the width shrinks to 100 and it spans x from 50 to 150. The lower bound on
            // the height avoids dividing by zero.
            if (size.x / std::max(size.y, 1e-6f) > aspect) {
                size.x = size.y * aspect;
            } else {
                size.y = size.x / aspect;
            }
            r.Min = rect.Center() - size * 0.5f;
            r.Max = r.Min + size;
        }
        batch.Quad(r.Min, r.Max, Sprite->Uv, color, Sprite->Texture.get());
        return;
    }
    batch.RoundedRect(rect.Min, rect.Max, CornerRadius * pixelsPerUnit, color);
}

void Label::Draw(UiBatch& batch, const UiRect& rect, float pixelsPerUnit) {
    if (Text.empty()) {
        return;
    }
    const auto& font = Font ? Font : Font::Default();
    // Holds what the text layout depends on, so an unchanged label is not laid out again.
    // Position, colour and outline are left out because they are applied to the quads below; a new
    // input to LayoutText must be added here or the label will show a stale layout.
    LayoutKey key{Text, FontSize * pixelsPerUnit, LineSpacing, rect.Size(), Align, VAlign, Wrap, font.get()};
    if (!(_key == key)) {
        TextStyle style;
        style.Size = key.Size;
        style.Align = Align;
        style.VAlign = VAlign;
        style.Wrap = Wrap;
        style.LineSpacing = LineSpacing;
        _layout = LayoutText(*font, IconSheet::Default(), Text, style, rect.Size());
        _key = std::move(key);
    }
    const glm::vec4 color = Color * StateTint;
    const float outline = std::clamp(Outline, 0.0f, 1.0f) * 0.45f;
    for (const auto& q : _layout.Quads) {
        if (q.Icon != nullptr) {
            // Icons are drawn in white to keep their own colours and take only the label's alpha.
            batch.Quad(rect.Min + q.Min, rect.Min + q.Max, q.Uv, glm::vec4(1, 1, 1, color.a),
                       q.Icon->Texture.get());
        } else {
            batch.Quad(rect.Min + q.Min, rect.Min + q.Max, q.Uv, color, font->Atlas().get(), ShadeMode::Text,
                       OutlineColor * glm::vec4(1, 1, 1, color.a), outline);
        }
    }
}

void Button::OnPointerClick() {
    if (!Interactable || !IsActiveAndEnabled()) {
        return;
    }
    // A handler may add or remove handlers, or destroy the button: run a copy.
    auto handlers = _handlers;
    for (auto& handler : handlers) {
        SceneManager::Guard("button click handler", handler);
    }
}

void Toggle::SetIsOn(bool isOn, bool notify) {
    // Compared before the value is stored. The graphics are refreshed even when nothing changed,
    // while handlers run only on a real change and find the new state already in place.
    const bool changed = isOn != _isOn;
    _isOn = isOn;
    ShowState();
    if (changed && notify) {
        auto handlers = _handlers;
        for (auto& handler : handlers) {
            // Passes the argument and not _isOn, so if one handler sets the toggle again, the rest
            // of this round still hear the value it was started with.
            SceneManager::Guard("toggle handler", [&] { handler(isOn); });
        }
    }
}

void Toggle::OnPointerClick() {
    if (Interactable && IsActiveAndEnabled()) {
        SetIsOn(!_isOn);
    }
}

void Toggle::ShowState() {
    if (OnGraphic) {
        OnGraphic->SetActive(_isOn);
    }
    if (OffGraphic) {
        OffGraphic->SetActive(!_isOn);
    }
}

// Writes the cells' positions into the children's own RectTransforms, replacing what they held.
// The children's rects follow when each is placed, so this has to run before them.
void GridLayoutGroup::Arrange(glm::vec2 size) const {
    // The cells are gathered on the stack when they fit there: the found-words list is arranged every
    // frame, and making a list of cells on the heap was most of the cost.
    constexpr size_t OnStack = 32;
    std::array<RectTransform*, OnStack> near{};
    std::vector<RectTransform*> far;
    size_t count = 0;
    for (Transform* child : GetTransform().Children()) {
        GameObject& go = child->GetGameObject();
        // Inactive children and those without a RectTransform take no cell; the ones after them
        // close the gap.
        RectTransform* rt = go.ActiveSelf() ? go.GetComponent<RectTransform>() : nullptr;
        if (rt == nullptr) {
            continue;
        }
        // Cells 0 to 31 go in the array and cell 32 becomes far[0]; the placing loop below undoes
        // the same split.
        if (count < OnStack) {
            near[count] = rt;
        } else {
            far.push_back(rt);
        }
        ++count;
    }
    if (count == 0) {
        return;
    }
    int columns = Columns;
    if (columns <= 0) {
        // The last column needs no spacing after it, so one spacing is added before dividing. A
        // width of 320 with padding 10, cells of 90 and spacing 10 gives 310 / 100, so 3 columns.
        // A grid too narrow for one cell still gets one column.
        const float usable = size.x - Padding.x * 2.0f + Spacing.x;
        columns = std::max(1, static_cast<int>(usable / (CellSize.x + Spacing.x)));
    }
    const int cells = static_cast<int>(count);
    for (int i = 0; i < cells; ++i) {
        const int row = i / columns, col = i % columns;
        // The last row may be short: 7 cells in 3 columns leave min(3, 7 - 6) = 1 in row 2, and
        // centring uses that count.
        const int inRow = std::min(columns, cells - row * columns);
        float left = Padding.x;
        if (CenterRows) {
            const float rowWidth =
                static_cast<float>(inRow) * CellSize.x + static_cast<float>(inRow - 1) * Spacing.x;
            // Centres over the full width; the side padding then matters only for the automatic
            // column count.
            left = (size.x - rowWidth) * 0.5f;
        }
        const glm::vec2 topLeft(left + static_cast<float>(col) * (CellSize.x + Spacing.x),
                                Padding.y + static_cast<float>(row) * (CellSize.y + Spacing.y));
        const auto at = static_cast<size_t>(i);
        RectTransform* cell = at < OnStack ? near[at] : far[at - OnStack];
        // The default pivot is the middle of the cell, so half a cell is added to its top-left
        // corner.
        cell->Place(glm::vec2(0.0f), CellSize, topLeft + CellSize * 0.5f);
    }
}

// ---- Walking the canvases -----------------------------------------------------------------------

namespace {

/// Canvas units to window units: offset + scale * point.
struct Mapping {
    glm::vec2 Offset{0.0f};
    glm::vec2 Scale{1.0f};
    glm::vec2 Apply(glm::vec2 p) const { return Offset + Scale * p; }
    UiRect Apply(const UiRect& r) const { return {Apply(r.Min), Apply(r.Max)}; }
};

struct Visited {
    GameObject* Object;
    UiRect Screen;  // window units
    bool HitTarget;
};

// Lowest SortOrder first, which is drawing order. The stable sort keeps canvases of equal order as
// the registry lists them, so which one is on top does not flicker.
std::vector<Canvas*> ShownCanvases() {
    std::vector<Canvas*> canvases;
    for (Canvas* c : Canvas::All()) {
        if (c->GetGameObject().ActiveInHierarchy()) {
            canvases.push_back(c);
        }
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->SortOrder < b->SortOrder; });
    return canvases;
}

// One enabled component is enough. Interactable is not asked, so a greyed-out button still stops
// the pointer from reaching what lies beneath it.
bool IsHitTarget(const GameObject& go) {
    for (const auto& c : go.Components()) {
        if (auto* g = detail::ComponentAs<Graphic>(c.get()); g != nullptr && g->Enabled && g->RaycastTarget) {
            return true;
        }
        if (auto* k = detail::ComponentAs<Clickable>(c.get()); k != nullptr && k->Enabled()) {
            return true;
        }
    }
    return false;
}

/// Where one node of a canvas lies: its layout rect in canvas units, the mapping its children inherit
/// and its rect on screen. Placing a node also records its rect and arranges its grid, if it has one,
/// as its children are laid out from that.
struct Placed {
    UiRect Rect;
    Mapping Map;
    UiRect Screen;
};

Placed Place(GameObject& go, const UiRect& parentRect, Mapping mapping, bool isRoot, bool arrange = true) {
    // The root keeps the rect and mapping it is given: a canvas's own RectTransform and scale are
    // not applied. Other nodes without a RectTransform fill their parent's rect.
    UiRect rect = parentRect;
    auto* rt = go.GetComponent<RectTransform>();
    if (rt != nullptr && !isRoot) {
        rect = rt->Compute(parentRect);
        rt->SetLastRect(rect);
    }
    if (!isRoot) {
        glm::vec2 scale(go.GetTransform().LocalScale);
        if (auto* clickable = go.GetComponent<Clickable>(); clickable != nullptr && clickable->IsPressed()) {
            scale *= 0.96f;  // the pressed look
        }
        if (scale != glm::vec2(1.0f)) {
            const glm::vec2 pivot = rect.Min + rect.Size() * (rt != nullptr ? rt->Pivot : glm::vec2(0.5f));
            // Shifts the offset so that the pivot stays where it was on screen. With offset 0,
            // mapping scale 1, pivot 100 and a pressed scale of 0.96 the offset becomes 4, and 4 +
            // 0.96 * 100 is 100 again.
            mapping.Offset += mapping.Scale * pivot * (1.0f - scale);
            mapping.Scale *= scale;
        }
    }
    if (auto* grid = arrange ? go.GetComponent<GridLayoutGroup>() : nullptr) {
        grid->Arrange(rect.Size());
    }
    UiRect screen = mapping.Apply(rect);
    // Negative scales (flips) would swap the corners.
    screen = {glm::min(screen.Min, screen.Max), glm::max(screen.Min, screen.Max)};
    return {rect, mapping, screen};
}

// Visits a parent before its children and siblings in order, so later visits lie on top. An
// inactive node drops its whole subtree. The mapping is passed by value, so one child's scale does
// not reach its siblings.
template <class Visitor>
void WalkNode(GameObject& go, const UiRect& parentRect, Mapping mapping, bool isRoot, Visitor& visit) {
    if (!go.ActiveSelf()) {
        return;
    }
    const Placed placed = Place(go, parentRect, mapping, isRoot);
    visit(Visited{&go, placed.Screen, IsHitTarget(go)});
    for (Transform* child : go.GetTransform().Children()) {
        WalkNode(child->GetGameObject(), placed.Rect, placed.Map, false, visit);
    }
}

/// The line of nodes from `object` up to its root, the object first. One list reused: screen rects are
/// asked for every frame.
const std::vector<GameObject*>& LineToRoot(const GameObject& object) {
    static std::vector<GameObject*> line;
    line.clear();
    for (Transform* t = &object.GetTransform(); t != nullptr; t = t->Parent()) {
        line.push_back(&t->GetGameObject());
    }
    return line;
}

/// `object`'s rect on screen as `canvas` draws it, given the line from the object up (LineToRoot): only
/// the nodes from the canvas down to the object decide it, so only those are placed, and the grids on
/// the way arranged; the object's own grid places only what is below it, and is left for the walks
/// that go there (the found-words list asks for its rect every frame). None when the object is not
/// under the canvas or a node on the way is off.
std::optional<UiRect> PlaceUnder(Canvas& canvas, const std::vector<GameObject*>& lineUp) {
    const auto top = std::find(lineUp.begin(), lineUp.end(), &canvas.GetGameObject());
    if (top == lineUp.end()) {
        return std::nullopt;
    }
    UiRect rect{glm::vec2(0.0f), canvas.Size()};
    Mapping mapping;
    mapping.Scale = glm::vec2(canvas.Scale());
    Placed placed{rect, mapping, rect};
    // Runs from the canvas down to the object: for a line of object, panel, canvas, top is the
    // canvas and the reversed range gives canvas, panel, object. Nodes above the canvas are not
    // checked here, so callers must make sure the canvas itself is active in the hierarchy.
    for (auto it = std::make_reverse_iterator(top + 1); it != lineUp.rend(); ++it) {
        if (!(*it)->ActiveSelf()) {
            return std::nullopt;
        }
        placed = Place(**it, placed.Rect, placed.Map, *it == *top, *it != lineUp.front());
    }
    return placed.Screen;
}

template <class Visitor>
void WalkCanvas(Canvas& canvas, Visitor&& visit) {
    const UiRect root{glm::vec2(0.0f), canvas.Size()};
    Mapping mapping;
    mapping.Scale = glm::vec2(canvas.Scale());
    WalkNode(canvas.GetGameObject(), root, mapping, true, visit);
}

struct PointerState {
    Ref<Clickable> Pressed;
    bool PressOnUi = false;
    bool OverUi = false;
    /// The frame OverUi was worked out in: by Process on a press or release, else at the first ask.
    long OverUiFrame = -1;
};

std::function<void(Clickable&)>& ClickHandler() {
    static std::function<void(Clickable&)> handler;
    return handler;
}

PointerState& Pointer() {
    static PointerState state;
    return state;
}

/// The topmost hit target under a window point, or null.
GameObject* HitTest(glm::vec2 screen) {
    // Tries the canvases from the top down and stops at the first with a hit. Within a canvas the
    // last hit in the walk wins, since it is drawn over the earlier ones.
    auto canvases = ShownCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        GameObject* top = nullptr;
        WalkCanvas(**it, [&](const Visited& v) {
            if (v.HitTarget && v.Screen.Contains(screen)) {
                top = v.Object;
            }
        });
        if (top != nullptr) {
            return top;
        }
    }
    return nullptr;
}

Clickable* ClickableOf(GameObject* go) {
    if (go == nullptr) {
        return nullptr;
    }
    // Climbs from the object that was hit, so a press on a label inside a button finds the button.
    // A disabled clickable is passed over in favour of an enabled one further up.
    for (Transform* t = &go->GetTransform(); t != nullptr; t = t->Parent()) {
        if (auto* c = t->GetGameObject().GetComponent<Clickable>(); c != nullptr && c->Enabled()) {
            return c;
        }
    }
    return nullptr;
}

}  // namespace

void Ui::Process() {
    auto& p = Pointer();
    // The flag survives the frame of the release, so PointerOverUI still reports a press that
    // began on the UI, and is dropped in the first frame after it.
    if (!Input::PointerHeld() && !Input::PointerUp()) {
        p.PressOnUi = false;
    }
    // Walking every shown canvas is the costly part; a frame without a press or release needs none.
    if (!Input::PointerDown() && !Input::PointerUp()) {
        return;
    }
    const glm::vec2 position = Input::PointerPosition();
    GameObject* top = HitTest(position);
    p.OverUi = top != nullptr;
    p.OverUiFrame = Time::FrameCount();
    if (Input::PointerDown()) {
        p.PressOnUi = p.OverUi;
        // A press still recorded from before is let go first, so that widget does not keep its
        // pressed look.
        if (p.Pressed) {
            p.Pressed->_pressed = false;
        }
        Clickable* target = ClickableOf(top);
        // A widget that is not interactable is not recorded as pressed, though the press still
        // counts as being on the UI.
        p.Pressed = target != nullptr && target->Interactable ? Ref<Clickable>(target) : Ref<Clickable>();
        if (p.Pressed) {
            p.Pressed->_pressed = true;
        }
    }
    // Not an else: a press and release within one frame run both blocks with the same hit, and so
    // still make a click.
    if (Input::PointerUp()) {
        Ref<Clickable> pressed = p.Pressed;
        // Cleared before the handlers run, so they find no press pending.
        p.Pressed.Reset();
        if (pressed) {
            pressed->_pressed = false;
            // The state is checked again because the widget may have been switched off while held.
            // Releasing over another clickable, or over none, cancels the click.
            if (pressed->Interactable && pressed->IsActiveAndEnabled() && ClickableOf(top) == pressed.Get()) {
                SceneManager::Guard("click", [&] {
                    if (const auto& handler = ClickHandler()) {
                        handler(*pressed.Get());
                    }
                    // The shared handler has just run and may have destroyed the widget, so the
                    // reference is tested again.
                    if (pressed) {
                        pressed->OnPointerClick();
                    }
                });
            }
        }
    }
}

bool Ui::PointerOverUI() {
    auto& p = Pointer();
    // Tests at most once a frame, however many callers ask. The held press is included so that a
    // drag begun on a button still belongs to the UI after it leaves the button.
    if (p.OverUiFrame != Time::FrameCount()) {
        p.OverUi = HitTest(Input::PointerPosition()) != nullptr;
        p.OverUiFrame = Time::FrameCount();
    }
    return p.OverUi || (p.PressOnUi && (Input::PointerHeld() || Input::PointerUp()));
}

bool Ui::IsOverUI(glm::vec2 screen) {
    return HitTest(screen) != nullptr;
}

bool Ui::ScreenCovered() {
    for (Canvas* c : Canvas::All()) {
        if (c->Opaque && c->GetGameObject().ActiveInHierarchy()) {
            return true;
        }
    }
    return false;
}

void Ui::Draw(RenderDevice& device, glm::ivec2 framebufferSize) {
    auto canvases = ShownCanvases();
    // What lies under the topmost opaque canvas is painted over by it.
    const auto top = std::find_if(canvases.rbegin(), canvases.rend(), [](Canvas* c) { return c->Opaque; });
    if (top != canvases.rend()) {
        // A reverse iterator's base() is one past its element, so std::prev gives the opaque
        // canvas itself, which is kept. For A, B (opaque), C this erases A and draws B and C.
        canvases.erase(canvases.begin(), std::prev(top.base()));
    }
    if (canvases.empty()) {
        return;
    }
    ViewState view;
    // Bottom and top are swapped so that y = 0 is the top edge, matching the layout's y-down
    // pixels.
    view.Projection = glm::ortho(0.0f, static_cast<float>(framebufferSize.x),
                                 static_cast<float>(framebufferSize.y), 0.0f, -1.0f, 1.0f);
    device.SetView(view);
    const float pixelRatio = Display::PixelRatio();
    UiBatch batch(device);
    for (Canvas* canvas : canvases) {
        const float pixelsPerUnit = canvas->Scale() * pixelRatio;
        WalkCanvas(*canvas, [&](const Visited& v) {
            const UiRect pixels{v.Screen.Min * pixelRatio, v.Screen.Max * pixelRatio};
            if (auto* clickable = v.Object->GetComponent<Clickable>()) {
                // Without an explicit Target the tint goes to the Image on the same object. The
                // walk goes parent first, so a target on this object or below it is drawn after
                // its tint is set.
                Graphic* target =
                    clickable->Target ? clickable->Target.Get() : v.Object->GetComponent<Image>();
                if (target != nullptr) {
                    target->StateTint = !clickable->Interactable ? glm::vec4(0.78f, 0.78f, 0.8f, 0.75f)
                                        : clickable->IsPressed() ? glm::vec4(0.86f, 0.86f, 0.86f, 1.0f)
                                                                 : glm::vec4(1.0f);
                }
            }
            for (const auto& c : v.Object->Components()) {
                if (auto* g = detail::ComponentAs<Graphic>(c.get()); g != nullptr && g->Enabled) {
                    // The scale of a punched or pressed element applies to its text and icons too.
                    const float sx = v.Screen.Size().x;
                    float ppu = pixelsPerUnit;
                    if (auto* rt = v.Object->GetComponent<RectTransform>();
                        rt != nullptr && rt->LastRect().Size().x > 0) {
                        // Takes the scale actually applied, measured on the width. A 200 unit wide
                        // button at canvas scale 0.5 and pixel ratio 2, pressed to 0.96, is 96
                        // wide in the window: 96 * 2 / 200 = 0.96 instead of 1. Without a laid-out
                        // width the canvas's own factor stands.
                        ppu = sx * pixelRatio / rt->LastRect().Size().x;
                    }
                    g->Draw(batch, pixels, ppu);
                }
            }
        });
    }
    batch.Flush();
}

std::optional<UiTarget> Ui::FindClickable(std::string_view name) {
    std::optional<UiTarget> found;
    for (Canvas* canvas : ShownCanvases()) {
        WalkCanvas(*canvas, [&](const Visited& v) {
            // The walk cannot be stopped, so later matches are ignored. Canvases come lowest
            // first, and an object of this name without a clickable does not end the search.
            if (!found && v.Object->Name == name) {
                if (auto* c = v.Object->GetComponent<Clickable>()) {
                    found = UiTarget{c, v.Screen.Center()};
                }
            }
        });
    }
    return found;
}

Label* Ui::FindLabel(std::string_view name) {
    Label* found = nullptr;
    for (Canvas* canvas : ShownCanvases()) {
        WalkCanvas(*canvas, [&](const Visited& v) {
            // Unlike a found clickable, a match without a Label leaves the result null, so the
            // search goes on to the next object of that name.
            if (found == nullptr && v.Object->Name == name) {
                found = v.Object->GetComponent<Label>();
            }
        });
    }
    return found;
}

std::optional<UiRect> Ui::ScreenRect(const GameObject& object) {
    const std::vector<GameObject*>& line = LineToRoot(object);
    // Only canvases on the object's own line can draw it. Nearly always there is one; then it alone is
    // placed, without sorting every shown canvas.
    Canvas* only = nullptr;
    // Counts components and not nodes, going all the way to the root, because a canvas may sit
    // inside another one.
    int onLine = 0;
    for (GameObject* node : line) {
        for (const auto& c : node->Components()) {
            if (auto* canvas = detail::ComponentAs<Canvas>(c.get())) {
                only = canvas;
                ++onLine;
            }
        }
    }
    if (onLine == 0) {
        return std::nullopt;
    }
    if (onLine == 1) {
        // Checks the canvas and its ancestors; PlaceUnder checks the nodes from the canvas down.
        return only->GetGameObject().ActiveInHierarchy() ? PlaceUnder(*only, line) : std::nullopt;
    }
    // A canvas inside another is drawn by both; the one drawn last, as the walk of every canvas would
    // find, gives the rect.
    std::optional<UiRect> found;
    for (Canvas* canvas : ShownCanvases()) {
        if (auto rect = PlaceUnder(*canvas, line)) {
            found = rect;
        }
    }
    return found;
}

void Ui::SetClickHandler(std::function<void(Clickable&)> handler) {
    ClickHandler() = std::move(handler);
}

void Ui::Reset() {
    // The remembered frame goes back to -1, so the next PointerOverUI tests again even within the
    // same frame.
    Pointer() = PointerState{};
}

}  // namespace engine
