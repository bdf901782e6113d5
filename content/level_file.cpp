/*
 * Turns a level's JSON into a checked LevelDescription, stopping at the first fault. LoadLevelFile
 * reads the file and hands it to ParseLevel, which walks from the root down through the Read
 * helpers for routes, checkpoints, the road and template names. Each helper gets a JsonField that
 * knows its place in the file, so a LoadError can name the faulty field. Routes are read before
 * the road and the gems, because the route indexes in those are checked against the number of
 * routes.
 */
#include "content/level_file.h"

#include <fmt/format.h>

#include "content/json_reader.h"
#include "engine/core/utf8.h"

namespace content {

namespace {

// A key that ParseLevel reads from the root has to be listed here too, or RejectUnknownKeys
// refuses the files that use it.
const char* const LevelKeys[] = {"CameraStartPosition", "Routes", "FinalCamera", "CameraOffset", "IsTutorial",
                                 "OverrideFlag",        "Road",   "Gems",        "Decorations"};

// Called before RejectUnknownKeys: on an array, items() gives the indexes as keys, so a list would
// otherwise be reported as an unknown field "0".
void ExpectObject(const JsonField& field) {
    if (!field.Value().is_object()) {
        field.Fail("expected an object");
    }
}

// A misspelt key would otherwise be dropped silently and its default used.
template <size_t N>
void RejectUnknownKeys(const JsonField& field, const char* const (&keys)[N]) {
    for (const auto& [key, value] : field.Value().items()) {
        bool known = false;
        for (const char* k : keys) {
            known = known || key == k;
        }
        if (!known) {
            // Thrown with the key's own path, so that the message points at the misspelt key and
            // not at the object around it.
            throw LoadError(field.File(), field.PathOf(key), "unknown field (misspelt?)");
        }
    }
}

// Without a "Rotation" key the placement keeps the identity rotation it was constructed with.
Placement ReadPlacement(const JsonField& field) {
    ExpectObject(field);
    static const char* const keys[] = {"Position", "Rotation"};
    RejectUnknownKeys(field, keys);
    Placement p;
    p.Position = field["Position"].Vector();
    if (field.Has("Rotation")) {
        p.Rotation = field["Rotation"].Rotation();
    }
    return p;
}

// An empty lookup skips the check, so a level can be parsed with no templates registered.
// BuildLevel asserts that the names it looks up are registered, so a level meant for building
// needs a real lookup.
std::string ReadTemplateName(const JsonField& field, const TemplateLookup& templates) {
    std::string name = field.Text();
    if (templates && !templates(name)) {
        field.Fail(fmt::format("unknown template \"{}\"", name));
    }
    return name;
}

// Indexes count from 0: with 2 routes, 0 and 1 pass and 2 fails. BuildLevel indexes its routes
// with the result and does not test it again.
int ReadRouteIndex(const JsonField& field, size_t routeCount) {
    int index = field.Int();
    if (index < 0 || static_cast<size_t>(index) >= routeCount) {
        field.Fail(fmt::format("route index {} is out of range: the level has {} routes (0 to {})", index,
                               routeCount, static_cast<int>(routeCount) - 1));
    }
    return index;
}

}  // namespace

// Scans byte by byte and reports the first one outside a to z. Empty text passes, so callers that
// need at least one letter test for that themselves.
std::string WhyNotPlainLetters(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c < 'a' || c > 'z') {
            // Tiles and the keyboard are one letter a to z each: "é" would be two tiles of bytes.
            const auto byte = static_cast<unsigned char>(c);
            // Kept for what cannot be shown as a character: a space is reported as "the byte
            // 0x20".
            std::string shown = fmt::format("the byte 0x{:02X}", byte);
            // Grows the piece from 1 to 4 bytes, the longest UTF-8 sequence, until it is a whole
            // character. "é" is two bytes: the first alone is not valid, both together are, so it
            // is shown as one character.
            for (size_t length = 1; length <= 4 && i + length <= text.size(); ++length) {
                const std::string_view character = text.substr(i, length);
                if (byte > 0x20 && byte != 0x7f && engine::IsValidUtf8(character)) {
                    shown = fmt::format("'{}'", character);
                    break;
                }
            }
            // The bytes before i are all plain letters, so i + 1 is the character's position as
            // well as the byte's, counted from 1.
            return fmt::format(
                "\"{}\" holds {} at position {}: only the lower-case letters a to z can be "
                "tiles",
                engine::ValidUtf8(text), shown, i + 1);
        }
    }
    return {};
}

