/*
 * Draws the local ad kit's state as placeholder ads and passes presses back to the kit. Create
 * builds the whole node tree once, registers the overlay as the kit's presenter and shows the
 * first view; from then on Update runs the kit, which hands its view to Present. Present only
 * switches nodes on and off and rewrites sizes, colours and texts, so it needs Build to have run.
 * A press changes nothing here directly: it calls the kit, and the result shows with the next
 * Present.
 */
#include "kits/ads/ad_overlay.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"

namespace kits {

namespace {

const glm::vec4 Ink{0.12f, 0.13f, 0.16f, 1.0f};
const glm::vec4 Paper{0.97f, 0.97f, 0.95f, 1.0f};
const glm::vec4 Muted{0.42f, 0.44f, 0.48f, 1.0f};
const glm::vec4 BadgeYellow{1.0f, 0.80f, 0.22f, 1.0f};
const glm::vec4 InterstitialArt{0.16f, 0.56f, 0.60f, 1.0f};
const glm::vec4 RewardedArt{0.42f, 0.30f, 0.70f, 1.0f};
const glm::vec4 ProgressGreen{0.30f, 0.75f, 0.40f, 1.0f};

engine::GameObject& Node(const char* name, engine::GameObject& parent) {
    return engine::GameObject::Create(name, &parent.GetTransform());
}

// Returns the image so that a caller can set one more property on it, as the badges do with
// RaycastTarget and the card with Shadow.
engine::Image& Panel(engine::GameObject& object, glm::vec4 color, float radius = 0.0f) {
    auto& image = object.AddComponent<engine::Image>();
    image.Color = color;
    image.CornerRadius = radius;
    return image;
}

engine::Label& Text(engine::GameObject& object, std::string text, float size, glm::vec4 color) {
    auto& label = object.AddComponent<engine::Label>();
    label.Text = std::move(text);
    label.FontSize = size;
    label.Color = color;
    return label;
}

// Present comes with every kit update, so SetActive is called only when the state really changes.
// A null object is skipped.
void SetShown(engine::GameObject* object, bool shown) {
    if (object != nullptr && object->ActiveSelf() != shown) {
        object->SetActive(shown);
    }
}

}  // namespace

// `kit` must not be null: it is used without a check once the tree is built. The overlay registers
// only after Build, so no view arrives before the nodes it writes to exist. The kit gets a bare
// pointer, which OnDestroy takes back.
AdOverlay& AdOverlay::Create(std::shared_ptr<LocalAdKit> kit) {
    engine::GameObject& root = engine::GameObject::Create("AdOverlay");
    root.DontDestroyOnLoad();
    root.AddComponent<engine::Canvas>().SortOrder = SortOrder;
    auto& overlay = root.AddComponent<AdOverlay>();
    overlay._kit = std::move(kit);
    overlay.Build();
    overlay._kit->SetPresenter(&overlay);
    // Build hides nothing, so this first call brings the nodes in line with the kit's view without
    // waiting for an Update.
    overlay.Present(overlay._kit->View());
    return overlay;
}

// Creates the nodes of both ads up front and keeps references to those Present changes later.
// Vertical anchors and offsets count downwards: 0 is the top edge of the parent, 1 the bottom.
void AdOverlay::Build() {
    engine::GameObject& root = GetGameObject();

    // The banner: the kit's standard size, centred on the bottom edge. The game's own panel behind
    // the banner fills the rest of the strip.
    engine::GameObject& banner = Node("AdBanner", root);
    auto& bannerRect = banner.AddComponent<engine::RectTransform>();
    bannerRect.Place({0.5f, 1.0f}, {320 * UnitsPerDp, 50 * UnitsPerDp}, {0, 0}, {0.5f, 1.0f});
    Panel(banner, Paper, 10.0f);
    banner.AddComponent<engine::Button>().AddListener([this] { _kit->ClickBanner(); });
    engine::GameObject& bannerBadge = Node("AdBannerBadge", banner);
    bannerBadge.AddComponent<engine::RectTransform>().Place({0, 0.5f}, {84, 52}, {18, 0}, {0, 0.5f});
    Panel(bannerBadge, BadgeYellow, 8.0f).RaycastTarget = false;
    Text(Node("Label", bannerBadge), "Ad", 34, Ink)
        .GetGameObject()
        .AddComponent<engine::RectTransform>()
        .Stretch();
    engine::GameObject& bannerText = Node("AdBannerText", banner);
    bannerText.AddComponent<engine::RectTransform>().Stretch(120, 0, 16, 0);
    _bannerText = &Text(bannerText, "Test ad: banner placeholder", 40, Ink);
    _bannerText->Align = engine::TextAlign::Left;
    _banner = &banner;
    _bannerCard = &bannerRect;

    // The full-screen ad: a dark veil over the whole window that takes every press, and a card.
    engine::GameObject& full = Node("AdFullScreen", root);
    full.AddComponent<engine::RectTransform>().Stretch();
    Panel(full, {0.0f, 0.0f, 0.0f, 0.82f});
    _fullScreen = &full;

    engine::GameObject& card = Node("AdCard", full);
    card.AddComponent<engine::RectTransform>().Place({0.5f, 0.5f}, {920, 1300});
    Panel(card, Paper, 44.0f).Shadow = true;

    engine::GameObject& badge = Node("AdBadge", card);
    badge.AddComponent<engine::RectTransform>().Place({0, 0}, {110, 60}, {40, 40}, {0, 0});
    Panel(badge, BadgeYellow, 10.0f).RaycastTarget = false;
    Text(Node("Label", badge), "Ad", 38, Ink).GetGameObject().AddComponent<engine::RectTransform>().Stretch();

    engine::GameObject& title = Node("AdTitle", card);
    title.AddComponent<engine::RectTransform>().Place({0.5f, 0}, {840, 110}, {0, 120}, {0.5f, 0});
    _title = &Text(title, "Test ad", 80, Ink);

    engine::GameObject& art = Node("AdArt", card);
    art.AddComponent<engine::RectTransform>().Place({0.5f, 0}, {780, 560}, {0, 250}, {0.5f, 0});
    Panel(art, InterstitialArt, 30.0f);
    // The art carries a button for both kinds of ad, but its one listener reports a rewarded
    // click, so Present makes it interactable for rewarded videos only.
    _watch = &art.AddComponent<engine::Button>();
    _watch->AddListener([this] { _kit->ClickRewardedVideo(); });
    engine::GameObject& artLabel = Node("AdArtLabel", art);
    artLabel.AddComponent<engine::RectTransform>().Stretch(30, 30, 30, 30);
    // Left empty here: Present finds this label as the art's child and writes the text for the
    // kind of ad showing.
    Text(artLabel, "", 68, glm::vec4(1.0f)).Outline = 0.0f;

    engine::GameObject& body = Node("AdBody", card);
    body.AddComponent<engine::RectTransform>().Place({0.5f, 0}, {820, 150}, {0, 840}, {0.5f, 0});
    _body = &Text(body, "Placeholder of the local ad kit:\nno network, nothing tracked", 40, Muted);

    engine::GameObject& progress = Node("AdProgress", card);
    progress.AddComponent<engine::RectTransform>().Place({0.5f, 0}, {780, 30}, {0, 1030}, {0.5f, 0});
    Panel(progress, {0.85f, 0.86f, 0.88f, 1.0f}, 15.0f);
    engine::GameObject& fill = Node("AdProgressFill", progress);
    // Both horizontal anchors start at the left edge and SizeDelta stays 0, so the bar's width is
    // just the span between the anchors. Present moves AnchorMax.x: at progress 0.25 the fill
    // covers 195 of the track's 780 units.
    auto& fillRect = fill.AddComponent<engine::RectTransform>();
    fillRect.AnchorMin = {0, 0};
    fillRect.AnchorMax = {0, 1};
    fillRect.Pivot = {0, 0.5f};
    fillRect.SizeDelta = {0, 0};
    Panel(fill, ProgressGreen, 15.0f).RaycastTarget = false;
    _progress = &progress;
    _progressFill = &fillRect;

    engine::GameObject& note = Node("AdNote", card);
    note.AddComponent<engine::RectTransform>().Place({0.5f, 0}, {820, 90}, {0, 1100}, {0.5f, 0});
    _note = &Text(note, "", 38, Ink);

    engine::GameObject& close = Node("AdClose", card);
    close.AddComponent<engine::RectTransform>().Place({1, 0}, {110, 110}, {-30, 30}, {1, 0});
    Panel(close, Ink, 55.0f);
    close.AddComponent<engine::Button>().AddListener([this] { _kit->CloseFullScreenAd(); });
    engine::GameObject& closeLabel = Node("Label", close);
    closeLabel.AddComponent<engine::RectTransform>().Stretch();
    Text(closeLabel, "X", 56, glm::vec4(1.0f));
    _close = &close;
}

// Brings the nodes in line with `view`. It may be called any number of times with the same view;
// the banner text and the note are formatted only when what they say has changed.
void AdOverlay::Present(const AdKitView& view) {
    if (!_banner || !_fullScreen) {
        return;
    }
    SetShown(_banner.Get(), view.BannerShown);
    // A hidden banner keeps its last layout; size, edge and text are brought up to date once it is
    // shown again.
    if (view.BannerShown && _bannerCard) {
        _bannerCard->SizeDelta = {static_cast<float>(view.Banner.Width) * UnitsPerDp,
                                  static_cast<float>(view.Banner.Height) * UnitsPerDp};
        const bool bottom = view.Position == BannerPosition::Bottom;
        // Anchor and pivot take the same edge, so the banner sits flush against it and grows
        // inwards whatever its height.
        _bannerCard->AnchorMin = _bannerCard->AnchorMax = {0.5f, bottom ? 1.0f : 0.0f};
        _bannerCard->Pivot = {0.5f, bottom ? 1.0f : 0.0f};
        const std::pair<int, int> size{view.Banner.Width, view.Banner.Height};
        if (_bannerTextFor != size) {
            _bannerText->Text = fmt::format("Test ad: banner {} x {}", size.first, size.second);
            _bannerTextFor = size;
        }
    }

    const bool full = view.Showing != AdKitView::FullScreen::None;
    SetShown(_fullScreen.Get(), full);
    // The card's contents are left as they were, since the next full-screen ad sets them again.
    // _noteFor stays valid too, because the note still holds the text it describes.
    if (!full) {
        return;
    }
    const bool rewarded = view.Showing == AdKitView::FullScreen::RewardedVideo;
    if (auto* art = _watch->GetComponent<engine::Image>()) {
        art->Color = rewarded ? RewardedArt : InterstitialArt;
    }
    _watch->Interactable = rewarded;
    if (auto* artLabel = _watch->GetComponentInChildren<engine::Label>()) {
        artLabel->Text = rewarded ? "Rewarded video\n(placeholder)" : "Interstitial\n(placeholder)";
    }
    _title->Text = rewarded ? "Test ad: rewarded" : "Test ad";
    SetShown(_progress.Get(), rewarded);
    // A rewarded video may be closed at any time (it then earns nothing); an interstitial only once
    // its close button shows.
    SetShown(_close.Get(), rewarded || view.CloseButtonShown);
    if (rewarded) {
        const float progress = std::clamp(view.RewardedProgress, 0.0f, 1.0f);
        _progressFill->AnchorMax = {progress, 1.0f};
    }
    const LocalAdKitOptions& options = _kit->Options();
    const bool done = rewarded ? view.RewardEarned : view.CloseButtonShown;
    // Seconds left until the reward or the close button, held at 0 once the time has passed.
    const float left = std::max(
        0.0f, (rewarded ? options.RewardedDuration : options.InterstitialCloseDelay) - view.ShownFor);
    // Whole seconds are rounded up: with a delay of 5 s and 3.2 s shown, 1.8 s are left and the
    // note says 2. The text is thus rewritten about once a second, not once a frame, and with
    // Seconds fixed at 0 when done, the final text is written once.
    const NoteFor note{rewarded, done, done ? 0 : static_cast<int>(std::ceil(left))};
    if (_noteFor != note) {
        if (rewarded) {
            _note->Text = done ? "Reward earned: close to collect"
                               : fmt::format("Reward in {} s: closing now earns nothing", note.Seconds);
        } else {
            _note->Text =
                done ? "You can close this ad" : fmt::format("You can close this ad in {} s", note.Seconds);
        }
        _noteFor = note;
    }
}

// The kit's Update ends by calling Present on this overlay, so the frame's changes are shown
// without a separate call here.
void AdOverlay::Update() {
    if (_kit) {
        _kit->Update();
    }
}

// The kit is shared and may outlive the overlay; without this it would go on calling Present on a
// destroyed object.
void AdOverlay::OnDestroy() {
    if (_kit) {
        _kit->SetPresenter(nullptr);
    }
}

}  // namespace kits
