/*
 * Turns a JSON file into typed values and reports a fault with the file's label and the path of
 * the value concerned. ReadJsonFile parses the text; a loader wraps the root in a JsonField and
 * walks down with operator[], At and Elements, each step yielding a new field with a longer path.
 * The typed readers at the end of the walk check the JSON type before converting. A field only
 * refers to its value inside the parsed document, so that document must outlive every field made
 * from it.
 */
#include "content/json_reader.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>

#include <fmt/format.h>

namespace content {

namespace {
std::string ErrorText(const std::string& file, const std::string& field, const std::string& message) {
    if (field.empty()) {
        return fmt::format("{}: {}", file, message);
    }
    return fmt::format("{}: {}: {}", file, field, message);
}
}  // namespace

// The base class is initialised before the members, so ErrorText still reads the three strings
// whole; only afterwards are they moved into File, Field and Message.
LoadError::LoadError(std::string file, std::string field, std::string message)
    : std::runtime_error(ErrorText(file, field, message)),
      File(std::move(file)),
      Field(std::move(field)),
      Message(std::move(message)) {}

nlohmann::json ReadJsonFile(const std::filesystem::path& path, const std::string& fileLabel) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw LoadError(fileLabel, "", "cannot open the file (missing or unreadable)");
    }
    // An empty file passes the open check above and leaves the buffer empty; the parser then
    // rejects it as invalid JSON.
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        return nlohmann::json::parse(buffer.str());
    } catch (const nlohmann::json::exception& e) {
        // A syntax error, or a number too large for a double (out_of_range); nlohmann's message
        // carries the place of the fault.
        std::string what = e.what();
        // A syntax error's text starts with a bracketed exception id, which is cut off by starting
        // at "parse error". Other exceptions do not contain that phrase and keep their whole text.
        auto pos = what.find("parse error");
        throw LoadError(
            fileLabel, "",
            fmt::format("not valid JSON ({})", pos == std::string::npos ? what : what.substr(pos)));
    }
}

JsonField::JsonField(const nlohmann::json& value, std::string file, std::string path)
    : _value(value), _file(std::make_shared<const std::string>(std::move(file))), _path(std::move(path)) {}

// Used for child fields: it shares the parent's label instead of copying the string for each one.
JsonField::JsonField(const nlohmann::json& value, std::shared_ptr<const std::string> file, std::string path)
    : _value(value), _file(std::move(file)), _path(std::move(path)) {}

// Never returns, and the readers rely on that: the code after a failed type check would otherwise
// convert a value of the wrong type.
void JsonField::Fail(const std::string& message) const {
    throw LoadError(*_file, _path, message);
}

std::string JsonField::TypeName() const {
    if (_value.is_number()) {
        return "a number";
    }
    if (_value.is_string()) {
        return "a text";
    }
    if (_value.is_boolean()) {
        return "true/false";
    }
    if (_value.is_array()) {
        return "an array";
    }
    if (_value.is_object()) {
        return "an object";
    }
    return "null";
}

// A key at the root gets no leading dot: "Routes" stays "Routes", while "Word" under "Routes[2]"
// becomes "Routes[2].Word".
std::string JsonField::PathOf(std::string_view key) const {
    if (_path.empty()) {
        return std::string(key);
    }
    std::string path;
    path.reserve(_path.size() + 1 + key.size());
    path.append(_path).append(1, '.').append(key);
    return path;
}

// An explicit null counts as absent, as it does in operator[]. A value that is not an object has
// no members, so the answer is false rather than an error.
bool JsonField::Has(std::string_view key) const {
    if (!_value.is_object()) {
        return false;
    }
    auto it = _value.find(key);
    return it != _value.end() && !it->is_null();
}

JsonField JsonField::operator[](std::string_view key) const {
    if (!_value.is_object()) {
        Fail(fmt::format("expected an object, got {}", TypeName()));
    }
    auto it = _value.find(key);
    if (it == _value.end() || it->is_null()) {
        // Thrown directly instead of through Fail, because the path must name the missing member
        // and not the object that lacks it.
        throw LoadError(*_file, PathOf(key), "required field is missing");
    }
    return JsonField(*it, _file, PathOf(key));
}

