/*
 * Turns each social app event into one journal record, whatever IsInitialized answers, so that
 * what was logged can be read back later.
 */
#include "kits/social/local_social_kit.h"

#include <cassert>

namespace kits {

LocalSocialKit::LocalSocialKit(std::shared_ptr<KitJournal> journal, bool initialized)
    : _journal(std::move(journal)), _initialized(initialized) {
    assert(_journal && "LocalSocialKit needs a journal to record into");
}

void LocalSocialKit::LogAppEvent(std::string_view eventName, std::optional<float> valueToSum,
                                 const ParameterList* parameters) {
    KitRecord record{KitName, "LogAppEvent", nlohmann::json::array({eventName}), nullptr};
    // An absent value is still pushed, as JSON null, so the argument list has two entries for
    // every event and their positions stay fixed.
    record.Arguments.push_back(valueToSum ? nlohmann::json(*valueToSum) : nlohmann::json(nullptr));
    if (parameters != nullptr) {
        record.Parameters = ToJson(*parameters);
    }
    _journal->Record(std::move(record));
}

}  // namespace kits
