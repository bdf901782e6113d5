#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "engine/core/object.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/ui/widgets.h"
#include "kits/ads/local_ad_kit.h"
#include "kits/ads/screen_density.h"

namespace kits {

/// The local ad kit's placeholder ads, drawn on a canvas of their own above the game's UI: a bottom
/// banner strip, a full-screen interstitial card whose close button shows after its delay, and a
/// rewarded "video" with a progress bar that can be closed early (and then pays nothing). While a
/// full-screen ad is up it covers the whole window and takes every press. It also drives the kit:
/// its Update runs the kit's Update once a frame. Its object survives scene loads; headless runs
/// keep it too (nothing is drawn, the kit runs the same).
class AdOverlay : public engine::Behaviour, public IAdPresenter {
public:
    /// Above every canvas of the game.
    static constexpr int SortOrder = 1000;
    static constexpr float UnitsPerDp = LayoutUnitsPerDp;

    /// Makes the overlay's object (named "AdOverlay", kept across scene loads) for `kit` and makes it
    /// the kit's presenter.
    static AdOverlay& Create(std::shared_ptr<LocalAdKit> kit);

    void Present(const AdKitView& view) override;

    LocalAdKit& Kit() const { return *_kit; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void Build();

    std::shared_ptr<LocalAdKit> _kit;

    engine::Ref<engine::GameObject> _banner;
    engine::Ref<engine::RectTransform> _bannerCard;
    engine::Ref<engine::Label> _bannerText;
    engine::Ref<engine::GameObject> _fullScreen;
    engine::Ref<engine::Label> _title;
    engine::Ref<engine::Label> _body;
    engine::Ref<engine::Label> _note;
    engine::Ref<engine::GameObject> _close;
    engine::Ref<engine::GameObject> _progress;
    engine::Ref<engine::RectTransform> _progressFill;
    engine::Ref<engine::Button> _watch;
    /// What the changing texts were last written for: they are formatted again only when it differs.
    struct NoteFor {
        bool Rewarded = false;
        bool Done = false;
        int Seconds = 0;
        bool operator==(const NoteFor&) const = default;
    };
    std::optional<std::pair<int, int>> _bannerTextFor;
    std::optional<NoteFor> _noteFor;
};

}  // namespace kits
