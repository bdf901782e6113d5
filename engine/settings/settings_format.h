#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

/// One stored value: a 32-bit integer or a text (any bytes).
using SettingValue = std::variant<int32_t, std::string>;
/// Every stored value by key, in key order.
using SettingsValues = std::map<std::string, SettingValue, std::less<>>;

/// The outcome of reading a settings file: the values, or what is wrong and where.
struct SettingsParseResult {
    SettingsValues Values;
    /// Empty when the text was read; otherwise a one-line description naming the byte offset.
    std::string Error;

    bool Ok() const { return Error.empty(); }
};

/// The settings file format, version 1. Text lines, but keys and texts are written as raw bytes
/// behind their length, so any bytes (quotes, new lines, NUL, UTF-8) survive unchanged:
///
///     spelldash-settings 1
///     i <key bytes> <key> <decimal int32>
///     s <key bytes> <key> <text bytes> <text>
///     end <entry count> <crc32 as 8 hex digits>
///
/// Entries are in key order, one per line, each key at most once. The CRC-32 covers every byte
/// before "end", so a file cut short or damaged anywhere is detected rather than half read.
std::string SerializeSettings(const SettingsValues& values);

/// Reads a whole settings file. Never throws; any malformed input gives an error.
SettingsParseResult ParseSettings(std::string_view text);

/// CRC-32 (the common IEEE polynomial) of the bytes.
uint32_t Crc32(std::string_view bytes);

}  // namespace engine
