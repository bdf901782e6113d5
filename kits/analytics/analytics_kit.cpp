/*
 * Turns analytics calls into journal records. The event methods pack their arguments into a JSON
 * array, with enum values as names, and Record adds the kit name and passes it to the shared
 * journal. Initialize sets a flag that the event methods never read, so earlier events are
 * recorded too.
 */
#include "kits/analytics/local_analytics_kit.h"

#include <cassert>

namespace kits {

const char* ToString(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    // Reached only by a value outside the enumerators. With no default case, an enumerator added
    // without its own case is recorded as "?".
    return "?";
}

const char* ToString(AdAction action) {
    switch (action) {
        case AdAction::Clicked:
            return "Clicked";
        case AdAction::Show:
            return "Show";
        case AdAction::FailedShow:
            return "FailedShow";
        case AdAction::RewardReceived:
            return "RewardReceived";
        case AdAction::Request:
            return "Request";
        case AdAction::Loaded:
            return "Loaded";
    }
    return "?";
}

const char* ToString(AdType type) {
    switch (type) {
        case AdType::RewardedVideo:
            return "RewardedVideo";
        case AdType::Interstitial:
            return "Interstitial";
        case AdType::Banner:
            return "Banner";
    }
    return "?";
}

LocalAnalyticsKit::LocalAnalyticsKit(std::shared_ptr<KitJournal> journal) : _journal(std::move(journal)) {
    // Tests the member, because the move has emptied the parameter; Record later uses the journal
    // without a null check.
    assert(_journal && "LocalAnalyticsKit needs a journal to record into");
}

void LocalAnalyticsKit::Initialize(const AnalyticsSettings& settings) {
    _initialized = true;
    Record("Initialize", nlohmann::json::array({settings.GameName}));
}

void LocalAnalyticsKit::ProgressionEvent(ProgressionStatus status, std::string_view progression) {
    Record("ProgressionEvent", nlohmann::json::array({ToString(status), progression}));
}

void LocalAnalyticsKit::AdEvent(AdAction action, AdType type, std::string_view adNetwork,
                                std::string_view adUnitId) {
    Record("AdEvent", nlohmann::json::array({ToString(action), ToString(type), adNetwork, adUnitId}));
}

void LocalAnalyticsKit::DesignEvent(std::string_view eventName) {
    Record("DesignEvent", nlohmann::json::array({eventName}));
}

void LocalAnalyticsKit::DesignEvent(std::string_view eventName, float value) {
    // Both overloads record the same operation name, so only the argument count tells them apart.
    // JSON holds the float as a double: 0.1f is kept as 0.10000000149011612.
    Record("DesignEvent", nlohmann::json::array({eventName, value}));
}

void LocalAnalyticsKit::Record(std::string operation, nlohmann::json arguments) {
    // The null keeps the "Parameters" entry out of the record's JSON.
    _journal->Record({KitName, std::move(operation), std::move(arguments), nullptr});
}

}  // namespace kits
