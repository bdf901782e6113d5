#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

namespace content {

/// The authored contents of one level file (assets/levels/NAME.json, format in assets/levels/FORMAT.md),
/// checked and ready to be built into a scene. Parsing is pure: it touches no scene and no engine state.
struct Placement {
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct LevelCheckpoint {
    std::string Name;
    /// One character per letter tile, in tile order.
    std::string Letters;
    /// The target word; its picture is pictures/<Word>.png.
    std::string Word;
    /// Distance along the route's spline, in spline units.
    float Position = 0.0f;
};

struct LevelRoute {
    std::string Name;
    /// Control points of the route's spline, in travel order (at least two).
    std::vector<glm::vec3> Spline;
    float Offset = 0.0f;
    Placement StartPosition;
    std::vector<LevelCheckpoint> Checkpoints;
    Placement FinalPoint;
};

struct LevelGem {
    int Route = 0;
    /// Distance along that route's spline.
    float Distance = 0.0f;
    std::string Template;
};

struct RoadMaterial {
    std::string Name;
    glm::vec4 Color{1.0f};
};

struct LevelRoad {
    /// The route whose spline the road follows.
    int Route = 0;
    float Width = 1.0f;
    float Height = 100.0f;
    float SampleDistance = 0.5f;
    /// One material slot per route, slot i for route i.
    std::vector<RoadMaterial> TargetMaterials;
};

struct LevelDecoration {
    std::string Name;
    std::string Template;
    content::Placement Placement;
    glm::vec3 Scale{1.0f};
};

struct LevelDescription {
    std::string Name;
    Placement CameraStartPosition;
    std::vector<LevelRoute> Routes;
    Placement FinalCamera;
    glm::vec3 CameraOffset{-2.25f, 0.0f, 0.0f};
    bool IsTutorial = false;
    /// Template name of the scene's own finish flag; empty when the configured flag serves.
    std::string OverrideFlag;
    std::optional<LevelRoad> Road;
    std::vector<LevelGem> Gems;
    std::vector<LevelDecoration> Decorations;
};

/// Answers whether a template of that name is registered; the loader rejects names it does not know.
using TemplateLookup = std::function<bool(std::string_view)>;

/// Checks and reads a parsed level. Throws LoadError naming `fileLabel` and the faulty field.
LevelDescription ParseLevel(const nlohmann::json& json, const std::string& fileLabel,
                            const TemplateLookup& templates);

/// Empty when `text` is only the lower-case letters a to z, the letters a checkpoint can offer as tiles
/// and keys; otherwise what is wrong, naming the first other character and its position. The level
/// loader and the level checker refuse letters and words that fail it.
std::string WhyNotPlainLetters(std::string_view text);

/// Reads and checks a level file. On any fault returns none and sets `error` to a message that names the
/// file and the field; never throws.
std::optional<LevelDescription> LoadLevelFile(const std::filesystem::path& path, const std::string& fileLabel,
                                              const TemplateLookup& templates, std::string& error);

}  // namespace content
