/*
 * Creates the attribution kit from an API key and records its launch. GetInstance settles the key,
 * checks its form and stores only the masked text and the verdict in the kit; Connect later relies
 * on that verdict. Nothing is cached, so each GetInstance call makes a new instance.
 */
#include "kits/attribution/local_attribution_kit.h"

#include <fmt/format.h>

#include <cassert>

#include "engine/core/log.h"
#include "kits/common/keys.h"

namespace kits {

std::shared_ptr<LocalAttributionKit> LocalAttributionKit::GetInstance(std::string_view apiKey,
                                                                      std::shared_ptr<KitJournal> journal) {
    if (apiKey.empty()) {
        apiKey = TestApiKey;
        engine::Log::Info(
            fmt::format("Attribution kit: no API key given, using the local stand-in's test key {} "
                        "(set SPELLDASH_ATTRIBUTION_API_KEY or local/keys.json for a real one)",
                        MaskKey(apiKey)));
    }
    // The test key goes through the same check as a given one, so it must keep the required form.
    const bool wellFormed = IsAttributionApiKey(apiKey);
    std::string masked = MaskKey(apiKey);
    if (!wellFormed) {
        engine::Log::Error(fmt::format(
            "Attribution kit: the API key '{}' ({} characters) is not 32 upper-case letters and digits; the "
            "kit stays uninitialised. Set SPELLDASH_ATTRIBUTION_API_KEY or local/keys.json",
            masked, apiKey.size()));
    }
    // The journal is moved into the kit here, so the next line has to reach it through the kit.
    // That record is written for a malformed key too, whereas Connect then records nothing.
    auto kit = std::make_shared<LocalAttributionKit>(masked, wellFormed, std::move(journal));
    kit->_journal->Record({KitName, "GetInstance", nlohmann::json::array({masked}), nullptr});
    return kit;
}

LocalAttributionKit::LocalAttributionKit(std::string maskedKey, bool initialized,
                                         std::shared_ptr<KitJournal> journal)
    : _maskedKey(std::move(maskedKey)), _initialized(initialized), _journal(std::move(journal)) {
    assert(_journal && "LocalAttributionKit needs a journal to record into");
}

void LocalAttributionKit::Connect() {
    if (!_initialized) {
        engine::Log::Warning("Attribution kit: Connect ignored, the kit is not initialised");
        return;
    }
    _journal->Record({KitName, "Connect", nlohmann::json::array(), nullptr});
}

}  // namespace kits
