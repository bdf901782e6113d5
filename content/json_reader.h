#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

namespace content {

/// What is wrong with a content file, and where: `File` is the file as the author knows it
/// ("assets/levels/level_1.json"), `Field` the path of the value inside it ("Routes[2].Checkpoints[0].Word").
struct LoadError : std::runtime_error {
    LoadError(std::string file, std::string field, std::string message);

    std::string File;
    std::string Field;
    std::string Message;
};

/// Reads the file as JSON. Throws LoadError when it cannot be opened or does not parse.
nlohmann::json ReadJsonFile(const std::filesystem::path& path, const std::string& fileLabel);

/// A position inside a content file: the file's label and the path of one JSON value in it. Every reader
/// throws a LoadError naming both when the value is missing or has the wrong type, so a loader reads like
/// the format it parses and still reports every fault precisely.
class JsonField {
public:
    JsonField(const nlohmann::json& value, std::string file, std::string path = "");

    const nlohmann::json& Value() const { return _value; }
    const std::string& File() const { return *_file; }
    const std::string& Path() const { return _path; }

    bool Has(std::string_view key) const;
    /// The member `key` of this object; a missing member is an error.
    JsonField operator[](std::string_view key) const;
    /// The element `index` of this array.
    JsonField At(size_t index) const;
    /// The elements of this array (an error when the value is not an array).
    std::vector<JsonField> Elements() const;
    /// The path of member `key`, for messages about a value that parsed but is not allowed.
    std::string PathOf(std::string_view key) const;

    [[noreturn]] void Fail(const std::string& message) const;

    float Float() const;
    int Int() const;
    bool Bool() const;
    std::string Text() const;
    glm::vec3 Vector() const;
    /// [r, g, b, a], each 0 to 1; alpha may be left out and is then 1.
    glm::vec4 Color() const;
    /// Euler angles in degrees [x, y, z] (pitch, yaw, roll), as a quaternion.
    glm::quat Rotation() const;

    /// The member's value when present, otherwise `fallback`.
    float Float(std::string_view key, float fallback) const;
    int Int(std::string_view key, int fallback) const;
    bool Bool(std::string_view key, bool fallback) const;
    std::string Text(std::string_view key, std::string fallback) const;
    glm::vec3 Vector(std::string_view key, glm::vec3 fallback) const;
    glm::vec4 Color(std::string_view key, glm::vec4 fallback) const;

private:
    JsonField(const nlohmann::json& value, std::shared_ptr<const std::string> file, std::string path);

    std::string TypeName() const;

    const nlohmann::json& _value;
    // Shared by every field read from the same file: a loader reads thousands of them.
    std::shared_ptr<const std::string> _file;
    std::string _path;
};

}  // namespace content
