/*
 * Turns the state of the running game into one JSON document made of named sections, each paired
 * with a function that builds its value at the moment of the dump. The section list is shared by
 * the whole process: AddCoreSections fills it and registers how components are written, Write runs
 * the writers in list order, and WriteFile puts the result on disk. The writers here hold no
 * pointers to the level; they look their sources up through the services and static accessors on
 * every dump. AddCoreSections has to run before Write, and again after ClearSections, for the core
 * sections to appear.
 */
#include "game/level/state_dump.h"

#include <algorithm>
#include <fstream>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/core/utf8.h"
#include "engine/ecs/dump.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/settings/settings.h"
#include "game/model/camera_container.h"
#include "game/model/components.h"
#include "game/model/configuration.h"
#include "game/model/game_data.h"
#include "game/model/scene_data.h"
#include "game/model/ui.h"
#include "game/persistence/progress.h"
#include "game/race/gems.h"
#include "game/race/spawn_character_system.h"
#include "game/screens/game_screen.h"
#include "game/screens/loading_screen.h"
#include "game/screens/menu_screen.h"
#include "game/screens/settings_screen.h"
#include "game/screens/skin_screen.h"
#include "game/screens/win_screen.h"
#include "game/words/checkpoints.h"
#include "kits/analytics/analytics_kit.h"
#include "kits/attribution/attribution_kit.h"