namespace {

LevelCheckpoint ReadCheckpoint(const JsonField& field, size_t index) {
    ExpectObject(field);
    static const char* const keys[] = {"Name", "Letters", "Word", "Position"};
    RejectUnknownKeys(field, keys);
    LevelCheckpoint c;
    // The index counts within one route, so the first unnamed checkpoint of every route is
    // "CheckPoint0".
    c.Name = field.Text("Name", fmt::format("CheckPoint{}", index));
    c.Letters = field["Letters"].Text();
    if (c.Letters.empty()) {
        field["Letters"].Fail("a checkpoint offers at least one letter");
    }
    if (std::string why = WhyNotPlainLetters(c.Letters); !why.empty()) {
        field["Letters"].Fail(why);
    }
    c.Word = field["Word"].Text();
    if (c.Word.empty()) {
        field["Word"].Fail("the target word is empty");
    }
    // BuildCheckpoint puts the word into the picture's path, so this check also keeps slashes and
    // dots out of that path.
    if (std::string why = WhyNotPlainLetters(c.Word); !why.empty()) {
        field["Word"].Fail(why);
    }
    c.Position = field["Position"].Float();
    if (c.Position < 0.0f) {
        field["Position"].Fail(
            fmt::format("distance along the spline cannot be negative, got {}", c.Position));
    }
    return c;
}

LevelRoute ReadRoute(const JsonField& field, size_t index) {
    ExpectObject(field);
    static const char* const keys[] = {"Name",          "Spline",      "Offset",
                                       "StartPosition", "Checkpoints", "FinalPoint"};
    RejectUnknownKeys(field, keys);
    LevelRoute r;
    r.Name = field.Text("Name", fmt::format("Route{}", index));
    if (!field.Has("Spline")) {
        throw LoadError(field.File(), field.PathOf("Spline"),
                        "route has no spline (give its control points)");
    }
    for (const auto& point : field["Spline"].Elements()) {
        r.Spline.push_back(point.Vector());
    }
    if (r.Spline.size() < 2) {
        field["Spline"].Fail(
            fmt::format("a spline needs at least 2 control points, got {}", r.Spline.size()));
    }
    r.Offset = field.Float("Offset", 0.0f);
    r.StartPosition = ReadPlacement(field["StartPosition"]);
    // A route may have no checkpoints; its list then stays empty.
    if (field.Has("Checkpoints")) {
        auto list = field["Checkpoints"].Elements();
        for (size_t i = 0; i < list.size(); ++i) {
            r.Checkpoints.push_back(ReadCheckpoint(list[i], i));
            // Runners meet checkpoints in list order; a list out of order would strand them.
            if (i > 0 && r.Checkpoints[i].Position <= r.Checkpoints[i - 1].Position) {
                // Equal distances fail too: 10 followed by 10 is refused, 10 followed by 10.5 is
                // accepted.
                list[i]["Position"].Fail(
                    fmt::format("checkpoints are listed in route order: {} does not lie after {}",
                                r.Checkpoints[i].Position, r.Checkpoints[i - 1].Position));
            }
        }
    }
    r.FinalPoint = ReadPlacement(field["FinalPoint"]);
    return r;
}

LevelRoad ReadRoad(const JsonField& field, size_t routeCount) {
    ExpectObject(field);
    static const char* const keys[] = {"Route", "Width", "Height", "SampleDistance", "TargetMaterials"};
    RejectUnknownKeys(field, keys);
    LevelRoad road;
    // Without the key the road follows route 0, which exists because ParseLevel refuses a level
    // with no routes.
    if (field.Has("Route")) {
        road.Route = ReadRouteIndex(field["Route"], routeCount);
    }
    // The struct's own defaults serve as fallbacks, so they are written down only in LevelRoad.
    road.Width = field.Float("Width", road.Width);
    road.Height = field.Float("Height", road.Height);
    road.SampleDistance = field.Float("SampleDistance", road.SampleDistance);
    // The default of 0.5 passes, so this fails only on a value the file gives.
    if (road.SampleDistance <= 0.0f) {
        field["SampleDistance"].Fail("must be greater than 0");
    }
    auto materials = field["TargetMaterials"].Elements();
    for (size_t i = 0; i < materials.size(); ++i) {
        ExpectObject(materials[i]);
        static const char* const materialKeys[] = {"Name", "Color"};
        RejectUnknownKeys(materials[i], materialKeys);
        RoadMaterial m;
        m.Name = materials[i].Text("Name", fmt::format("Lane{}", i));
        m.Color = materials[i]["Color"].Color();
        road.TargetMaterials.push_back(m);
    }
    // Spawning recolors slot RouteIndex of the road: every route needs its own slot.
    if (road.TargetMaterials.size() < routeCount) {
        // Spare slots are accepted: with 2 routes, 1 slot fails while 2 or 3 pass.
        field["TargetMaterials"].Fail(
            fmt::format("has {} material slots but the level has {} routes; give one per route",
                        road.TargetMaterials.size(), routeCount));
    }
    return road;
}

}  // namespace

