#pragma once

#include <string>
#include <string_view>

namespace kits {

/// The ad kit's app key: exactly 8 lower-case hexadecimal characters.
bool IsAdAppKey(std::string_view key);
/// The attribution kit's API key: exactly 32 upper-case letters and digits.
bool IsAttributionApiKey(std::string_view key);
/// A key as it may appear in a log or a recording: every character but the last 4 replaced by '*'
/// (keys of 4 characters or fewer are masked whole).
std::string MaskKey(std::string_view key);

}  // namespace kits
