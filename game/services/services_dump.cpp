#include "game/services/services_dump.h"

#include "engine/core/services.h"
#include "kits/common/kit_journal.h"

namespace game {

nlohmann::json DumpAnalytics() {
    const auto* journal = engine::Services::Get<kits::KitJournal>();
    return journal != nullptr ? journal->ToJson() : nlohmann::json::array();
}

}  // namespace game