namespace game {

namespace {

using nlohmann::json;

// The list is built on the first call, so a section can be added from any point of start-up. A
// vector keeps the order of adding, which becomes the order of the sections in the output.
std::vector<std::pair<std::string, StateDump::Writer>>& Sections() {
    static std::vector<std::pair<std::string, StateDump::Writer>> sections;
    return sections;
}

template <class T>
json NameOf(const engine::Ref<T>& ref) {
    if (!ref) {
        return nullptr;
    }
    const engine::Object& object = *ref;
    // A component is reported under the name of the object it sits on; anything else gives its own
    // name.
    if (const auto* component = dynamic_cast<const engine::Component*>(&object)) {
        return component->GetGameObject().Name;
    }
    return object.Name;
}

// For references to kinds whose code is not in this build yet: whether the reference is set. Their
// owners switch the line to NameOf when the type is defined.
template <class T>
json SetOrNull(const engine::Ref<T>& ref) {
    return ref.Alive() ? json("set") : json(nullptr);
}

// An unordered set has no fixed iteration order, so the words are sorted to make equal sets give
// equal dumps. The comparison is by bytes: "Zoo" comes before "apple". An empty set gives an empty
// array.
json Words(const std::unordered_set<std::string>& set) {
    std::vector<std::string> sorted(set.begin(), set.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// Null when there is no checkpoint. A checkpoint without a word is still written, with only its
// Word null.
json WriteCheckpoint(const engine::Ref<CheckPoint>& ref) {
    const CheckPoint* checkpoint = ref.Get();
    if (checkpoint == nullptr) {
        return nullptr;
    }
    return {
        {"Name", checkpoint->GetGameObject().Name},
        {"Letters", checkpoint->Letters},
        {"Word", checkpoint->Word ? json(checkpoint->Word->Word) : json(nullptr)},
        {"Position", checkpoint->Position},
    };
}

json WriteWordAnimations() {
    json list = json::array();
    // Without GameData the result is an empty array, not null, so a reader can loop over it either
    // way.
    if (auto* data = engine::Services::Get<GameData>()) {
        for (const WordAnimationRecord& animation : data->WordAnimations) {
            const glm::vec4& c = animation.Color;
            // The JSON library reads a braced list as an object when each element is a pair
            // starting with a string. The outer list therefore becomes an object, while the four
            // color numbers stay an array.
            list.push_back({{"Text", animation.Text}, {"Color", {c.r, c.g, c.b, c.a}}});
        }
    }
    return list;
}

json WriteGameData() {
    auto* data = engine::Services::Get<GameData>();
    if (data == nullptr) {
        return nullptr;
    }
    // Null marks what is unset, so a missing TargetWord stays distinct from an empty one. The
    // json(...) around both branches gives the conditional a single type.
    return {
        {"Camera", NameOf(data->Camera)},
        {"Player", SetOrNull(data->Player)},
        {"InputCircle", SetOrNull(data->InputCircle)},
        {"CurrentWord", data->CurrentWord},
        {"Level", data->Level},
        {"State", ToString(data->State)},
        {"TargetWord", data->TargetWord ? json(*data->TargetWord) : json(nullptr)},
        {"CheckpointWordMode", data->CheckpointWordMode},
        {"PlayedWords", Words(data->PlayedWords)},
        {"Finished", data->Finished},
        {"CurrentCheckpoint", WriteCheckpoint(data->CurrentCheckpoint)},
        {"Award", data->Award},
        {"TutorialTargetWord", Words(data->TutorialTargetWord)},
        {"WasTutorialShown", data->WasTutorialShown},
        {"Preview", NameOf(data->Preview)},
        {"HardAI", data->HardAI},
        {"Standings", SetOrNull(data->Standings)},
    };
}

json WriteProgress() {
    // Progress is asked only while the settings are open; otherwise the whole section is null.
    if (!engine::Settings::IsOpen()) {
        return nullptr;
    }
    return {
        {"GameStartTimes", Progress::GameStartTimes()},
        {"Wins", Progress::Wins()},
        {"DamageLevel", Progress::DamageLevel()},
        {"MusicOn", Progress::MusicOn()},
        {"KeyboardControl", Progress::KeyboardControl()},
        {"CurrentImage", Progress::CurrentImage()},
        {"CurrentSkyboxIndex", Progress::CurrentSkyboxIndex()},
        {"ImageProgress", Progress::ImageProgress()},
        {"NextChestLevel", Progress::NextChestLevel()},
        {"CurrentLevel", Progress::CurrentLevel()},
        {"Money", Progress::Money()},
        {"CurrentPlayer", Progress::CurrentPlayer()},
        {"Players", Progress::Players().ReceivedSkins},
        {"Skyboxes", Progress::Skyboxes().ReceivedSkins},
    };
}

// Tells a missing service from an idle one: a null GameData section goes with GameData false here,
// and a loading screen that is merely hidden still counts as true.
json WriteRegistry() {
    return {
        {"Configuration", engine::Services::Has<Configuration>()},
        {"SceneData", engine::Services::Has<SceneData>()},
        {"GameData", engine::Services::Has<GameData>()},
        {"World", engine::Services::Has<engine::ecs::World>()},
        {"LoadingScreen", engine::Services::Has<LoadingScreen>()},
        {"UI", engine::Services::Has<UI>()},
        {"AnalyticsSettings", engine::Services::Has<kits::AnalyticsSettings>()},
        {"AttributionKit", engine::Services::Has<kits::IAttributionKit>()},
    };
}

json WriteUi() {
    json out = json::object();
    auto* loading = engine::Services::Get<LoadingScreen>();
    out["LoadingScreen"] = loading != nullptr && loading->GetGameObject().ActiveInHierarchy();
    auto* ui = engine::Services::Get<UI>();
    json screens = json::object();
    if (ui != nullptr) {
        // A screen the root does not have counts as not shown. Taking the base class pointer lets
        // one check serve every screen.
        auto shown = [](const Screen* screen) { return screen != nullptr && screen->IsShown(); };
        screens["MenuScreen"] = shown(ui->MenuScreen.Get());
        screens["GameScreen"] = shown(ui->GameScreen.Get());
        screens["WinScreen"] = shown(ui->WinScreen.Get());
        screens["SettingsScreen"] = shown(ui->SettingsScreen.Get());
        screens["SkinScreen"] = shown(ui->SkinScreen.Get());
        screens["FakeLoadingScreen"] = shown(ui->FakeLoadingScreen.Get());
    }
    // Null means there is no screen root at all, as opposed to a root whose screens are all
    // hidden.
    out["Screens"] = ui != nullptr ? screens : json(nullptr);
    return out;
}

json WriteLog() {
    // A long run logs thousands of lines; the dump keeps every error and exception and, of the rest,
    // the latest ones, so that its size (and the memory it takes to write) does not grow with the run.
    const auto& all = engine::Log::Lines();
    const size_t keepFrom = all.size() > StateDump::LogTail ? all.size() - StateDump::LogTail : 0;
    json lines = json::array();
    for (size_t i = 0; i < all.size(); ++i) {
        const auto& line = all[i];
        const bool fault = line.Level == engine::LogLevel::Error || line.Level == engine::LogLevel::Exception;
        if (i >= keepFrom || fault) {
            lines.push_back({{"Level", engine::ToString(line.Level)}, {"Text", line.Text}});
        }
    }
    return lines;
}

// Writes ids only, in the order of the list, which is left unsorted.
json EntityList(const std::vector<engine::ecs::Entity>& list) {
    json ids = json::array();
    for (const auto& e : list) {
        ids.push_back(e.Id());
    }
    return ids;
}

// Ties each component type to its name in the dump and, where it has data to show, to a function
// that writes its fields. The names and fields are spelled out by hand, so a field added to a
// component stays out of the dump until its function here lists it.
void RegisterComponents() {
    using engine::ecs::RegisterComponent;
    RegisterComponent<AnalyzeWordEvent>("AnalyzeWordEvent", [](const auto& c) {
        return json{{"value", c.value}};
    });
    RegisterComponent<ChangeCheckpoint>("ChangeCheckpoint", [](const auto& c) {
        return json{{"index", c.index}};
    });
    RegisterComponent<ChangeStateEvent>("ChangeStateEvent", [](const auto& c) {
        return json{{"NewState", ToString(c.NewState)}};
    });
    RegisterComponent<CharacterRef>("CharacterRef", [](const auto& c) {
        return json{{"value", SetOrNull(c.value)}};
    });
    RegisterComponent<CheckPointRef>("CheckPointRef", [](const auto& c) {
        return json{{"value", NameOf(c.value)}};
    });
    RegisterComponent<CheckPointsRef>("CheckPointsRef", [](const auto& c) {
        return json{{"List", EntityList(c.List)}};
    });
    RegisterComponent<CheckpointReached>("CheckpointReached");
    RegisterComponent<CorrectWord>("CorrectWord", [](const auto& c) { return json{{"value", c.value}}; });
    RegisterComponent<CurrentCheckpoint>("CurrentCheckpoint", [](const auto& c) {
        return json{{"value", c.value}};
    });
    RegisterComponent<CurrentPlace>("CurrentPlace", [](const auto& c) {
        return json{{"Index", c.Index}, {"Percent", c.Percent}};
    });
    RegisterComponent<DuplicateWord>("DuplicateWord", [](const auto& c) { return json{{"value", c.value}}; });
    RegisterComponent<FakeWordChoosing>("FakeWordChoosing", [](const auto& c) {
        return json{{"value", c.value}};
    });
    RegisterComponent<Finished>("Finished", [](const auto& c) { return json{{"index", c.index}}; });
    RegisterComponent<LastBoostTime>("LastBoostTime", [](const auto& c) {
        return json{{"value", c.value}, {"BoostInterval", c.BoostInterval}};
    });
    RegisterComponent<Moving>("Moving", [](const auto& c) { return json{{"Speed", c.Speed}}; });
    RegisterComponent<Player>("Player");
    RegisterComponent<Restore>("Restore");
    RegisterComponent<RouteRef>("RouteRef", [](const auto& c) { return json{{"value", NameOf(c.value)}}; });
    RegisterComponent<ShowTargetWordEvent>("ShowTargetWordEvent");
    RegisterComponent<SpawnCharacterEvent>("SpawnCharacterEvent", [](const auto& c) {
        return json{
            {"RouteIndex", c.RouteIndex}, {"CharacterIndex", c.CharacterIndex}, {"isPlayer", c.isPlayer}};
    });
    RegisterComponent<SplinePosition>("SplinePosition", [](const auto& c) {
        return json{{"value", c.value}};
    });
    RegisterComponent<SplineRef>("SplineRef", [](const auto& c) {
        // The spline is represented by its length: one 120 units long with an offset of 2 gives
        // value 120 and Offset 2. Without a spline the value is null and the offset is still
        // written.
        return json{{"value", c.value ? json(c.value->Length()) : json(nullptr)}, {"Offset", c.Offset}};
    });
    RegisterComponent<StandingLineRef>("StandingLineRef", [](const auto& c) {
        return json{{"value", SetOrNull(c.value)}};
    });
    RegisterComponent<Stopped>("Stopped");
    RegisterComponent<TakeGem>("TakeGem", [](const auto& c) { return json{{"value", NameOf(c.value)}}; });
    RegisterComponent<TargetPlayer>("TargetPlayer", [](const auto& c) {
        // The target is an entity, so its id is written, as EntityList does.
        return json{{"value", c.value.Id()}};
    });
    RegisterComponent<TransformRef>("TransformRef", [](const auto& c) {
        return json{{"value", NameOf(c.value)}};
    });
    RegisterComponent<Waiting>("Waiting");
    RegisterComponent<WrongWord>("WrongWord", [](const auto& c) { return json{{"value", c.value}}; });
}

}  // namespace

// Adding a name that is already there replaces its writer and keeps its place; a new name goes to
// the end. With Frame and Time in the list, adding Time again leaves two sections.
void StateDump::AddSection(std::string name, Writer writer) {
    auto& sections = Sections();
    for (auto& [existing, w] : sections) {
        if (existing == name) {
            w = std::move(writer);
            return;
        }
    }
    sections.emplace_back(std::move(name), std::move(writer));
}

// Drops the sections only; the component writers registered by RegisterComponents are not touched
// here.
void StateDump::ClearSections() {
    Sections().clear();
}

// The ordered type keeps the sections as they were added, while objects built as plain json have
// their keys sorted by name: a checkpoint comes out as Letters, Name, Position, Word. A writer
// must not add or clear sections, since that would change the list during this loop.
nlohmann::ordered_json StateDump::Write() {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [name, writer] : Sections()) {
        out[name] = writer();
    }
    return out;
}

// Returns false with the reason in error; on success error is left as it was. The folder has to
// exist already, because opening the stream does not create it.
bool StateDump::WriteFile(const std::filesystem::path& path, std::string& error) {
    // Opening comes before the dump is built, so a bad path fails early, but an existing file is
    // emptied at this point. Binary mode keeps line ends the same on every platform.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = fmt::format("{}: cannot write the state dump", path.string());
        return false;
    }
    file << engine::DumpJson(Write(), 2) << '\n';
    // Flushing here brings out a late failure such as a full disk; left to the destructor, it
    // would go unreported.
    if (!file.flush()) {
        error = fmt::format("{}: writing the state dump failed", path.string());
        return false;
    }
    return true;
}

// The order of these calls is the order of the sections in the file. Repeating the call adds no
// second copy, because AddSection replaces by name.
void StateDump::AddCoreSections() {
    RegisterComponents();
    AddSection("Frame", [] { return json(engine::Time::FrameCount()); });
    AddSection("Time", [] { return json(engine::Time::GameTime()); });
    AddSection("Scene", [] { return json(engine::SceneManager::ActiveScene().Name()); });
    AddSection("GameData", WriteGameData);
    AddSection("Progress", WriteProgress);
    AddSection("Entities", [] {
        auto* world = engine::Services::Get<engine::ecs::World>();
        // With no world registered the section is an empty array.
        return world != nullptr ? json(engine::ecs::DumpEntities(*world)) : json::array();
    });
    AddSection("Runners", DumpRunners);
    AddSection("WordAnimations", WriteWordAnimations);
    AddSection("Registry", WriteRegistry);
    AddSection("UI", WriteUi);
    AddSection("Log", WriteLog);
}

}  // namespace game
