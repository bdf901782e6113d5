#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "kits/attribution/attribution_kit.h"

namespace kits {

/// Our stand-in: records the launch in the journal under the kit name "attribution". The key is checked
/// for its form and only ever recorded or logged masked.
class LocalAttributionKit final : public IAttributionKit {
public:
    /// The kit's get-instance operation. An empty key (none given to the build or the environment) is
    /// replaced by TestApiKey, with one info line; a malformed key gives an error line in the log and an
    /// instance that stays uninitialised.
    static std::shared_ptr<LocalAttributionKit> GetInstance(std::string_view apiKey,
                                                            std::shared_ptr<KitJournal> journal);

    void Connect() override;
    bool IsInitialized() const override { return _initialized; }
    /// The key as it may be shown: all but its last 4 characters masked.
    const std::string& MaskedKey() const { return _maskedKey; }

    static constexpr const char* KitName = "attribution";
    /// The stand-in's own development key, used only when none is given.
    static constexpr const char* TestApiKey = "TESTKEY0LOCALSTANDIN000000000000";

    LocalAttributionKit(std::string maskedKey, bool initialized, std::shared_ptr<KitJournal> journal);

private:
    std::string _maskedKey;
    bool _initialized;
    std::shared_ptr<KitJournal> _journal;
};

}  // namespace kits
