#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "kits/social/social_kit.h"

namespace kits {

/// Our stand-in: records every app event in the journal under the kit name "social". Whether it
/// reports itself initialised is set by whoever makes it (the real kit initialises on its own).
class LocalSocialKit final : public ISocialKit {
public:
    LocalSocialKit(std::shared_ptr<KitJournal> journal, bool initialized);

    bool IsInitialized() const override { return _initialized; }
    void SetInitialized(bool initialized) { _initialized = initialized; }
    void LogAppEvent(std::string_view eventName, std::optional<float> valueToSum,
                     const ParameterList* parameters) override;

    static constexpr const char* KitName = "social";

private:
    std::shared_ptr<KitJournal> _journal;
    bool _initialized;
};

}  // namespace kits
