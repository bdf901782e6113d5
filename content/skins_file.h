#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace content {

enum class Hat { Cap, Headband, Beanie, PartyHat, TopHat, BunnyEars, Horns, Crown, ChefHat, Antenna, Bow };
enum class Extra { None, Scarf, Backpack, Cape, Belt };

/// One character skin as assets/skins.json describes it: colors, proportions, headwear and an extra.
struct Skin {
    /// The template name the configuration and the skin screen use ("CharacterRed").
    std::string Name;
    glm::vec4 Shirt{1.0f};
    glm::vec4 Trousers{1.0f};
    glm::vec4 SkinTone{1.0f};
    Hat Headwear = Hat::Cap;
    glm::vec4 HatColor{1.0f};
    Extra Accessory = Extra::None;
    /// Transparent black when the skin has no extra.
    glm::vec4 ExtraColor{0.0f};
    /// A band of shirt color over the lower face.
    bool Mask = false;
    /// Torso width and height factors (1 is the standard runner), and strides a second when running.
    float Width = 1.0f;
    float Height = 1.0f;
    float Cadence = 1.6f;
};

/// Reads a parsed skins file:
///
///     {"SkinTones": {"Light": [0.99, 0.85, 0.72]},
///      "Skins": [{"Name": "CharacterRed", "Shirt": [r, g, b], "Trousers": [r, g, b], "SkinTone": "Light",
///                 "Hat": "Cap", "HatColor": [r, g, b], "Extra": "Scarf", "ExtraColor": [r, g, b],
///                 "Mask": false, "Width": 1.0, "Height": 1.0, "Cadence": 1.6}]}
///
/// A skin tone is a color or the name of one of "SkinTones"; "Extra" and its color, "Mask" and the
/// proportions may be left out. Skins keep their order (the first ones are the bots' free skins).
/// Throws LoadError naming `fileLabel` and the faulty field.
std::vector<Skin> ParseSkins(const nlohmann::json& json, const std::string& fileLabel);

/// Reads assets/skins.json (or another file). Throws LoadError naming `fileLabel` and the faulty field
/// when the file cannot be read or holds a fault.
std::vector<Skin> LoadSkinsFile(const std::filesystem::path& path, const std::string& fileLabel);

}  // namespace content
