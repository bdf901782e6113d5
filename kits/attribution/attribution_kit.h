#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "kits/common/kit_journal.h"

namespace kits {

/// The install-attribution kit: one instance per API key, which reports the app's launch when connected.
class IAttributionKit {
public:
    virtual ~IAttributionKit() = default;
    /// Reports the app's launch to the attribution service; nothing comes back.
    virtual void Connect() = 0;
    /// False when the instance was asked for with a malformed key: it then does nothing.
    virtual bool IsInitialized() const = 0;
};

}  // namespace kits
