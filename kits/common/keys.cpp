/*
 * Checks the form of the kits' keys and masks them for display; the checks look at length and
 * characters only.
 */
#include "kits/common/keys.h"

namespace kits {

bool IsAdAppKey(std::string_view key) {
    if (key.size() != 8) {
        return false;
    }
    for (char c : key) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

bool IsAttributionApiKey(std::string_view key) {
    if (key.size() != 32) {
        return false;
    }
    for (char c : key) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) {
            return false;
        }
    }
    return true;
}

std::string MaskKey(std::string_view key) {
    constexpr size_t Shown = 4;
    // The early return also keeps the unsigned subtraction below from wrapping on short keys.
    // "7e57c0de" becomes "****c0de", "abcd" becomes "****".
    if (key.size() <= Shown) {
        return std::string(key.size(), '*');
    }
    return std::string(key.size() - Shown, '*') + std::string(key.substr(key.size() - Shown));
}

}  // namespace kits
