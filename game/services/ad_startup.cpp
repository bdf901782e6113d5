/*
 * Builds the ad kit through the chosen maker, wraps and registers it, and connects the wrapper to
 * the banner panel of the registered UI.
 */
#include "game/services/ad_startup.h"

#include <memory>

#include "engine/core/services.h"
#include "game/model/ui.h"
#include "game/services/ad_mediation_wrapper.h"
#include "game/services/banner_back.h"
#include "game/services/service_startup.h"

namespace game {

namespace {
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
    const ServiceKits& kits = ChosenKits();
    if (!kits.Ads) {
        ReportMissingKit("ad");
        return;
    }
    std::shared_ptr<kits::IAdKit> kit = kits.Ads(SharedKitJournal());
    auto wrapper = std::make_shared<AdMediationWrapper>(kit, CurrentServiceOptions().AdAppKey);
    engine::Services::Set(wrapper);
    wrapper->BannerBack = CurrentScreenRootPanel();
    // The function itself is handed over, not its result, so calling it later looks up the UI
    // registered at that moment; the line above is a single lookup made before Init.
    wrapper->BannerBackSource = CurrentScreenRootPanel;
    wrapper->Init();
}

}  // namespace game
