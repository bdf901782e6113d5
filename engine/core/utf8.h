#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

/// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsValidUtf8(std::string_view text);

/// `text` with every byte that does not belong to a well-formed UTF-8 sequence replaced by U+FFFD.
/// Valid text comes back unchanged. Every text bound for the log, a journal or a dump passes here,
/// since a file's raw bytes (a binary level quoted in a parse error, an ad error) can reach them.
std::string ValidUtf8(std::string_view text);

/// `value` with ValidUtf8 applied to every string and every object key in it.
template <class Json>
Json WithValidUtf8(const Json& value) {
    if (value.is_string()) {
        return Json(ValidUtf8(value.template get_ref<const std::string&>()));
    }
    if (value.is_array()) {
        Json result = Json::array();
        for (const auto& element : value) {
            result.push_back(WithValidUtf8(element));
        }
        return result;
    }
    if (value.is_object()) {
        Json result = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            result[ValidUtf8(it.key())] = WithValidUtf8(it.value());
        }
        return result;
    }
    return value;
}

/// A JSON value as text, where nlohmann's writer would throw on a string that is not valid UTF-8:
/// such strings are written as ValidUtf8 makes them. `indent` as for nlohmann's dump (-1: one line).
template <class Json>
std::string DumpJson(const Json& value, int indent = -1) {
    try {
        return value.dump(indent);
    } catch (const typename Json::type_error&) {
        // Only a string that is not UTF-8 makes dump throw; the copy is made for that rare case only.
        return WithValidUtf8(value).dump(indent);
    }
}

}  // namespace engine