// Leaves Name empty, since the JSON does not hold it; LoadLevelFile fills it in.
LevelDescription ParseLevel(const nlohmann::json& json, const std::string& fileLabel,
                            const TemplateLookup& templates) {
    JsonField root(json, fileLabel);
    ExpectObject(root);
    RejectUnknownKeys(root, LevelKeys);
    LevelDescription level;
    level.CameraStartPosition = ReadPlacement(root["CameraStartPosition"]);
    auto routes = root["Routes"].Elements();
    if (routes.empty()) {
        root["Routes"].Fail("a level needs at least one route");
    }
    for (size_t i = 0; i < routes.size(); ++i) {
        level.Routes.push_back(ReadRoute(routes[i], i));
    }
    level.FinalCamera = ReadPlacement(root["FinalCamera"]);
    level.CameraOffset = root.Vector("CameraOffset", level.CameraOffset);
    level.IsTutorial = root.Bool("IsTutorial", false);
    // Without the key the name stays empty, which BuildLevel takes as no flag of the level's own.
    if (root.Has("OverrideFlag")) {
        level.OverrideFlag = ReadTemplateName(root["OverrideFlag"], templates);
    }
    if (root.Has("Road")) {
        level.Road = ReadRoad(root["Road"], level.Routes.size());
    }
    if (root.Has("Gems")) {
        auto gems = root["Gems"].Elements();
        for (const auto& g : gems) {
            ExpectObject(g);
            static const char* const keys[] = {"Route", "Distance", "Template"};
            RejectUnknownKeys(g, keys);
            LevelGem gem;
            gem.Route = ReadRouteIndex(g["Route"], level.Routes.size());
            gem.Distance = g["Distance"].Float();
            gem.Template = g.Has("Template") ? ReadTemplateName(g["Template"], templates) : "Gem";
            // The default name has no field of its own for ReadTemplateName to check, so it is
            // tested here and the fault is reported on the gem as a whole.
            if (!g.Has("Template") && templates && !templates(gem.Template)) {
                g.Fail("no \"Template\" given and the default gem template \"Gem\" is not registered");
            }
            level.Gems.push_back(gem);
        }
    }
    if (root.Has("Decorations")) {
        auto list = root["Decorations"].Elements();
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& d = list[i];
            ExpectObject(d);
            static const char* const keys[] = {"Name", "Template", "Position", "Rotation", "Scale"};
            RejectUnknownKeys(d, keys);
            LevelDecoration decoration;
            decoration.Template = ReadTemplateName(d["Template"], templates);
            // Falls back to the template's name, so Template has to be read first.
            decoration.Name = d.Text("Name", decoration.Template);
            decoration.Placement.Position = d["Position"].Vector();
            if (d.Has("Rotation")) {
                decoration.Placement.Rotation = d["Rotation"].Rotation();
            }
            decoration.Scale = d.Vector("Scale", decoration.Scale);
            level.Decorations.push_back(decoration);
        }
    }
    return level;
}

std::optional<LevelDescription> LoadLevelFile(const std::filesystem::path& path, const std::string& fileLabel,
                                              const TemplateLookup& templates, std::string& error) {
    try {
        auto json = ReadJsonFile(path, fileLabel);
        auto level = ParseLevel(json, fileLabel, templates);
        // The level is named after its file without the extension: "levels/forest.json" gives
        // "forest".
        level.Name = path.stem().string();
        // Clears what an earlier failed load may have left in the caller's string.
        error.clear();
        return level;
    } catch (const LoadError& e) {
        error = e.what();
        return std::nullopt;
    }
}

}  // namespace content
