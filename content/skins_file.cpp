/*
 * Turns the skins JSON into a vector of Skin values and stops at the first fault with an error
 * that names the field. ParseSkins checks the root object, collects the named tones, then hands
 * the elements of "Skins" to ReadSkin one after another. ReadSkin relies on Named for words that
 * stand for enum values and on Factor for bounded numbers. The tones have to be complete before
 * the first skin is read, because a skin may refer to one by name.
 */
#include "content/skins_file.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "content/json_reader.h"

namespace content {

namespace {

// The spellings accepted for "Hat", matched exactly, case included. A new Hat can be read from a
// file only once it has a row here, and the array's count must grow with it.
constexpr std::array<std::pair<std::string_view, Hat>, 11> HatNames{{{"Cap", Hat::Cap},
                                                                     {"Headband", Hat::Headband},
                                                                     {"Beanie", Hat::Beanie},
                                                                     {"PartyHat", Hat::PartyHat},
                                                                     {"TopHat", Hat::TopHat},
                                                                     {"BunnyEars", Hat::BunnyEars},
                                                                     {"Horns", Hat::Horns},
                                                                     {"Crown", Hat::Crown},
                                                                     {"ChefHat", Hat::ChefHat},
                                                                     {"Antenna", Hat::Antenna},
                                                                     {"Bow", Hat::Bow}}};
constexpr std::array<std::pair<std::string_view, Extra>, 5> ExtraNames{{{"None", Extra::None},
                                                                        {"Scarf", Extra::Scarf},
                                                                        {"Backpack", Extra::Backpack},
                                                                        {"Cape", Extra::Cape},
                                                                        {"Belt", Extra::Belt}}};
// RejectUnknownFields refuses a key that is missing from this list, so a field newly read in
// ReadSkin has to be added here too.
constexpr std::string_view SkinFields[] = {"Name", "Shirt",    "Trousers", "SkinTone",
                                           "Hat",  "HatColor", "Extra",    "ExtraColor",
                                           "Mask", "Width",    "Height",   "Cadence"};

/// The value of `field` among `names`; a name that is not there is an error listing the ones that are.
template <class Value, size_t Count>
Value Named(const JsonField& field, const std::array<std::pair<std::string_view, Value>, Count>& names) {
    const std::string text = field.Text();
    for (const auto& [name, value] : names) {
        if (name == text) {
            return value;
        }
    }
    // Built only after the search has failed, as "None, Scarf, Backpack, ..." for the message.
    std::string known;
    for (const auto& [name, value] : names) {
        known += known.empty() ? std::string(name) : ", " + std::string(name);
    }
    // No return follows, so this function counts on Fail not coming back.
    field.Fail(fmt::format("unknown name \"{}\" (one of {})", text, known));
}

// Walks the keys that are present, not the ones expected. An optional field written as "Widht"
// would otherwise go unnoticed and the skin would quietly get the default width.
void RejectUnknownFields(const JsonField& skin) {
    for (const auto& [key, value] : skin.Value().items()) {
        if (std::find(std::begin(SkinFields), std::end(SkinFields), key) == std::end(SkinFields)) {
            throw LoadError(skin.File(), skin.PathOf(key), "unknown field (misspelt?)");
        }
    }
}

/// A proportion or a pace: more than 0 and at most `most`.
float Factor(const JsonField& skin, std::string_view key, float fallback, float most) {
    const float value = skin.Float(key, fallback);
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    // The upper bound itself passes: with `most` at 2, a value of 2.0 is accepted and 2.1 is not.
    if (!(value > 0.0f && value <= most)) {
        skin[key].Fail(fmt::format("must be more than 0 and at most {}, got {}", most, value));
    }
    return value;
}

Skin ReadSkin(const JsonField& field, const std::map<std::string, glm::vec4>& tones) {
    // Has to come before the key check: items() also walks arrays, giving their indices as keys,
    // so a list would be reported as having an unknown field "0".
    if (!field.Value().is_object()) {
        field.Fail("expected an object {\"Name\": ..., \"Shirt\": color, ...}");
    }
    RejectUnknownFields(field);
    Skin skin;
    skin.Name = field["Name"].Text();
    if (skin.Name.empty()) {
        field["Name"].Fail("a skin name is empty");
    }
    skin.Shirt = field["Shirt"].Color();
    skin.Trousers = field["Trousers"].Color();
    const JsonField tone = field["SkinTone"];
    // A string is looked up among the tones of the same file, so "Light" gives the color listed
    // under that name; a value of another type is read as a color directly.
    if (tone.Value().is_string()) {
        const auto found = tones.find(tone.Text());
        if (found == tones.end()) {
            tone.Fail(fmt::format("unknown skin tone \"{}\" (not in SkinTones)", tone.Text()));
        }
        skin.SkinTone = found->second;
    } else {
        skin.SkinTone = tone.Color();
    }
    skin.Headwear = Named(field["Hat"], HatNames);
    skin.HatColor = field["HatColor"].Color();
    // Left out, the accessory stays Extra::None, the same as writing "None".
    if (field.Has("Extra")) {
        skin.Accessory = Named(field["Extra"], ExtraNames);
    }
    // The color is read exactly when there is an extra. Giving one without an extra is an error,
    // so a forgotten "Extra" does not pass silently.
    if (skin.Accessory != Extra::None) {
        skin.ExtraColor = field["ExtraColor"].Color();
    } else if (field.Has("ExtraColor")) {
        field["ExtraColor"].Fail("a skin without an extra has no extra color");
    }
    skin.Mask = field.Bool("Mask", false);
    // Far outside these the figure comes apart or the legs blur.
    skin.Width = Factor(field, "Width", skin.Width, 2.0f);
    // The fallback is the Skin's own initial value, which keeps the defaults in the struct alone.
    skin.Height = Factor(field, "Height", skin.Height, 2.0f);
    skin.Cadence = Factor(field, "Cadence", skin.Cadence, 5.0f);
    return skin;
}

}  // namespace

std::vector<Skin> ParseSkins(const nlohmann::json& json, const std::string& fileLabel) {
    JsonField root(json, fileLabel);
    if (!json.is_object()) {
        root.Fail("expected an object {\"SkinTones\": {...}, \"Skins\": [...]}");
    }
    for (const auto& [key, value] : json.items()) {
        if (key != "SkinTones" && key != "Skins") {
            throw LoadError(fileLabel, key, "unknown field (misspelt?)");
        }
    }
    std::map<std::string, glm::vec4> tones;
    if (root.Has("SkinTones")) {
        const JsonField toneList = root["SkinTones"];
        if (!toneList.Value().is_object()) {
            toneList.Fail("expected an object {\"NAME\": color, ...}");
        }
        // Tones are read whether or not a skin uses them, so a bad color here fails the load even
        // when its name is never mentioned.
        for (const auto& [name, value] : toneList.Value().items()) {
            tones[name] = toneList[name].Color();
        }
    }
    std::vector<Skin> skins;
    std::set<std::string> names;
    const JsonField list = root["Skins"];
    for (const JsonField& field : list.Elements()) {
        skins.push_back(ReadSkin(field, tones));
        // insert reports false when the name is already in the set. Names are compared exactly, so
        // two that differ only in case count as different skins.
        if (!names.insert(skins.back().Name).second) {
            field["Name"].Fail(fmt::format("a second skin named \"{}\"", skins.back().Name));
        }
    }
    // The bots and the player's runner wear these; with none there is nobody to race.
    if (skins.empty()) {
        list.Fail("the skin list is empty; describe at least one skin");
    }
    return skins;
}

// The path is what gets opened; the label is what ParseSkins puts in its errors, such as the plain
// "skins.json" that RegisterTemplates passes.
std::vector<Skin> LoadSkinsFile(const std::filesystem::path& path, const std::string& fileLabel) {
    return ParseSkins(ReadJsonFile(path, fileLabel), fileLabel);
}

}  // namespace content