JsonField JsonField::At(size_t index) const {
    if (!_value.is_array()) {
        Fail(fmt::format("expected an array, got {}", TypeName()));
    }
    if (index >= _value.size()) {
        Fail(fmt::format("has {} elements, element {} is missing", _value.size(), index));
    }
    // 24 characters hold the largest 64-bit index, which has 20 digits. to_chars writes no
    // terminating zero, so the append below takes the range up to written.ptr.
    char digits[24];
    const auto written = std::to_chars(std::begin(digits), std::end(digits), index);
    std::string path;
    path.reserve(_path.size() + 2 + static_cast<size_t>(written.ptr - digits));
    path.append(_path).append(1, '[').append(digits, written.ptr).append(1, ']');
    return JsonField(_value[index], _file, std::move(path));
}

std::vector<JsonField> JsonField::Elements() const {
    if (!_value.is_array()) {
        Fail(fmt::format("expected an array, got {}", TypeName()));
    }
    std::vector<JsonField> elements;
    elements.reserve(_value.size());
    for (size_t i = 0; i < _value.size(); ++i) {
        elements.push_back(At(i));
    }
    return elements;
}

float JsonField::Float() const {
    if (!_value.is_number()) {
        Fail(fmt::format("expected a number, got {}", TypeName()));
    }
    return _value.get<float>();
}

int JsonField::Int() const {
    // A number written with a fraction is refused even when it is whole: 3.0 is stored as floating
    // point, and the message then shows the number itself.
    if (!_value.is_number_integer()) {
        Fail(fmt::format("expected a whole number, got {}", _value.is_number() ? _value.dump() : TypeName()));
    }
    // Read as 64 bits first so that the range test sees the value before it is narrowed:
    // 2147483648 is refused, where a direct cast to int would change it.
    auto v = _value.get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) {
        Fail(fmt::format("{} does not fit a 32-bit integer", v));
    }
    return static_cast<int>(v);
}

bool JsonField::Bool() const {
    if (!_value.is_boolean()) {
        Fail(fmt::format("expected true or false, got {}", TypeName()));
    }
    return _value.get<bool>();
}

std::string JsonField::Text() const {
    if (!_value.is_string()) {
        Fail(fmt::format("expected a text, got {}", TypeName()));
    }
    return _value.get<std::string>();
}

glm::vec3 JsonField::Vector() const {
    if (!_value.is_array() || _value.size() != 3) {
        Fail(fmt::format("expected [x, y, z], got {}", _value.dump()));
    }
    const nlohmann::json& x = _value[0];
    const nlohmann::json& y = _value[1];
    const nlohmann::json& z = _value[2];
    if (x.is_number() && y.is_number() && z.is_number()) {
        return {x.get<float>(), y.get<float>(), z.get<float>()};
    }
    // The first element that is not a number is named in the message.
    return {At(0).Float(), At(1).Float(), At(2).Float()};
}

glm::vec4 JsonField::Color() const {
    if (!_value.is_array() || (_value.size() != 3 && _value.size() != 4)) {
        Fail(fmt::format("expected a color [r, g, b, a], got {}", _value.dump()));
    }
    // Starts with every channel at 1, which leaves alpha opaque when the array has only three
    // elements.
    glm::vec4 c(1.0f);
    for (size_t i = 0; i < _value.size(); ++i) {
        const nlohmann::json& channel = _value[i];
        // Only a channel at fault is made a field of its own, for the message.
        const float v = channel.is_number() ? channel.get<float>() : At(i).Float();
        if (v < 0.0f || v > 1.0f) {
            At(i).Fail(fmt::format("color channels lie between 0 and 1, got {}", v));
        }
        c[static_cast<int>(i)] = v;
    }
    return c;
}

glm::quat JsonField::Rotation() const {
    // The file gives degrees, but glm's quaternion constructor expects Euler angles in radians.
    return glm::quat(glm::radians(Vector()));
}

// In this and the overloads below, the fallback covers only an absent or null member, or a parent
// that is not an object. A member that is present with the wrong type still throws.
float JsonField::Float(std::string_view key, float fallback) const {
    return Has(key) ? (*this)[key].Float() : fallback;
}
int JsonField::Int(std::string_view key, int fallback) const {
    return Has(key) ? (*this)[key].Int() : fallback;
}
bool JsonField::Bool(std::string_view key, bool fallback) const {
    return Has(key) ? (*this)[key].Bool() : fallback;
}
std::string JsonField::Text(std::string_view key, std::string fallback) const {
    return Has(key) ? (*this)[key].Text() : fallback;
}
glm::vec3 JsonField::Vector(std::string_view key, glm::vec3 fallback) const {
    return Has(key) ? (*this)[key].Vector() : fallback;
}
glm::vec4 JsonField::Color(std::string_view key, glm::vec4 fallback) const {
    return Has(key) ? (*this)[key].Color() : fallback;
}

}  // namespace content
