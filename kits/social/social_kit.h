#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "kits/common/kit_journal.h"

namespace kits {

/// The social kit's own predefined app-event names and parameter names.
struct SocialNames {
    static constexpr const char* LevelAchievedEvent = "LevelAchieved";
    static constexpr const char* LevelParameter = "Level";
};

/// The social kit's app-event logger.
class ISocialKit {
public:
    virtual ~ISocialKit() = default;
    virtual bool IsInitialized() const = 0;
    /// Logs one app event. The parameters are read during the call and not kept.
    virtual void LogAppEvent(std::string_view eventName, std::optional<float> valueToSum,
                             const ParameterList* parameters) = 0;
};

}  // namespace kits
