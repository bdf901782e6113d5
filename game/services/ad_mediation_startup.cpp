/*
 * Builds the ad services in order of dependence: the kit first, then the overlay and the wrapper
 * that share it, with the wrapper's Init last.
 */
#include "game/services/ad_mediation_startup.h"

#include <memory>

#include "engine/core/services.h"
#include "game/model/ui.h"
#include "game/services/ad_mediation_wrapper.h"
#include "game/services/banner_back.h"
#include "game/services/service_startup.h"
#include "kits/ads/ad_overlay.h"
#include "kits/ads/local_ad_kit.h"

namespace game {

namespace {
// Also runs later, when the wrapper finds its panel gone, so it looks up the UI afresh each time.
std::shared_ptr<BannerBackPanel> CurrentScreenRootPanel() {
    auto* ui = engine::Services::Get<UI>();
    if (ui == nullptr || !ui->BannerBack) {
        return nullptr;
    }
    return std::make_shared<TransformBannerBack>(*ui->BannerBack);
}
}  // namespace

void InitializeAdMediation() {
    if (engine::Services::Has<AdMediationWrapper>()) {
        return;
    }
    const ServiceOptions& options = CurrentServiceOptions();
    auto kit = std::make_shared<kits::LocalAdKit>(options.AdKit);
    engine::Services::Set(kit);
    kits::AdOverlay::Create(kit);

    auto wrapper = std::make_shared<AdMediationWrapper>(kit, options.AdAppKey);
    engine::Services::Set(wrapper);
    // Init logs an error when it finds no panel, so both fields are set before it.
    wrapper->BannerBack = CurrentScreenRootPanel();
    wrapper->BannerBackSource = CurrentScreenRootPanel;
    wrapper->Init();
}

}  // namespace game
