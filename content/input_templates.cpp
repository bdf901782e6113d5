#include "content/input_templates.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/physics_2d.h"
#include "engine/render/camera.h"
#include "engine/render/icon_sheet.h"
#include "engine/render/renderers.h"
#include "engine/render/shapes.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "game/model/helper.h"
#include "game/race/decorations.h"
#include "game/words/input_circle.h"
#include "game/words/input_keyboard.h"

// Both input methods stand far below the race and are drawn only by their own orthographic camera,
// whose view is 10 units tall (OrthographicSize 5) and about 5.6 wide on a portrait phone. The ring
// and the keyboard fill the lower part of that view, with room under them for the banner, and the word
// being made sits above them, over the race.

namespace content {

namespace {

const glm::vec3 InputPlace{0.0f, -200.0f, 0.0f};

const glm::vec4 PanelColor{1.0f, 1.0f, 1.0f, 0.78f};
const glm::vec4 TargetFrameColor{1.0f, 0.80f, 0.22f, 1.0f};
const glm::vec4 TileColor{0.98f, 0.96f, 0.92f, 1.0f};
const glm::vec4 TileSelectedColor{1.0f, 0.60f, 0.18f, 1.0f};
const glm::vec4 LetterColor{0.20f, 0.18f, 0.32f, 1.0f};
const glm::vec4 SwipeColor{1.0f, 0.60f, 0.18f, 1.0f};
const glm::vec4 HelpColor{0.25f, 0.55f, 1.0f, 0.55f};
const glm::vec4 WordColor{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 WordOutlineColor{0.20f, 0.18f, 0.32f, 1.0f};
const glm::vec4 EnterColor{0.25f, 0.74f, 0.38f, 1.0f};

// Letter circle: in the lower part of the view, its top under the runner's feet (the race camera
// shows the runner just below the middle of the view), tile discs nearly a tenth of the view's height
// across (well over 48 density-independent pixels on any phone).
constexpr float RingCenterY = -2.42f;
constexpr float RingRadius = 1.3f;
constexpr float TileDiameter = 0.95f;
constexpr float RingPanelRadius = 1.92f;
// The clear middle of the ring's panel, inside the tiles (whose inner edges are at 0.825).
constexpr float RingHoleRadius = 0.7f;
// The word being made: in the race over the runner's name tag, clear of it; at a door (the tag is
// hidden there) between the runner and the door's word slots, clear of the door's picture.
constexpr game::WordLabelPlaces WordLabelY{2.7f, 1.3f};
// Where the help hand's icon sits from the point of the path it has reached (a tile's centre): turned
// to point left, it lies to the right of the tile with its fingertip on the tile's edge, so it neither
// hides the letter nor drops under the banner at the bottom tile.
constexpr glm::vec3 HelpHandOffset{0.8f, 0.08f, 0.0f};

// Keyboard: slots 0.85 wide, so six tiles (5.1) fit the narrowest portrait view.
constexpr glm::vec2 KeyboardTileSize{0.85f, 0.95f};
constexpr float TileGap = 0.08f;
constexpr float WordRowY = -1.6f;
constexpr float HomeRowY = -2.78f;
constexpr float EnterY = -3.7f;
constexpr glm::vec2 EnterSize{2.4f, 0.8f};

// Sorting orders of the input layer's blended draws, back to front.
enum Order : int {
    TargetFrame = -3,
    Panel = -2,
    Swipe = 0,
    TileBack = 1,
    TileLetter = 2,
    Help = 4,
    Word = 5
};

engine::GameObject& Child(engine::GameObject& parent, const char* name, glm::vec3 position = glm::vec3(0.0f),
                          bool active = true) {
    engine::GameObject& child = engine::GameObject::Create(name, &parent.GetTransform());
    child.GetTransform().LocalPosition = position;
    child.SetActive(active);
    return child;
}

engine::SpriteRenderer& Sprite(engine::GameObject& object, const std::shared_ptr<engine::Texture>& texture,
                               glm::vec2 size, glm::vec4 color, int order) {
    auto& sprite = object.AddComponent<engine::SpriteRenderer>();
    sprite.Sprite = engine::Sprite::FromTexture(texture);
    sprite.Size = size;
    sprite.Color = color;
    sprite.SortingOrder = order;
    return sprite;
}

/// A white ring, clear inside `inner` (a share of the outer radius), with soft edges: the letter circle's
/// panel leaves the runner in its middle in view.
const std::shared_ptr<engine::Texture>& RingTexture(float inner) {
    static std::map<float, std::shared_ptr<engine::Texture>> made;
    auto& texture = made[inner];
    if (!texture) {
        constexpr int N = 256;
        std::vector<uint8_t> px(static_cast<size_t>(N * N * 4), 255);
        const float r = N * 0.5f;
        for (int y = 0; y < N; ++y) {
            for (int x = 0; x < N; ++x) {
                const float d = glm::length(glm::vec2(x + 0.5f - r, y + 0.5f - r));
                const float outside = std::clamp(d - (r - 1.0f) + 0.5f, 0.0f, 1.0f);
                const float hole = std::clamp(inner * r - d + 0.5f, 0.0f, 1.0f);
                px[static_cast<size_t>((y * N + x) * 4 + 3)] =
                    static_cast<uint8_t>(255.0f * (1.0f - outside) * (1.0f - hole));
            }
        }
        texture = engine::Texture::FromPixels(N, N, std::move(px));
    }
    return texture;
}

engine::TextMesh& Text(engine::GameObject& object, float size, glm::vec4 color, int order) {
    auto& text = object.AddComponent<engine::TextMesh>();
    text.FontSize = size;
    text.Color = color;
    text.SortingOrder = order;
    return text;
}

// The overlay camera of an input method: looks along +Z at the input method's plane from a little way
// in front of it.
engine::Camera& InputCamera(engine::GameObject& root) {
    engine::GameObject& object = Child(root, "Camera", {0.0f, 0.0f, -10.0f});
    auto& camera = object.AddComponent<engine::Camera>();
    camera.Projection = engine::Projection::Orthographic;
    camera.OrthographicSize = 5.0f;
    camera.NearClip = 1.0f;
    camera.FarClip = 20.0f;
    camera.ClearFlags = engine::CameraClear::DepthOnly;
    camera.RenderType = engine::CameraRenderType::Overlay;
    camera.CullingMask = 1u << game::InputLayer;
    return camera;
}

engine::TextMesh& WordLabel(engine::GameObject& root, glm::vec3 position) {
    engine::GameObject& object = Child(root, "CurrentWordLabel", position);
    engine::TextMesh& label = Text(object, 0.8f, WordColor, Word);
    label.Outline = 0.45f;
    label.OutlineColor = WordOutlineColor;
    return label;
}

void BuildSymbol(engine::GameObject& root) {
    auto& symbol = root.AddComponent<game::Symbol>();
    const glm::vec3 place{0.0f, RingRadius, 0.0f};
    auto& collider = root.AddComponent<engine::CircleCollider2D>();
    collider.Radius = TileDiameter * 0.5f;
    collider.Offset = glm::vec2(place);
    engine::GameObject& back = Child(root, "Back", place);
    symbol.Back = &Sprite(back, engine::Shapes::Disc(), glm::vec2(TileDiameter), TileColor, TileBack);
    engine::GameObject& label = Child(root, "Label", place);
    symbol.Label = &Text(label, 0.72f, LetterColor, TileLetter);
    symbol.NormalColor = TileColor;
    symbol.SelectedColor = TileSelectedColor;
    game::Helper::SetLayerRecursively(root, game::InputLayer);
}

void BuildInputCircle(engine::GameObject& root) {
    root.GetTransform().LocalPosition = InputPlace;
    auto& circle = root.AddComponent<game::InputCircle>();
    circle.SymbolTemplate = engine::Templates::Find("Symbol");
    circle.Camera = &InputCamera(root);

    const glm::vec3 center{0.0f, RingCenterY, 0.0f};
    engine::GameObject& frame = Child(root, "TargetWordLayout", center, false);
    // Both the frame and the panel are rings: the runner stays in view in the middle of the circle.
    const float frameDiameter = 2.0f * RingPanelRadius + 0.3f;
    Sprite(frame, RingTexture(2.0f * RingHoleRadius / frameDiameter), glm::vec2(frameDiameter),
           TargetFrameColor, TargetFrame);
    circle.TargetWordLayout = &frame;
    engine::GameObject& panel = Child(root, "Panel", center);
    Sprite(panel, RingTexture(RingHoleRadius / RingPanelRadius), glm::vec2(2.0f * RingPanelRadius),
           PanelColor, Panel);

    engine::GameObject& line = Child(root, "Line");
    auto& swipe = line.AddComponent<engine::LineRenderer>();
    swipe.Width = 0.24f;
    swipe.Color = SwipeColor;
    swipe.SortingOrder = Swipe;
    circle.LineRenderer = &swipe;

    circle.Root = &Child(root, "Root", center).GetTransform();
    circle.CurrentWordLabel = &WordLabel(root, {0.0f, WordLabelY.Race, 0.0f});
    circle.WordLabelY = WordLabelY;

    engine::GameObject& help = Child(root, "HelpLine", glm::vec3(0.0f), false);
    auto& helpLine = help.AddComponent<engine::LineRenderer>();
    helpLine.Width = 0.14f;
    helpLine.Color = HelpColor;
    helpLine.SortingOrder = Help;
    circle.HelpLineRenderer = &helpLine;
    engine::GameObject& pointer = Child(help, "HelpPointer");
    auto& walker = pointer.AddComponent<game::MoveToLineRenderer>();
    walker.Speed = 2.5f;
    walker.LineRenderer = &helpLine;
    engine::GameObject& hand = Child(pointer, "Hand", HelpHandOffset);
    hand.GetTransform().LocalRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    auto& handSprite = hand.AddComponent<engine::SpriteRenderer>();
    handSprite.Sprite = engine::IconSheet::Default().Get("hand");
    handSprite.Size = glm::vec2(0.85f);
    handSprite.SortingOrder = Help + 1;

    game::Helper::SetLayerRecursively(root, game::InputLayer);
}

void BuildKeyboardSymbol(engine::GameObject& root) {
    auto& symbol = root.AddComponent<game::KeyboardSymbol>();
    symbol.Size = KeyboardTileSize;
    const glm::vec3 middle{KeyboardTileSize * 0.5f, 0.0f};
    auto& collider = root.AddComponent<engine::BoxCollider2D>();
    collider.Size = KeyboardTileSize;
    collider.Offset = glm::vec2(middle);
    engine::GameObject& back = Child(root, "Back", middle);
    symbol.Back =
        &Sprite(back, engine::Shapes::White(), KeyboardTileSize - glm::vec2(TileGap), TileColor, TileBack);
    engine::GameObject& label = Child(root, "Label", middle);
    symbol.Label = &Text(label, 0.62f, LetterColor, TileLetter);
    symbol.NormalColor = TileColor;
    symbol.SelectedColor = TileSelectedColor;
    game::Helper::SetLayerRecursively(root, game::InputLayer);
}

void BuildInputKeyboard(engine::GameObject& root) {
    root.GetTransform().LocalPosition = InputPlace;
    auto& keyboard = root.AddComponent<game::InputKeyboard>();
    keyboard.SymbolTemplate = engine::Templates::Find("KeyboardSymbol");
    keyboard.Camera = &InputCamera(root);
    keyboard.SymbolSpeed = 14.0f;

    const float panelTop = WordRowY + KeyboardTileSize.y + 0.3f,
                panelBottom = EnterY - EnterSize.y * 0.5f - 0.3f;
    const glm::vec3 panelCenter{0.0f, (panelTop + panelBottom) * 0.5f, 0.0f};
    const glm::vec2 panelSize{5.5f, panelTop - panelBottom};
    engine::GameObject& frame = Child(root, "TargetWordLayout", panelCenter, false);
    Sprite(frame, engine::Shapes::White(), panelSize + glm::vec2(0.2f), TargetFrameColor, TargetFrame);
    keyboard.TargetWordLayout = &frame;
    engine::GameObject& panel = Child(root, "Panel", panelCenter);
    Sprite(panel, engine::Shapes::White(), panelSize, PanelColor, Panel);

    // The word row sits on a faint strip so that the player sees where tapped tiles go.
    engine::GameObject& strip = Child(root, "WordStrip", {0.0f, WordRowY + KeyboardTileSize.y * 0.5f, 0.0f});
    Sprite(strip, engine::Shapes::White(), {5.3f, KeyboardTileSize.y + 0.1f}, {0.85f, 0.82f, 0.92f, 0.6f},
           Panel + 1);
    keyboard.WordRoot = &Child(root, "WordRoot", {0.0f, WordRowY, 0.0f}).GetTransform();
    keyboard.Root = &Child(root, "Root", {0.0f, HomeRowY, 0.0f}).GetTransform();

    engine::GameObject& enter = Child(root, "EnterButton", {0.0f, EnterY, 0.0f}, false);
    auto& enterCollider = enter.AddComponent<engine::BoxCollider2D>();
    enterCollider.Size = EnterSize;
    Sprite(enter, engine::Shapes::White(), EnterSize, EnterColor, TileBack);
    engine::GameObject& check = Child(enter, "Check");
    auto& checkSprite = check.AddComponent<engine::SpriteRenderer>();
    checkSprite.Sprite = engine::IconSheet::Default().Get("check");
    checkSprite.Size = glm::vec2(0.6f);
    checkSprite.SortingOrder = TileLetter;
    keyboard.EnterButton = &enterCollider;

    keyboard.CurrentWordLabel = &WordLabel(root, {0.0f, WordLabelY.Race, 0.0f});
    keyboard.WordLabelY = WordLabelY;
    game::Helper::SetLayerRecursively(root, game::InputLayer);
}

}  // namespace

std::vector<std::pair<const char*, engine::Template::Builder>> InputBuilders() {
    return {
        {"Symbol", BuildSymbol},
        {"InputCircle", BuildInputCircle},
        {"KeyboardSymbol", BuildKeyboardSymbol},
        {"InputKeyboard", BuildInputKeyboard},
    };
}

}  // namespace content
