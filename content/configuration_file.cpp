#include "content/configuration_file.h"

#include <algorithm>

#include <fmt/format.h>

#include "content/json_reader.h"
#include "engine/core/log.h"
#include "engine/core/utf8.h"
#include "engine/scene/template.h"
#include "game/words/vocabulary.h"

namespace content {

namespace {

using game::Configuration;

const char* const TemplateFields[] = {"CameraContainer", "AnalyticsSettings", "UI",         "LoadingScreen",
                                      "Preview",         "Standings",         "PlaceLabel", "YouLabel",
                                      "InputCircle",     "InputKeyboard",     "Flag",       "BoostEffect",
                                      "CollectGemEffect"};
const char* const OtherFields[] = {
    "Vocabulary",       "Levels",           "NonRepeatLevelOffset", "Characters",     "Speed",
    "CorrectWordBoost", "MinBotTime",       "MaxBotTime",           "Rewards",        "UnlockPrice",
    "MinBoostInterval", "MaxBoostInterval", "SuccessWordColor",     "WrongWordColor", "DuplicateWordColor",
    "TouchLetterSound", "EnvironmentData",  "AwardPerGem"};

Configuration::TemplateRef ReadTemplate(const JsonField& field) {
    std::string name = field.Text();
    engine::Template* found = engine::Templates::Find(name);
    if (found == nullptr) {
        field.Fail(fmt::format("unknown template \"{}\"", name));
    }
    return Configuration::TemplateRef(found);
}

Configuration::TemplateRef* TemplateField(Configuration& c, std::string_view name) {
    if (name == "CameraContainer")
        return &c.CameraContainer;
    if (name == "AnalyticsSettings")
        return &c.AnalyticsSettings;
    if (name == "UI")
        return &c.UI;
    if (name == "LoadingScreen")
        return &c.LoadingScreen;
    if (name == "Preview")
        return &c.Preview;
    if (name == "Standings")
        return &c.Standings;
    if (name == "PlaceLabel")
        return &c.PlaceLabel;
    if (name == "YouLabel")
        return &c.YouLabel;
    if (name == "InputCircle")
        return &c.InputCircle;
    if (name == "InputKeyboard")
        return &c.InputKeyboard;
    if (name == "Flag")
        return &c.Flag;
    if (name == "BoostEffect")
        return &c.BoostEffect;
    if (name == "CollectGemEffect")
        return &c.CollectGemEffect;
    return nullptr;
}

void RejectUnknownKeys(const JsonField& root) {
    for (const auto& [key, value] : root.Value().items()) {
        bool known = false;
        for (const char* k : TemplateFields) {
            known = known || key == k;
        }
        for (const char* k : OtherFields) {
            known = known || key == k;
        }
        if (!known) {
            throw LoadError(root.File(), key, "unknown field (misspelt?)");
        }
    }
}

// Money values are kept far below the int32 limit: the award of a race is a place reward plus every
// gem, tripled by the x3 offer, and added to money the player has saved up.
constexpr int MaxMoneyValue = 1000000;
constexpr float MaxSpeed = 1000.0f;

int MoneyValue(const JsonField& field) {
    const int value = field.Int();
    if (value < 0 || value > MaxMoneyValue) {
        field.Fail(fmt::format("must be from 0 to {}, got {}", MaxMoneyValue, value));
    }
    return value;
}

int MoneyValue(const JsonField& root, std::string_view key, int fallback) {
    return root.Has(key) ? MoneyValue(root[key]) : fallback;
}

size_t CountNotText(const game::WordList& words) {
    return static_cast<size_t>(std::count_if(words.begin(), words.end(), [](std::string_view word) {
        return !engine::IsValidUtf8(word) || word.find('\0') != std::string_view::npos;
    }));
}

// ParseConfiguration, taking the word list from `ahead` when it read the file the configuration names.
std::shared_ptr<Configuration> Parse(const nlohmann::json& json, const std::string& fileLabel,
                                     const std::filesystem::path& assetsDir, ConfigurationReadAhead* ahead) {
    JsonField root(json, fileLabel);
    if (!json.is_object()) {
        root.Fail("expected an object");
    }
    RejectUnknownKeys(root);
    auto c = std::make_shared<Configuration>();
    c->Name = "Configuration";
    for (const char* name : TemplateFields) {
        if (root.Has(name)) {
            *TemplateField(*c, name) = ReadTemplate(root[name]);
        }
    }

    // The level list drives every level load; an empty list or an offset that leaves no level to
    // cycle through would divide by zero there, so both are rejected here.
    auto levels = root["Levels"].Elements();
    if (levels.empty()) {
        root["Levels"].Fail("the level list is empty; name at least one level");
    }
    for (const auto& level : levels) {
        c->Levels.push_back(level.Text());
        if (c->Levels.back().empty()) {
            level.Fail("a level name is empty");
        }
    }
    c->NonRepeatLevelOffset = root.Int("NonRepeatLevelOffset", c->NonRepeatLevelOffset);
    if (c->NonRepeatLevelOffset < 0 || c->NonRepeatLevelOffset >= static_cast<int>(c->Levels.size())) {
        root["NonRepeatLevelOffset"].Fail(
            fmt::format("must be at least 0 and less than the number of levels ({}), got {}",
                        c->Levels.size(), c->NonRepeatLevelOffset));
    }

    if (root.Has("Characters")) {
        for (const auto& character : root["Characters"].Elements()) {
            c->Characters.push_back(ReadTemplate(character));
        }
        // The player's runner and every bot wear one of these; with none there is no race to finish.
        if (c->Characters.empty()) {
            root["Characters"].Fail("the character list is empty; name at least one character template");
        }
    }
    c->Speed = root.Float("Speed", c->Speed);
    // Runners at a standstill (or running backwards) never reach the finish.
    if (root.Has("Speed") && !(c->Speed > 0.0f && c->Speed <= MaxSpeed)) {
        root["Speed"].Fail(fmt::format("must be more than 0 and at most {}, got {}", MaxSpeed, c->Speed));
    }
    c->CorrectWordBoost = root.Float("CorrectWordBoost", c->CorrectWordBoost);
    c->MinBotTime = root.Float("MinBotTime", c->MinBotTime);
    c->MaxBotTime = root.Float("MaxBotTime", c->MaxBotTime);
    if (root.Has("Rewards")) {
        c->Rewards.clear();
        for (const auto& reward : root["Rewards"].Elements()) {
            c->Rewards.push_back(MoneyValue(reward));
        }
        // The win pays Rewards[place - 1] for every place of a four-runner race.
        if (c->Rewards.size() < 4) {
            root["Rewards"].Fail(
                fmt::format("needs one reward per place of the four runners, got {}", c->Rewards.size()));
        }
    }
    c->UnlockPrice = MoneyValue(root, "UnlockPrice", c->UnlockPrice);
    c->MinBoostInterval = root.Float("MinBoostInterval", c->MinBoostInterval);
    c->MaxBoostInterval = root.Float("MaxBoostInterval", c->MaxBoostInterval);
    c->SuccessWordColor = root.Color("SuccessWordColor", c->SuccessWordColor);
    c->WrongWordColor = root.Color("WrongWordColor", c->WrongWordColor);
    c->DuplicateWordColor = root.Color("DuplicateWordColor", c->DuplicateWordColor);
    c->TouchLetterSound = root.Text("TouchLetterSound", "");
    // Level set-up picks EnvironmentData[level mod count]: at least one set is needed.
    auto sets = root["EnvironmentData"].Elements();
    if (sets.empty()) {
        root["EnvironmentData"].Fail("needs at least one color set");
    }
    for (const auto& set : sets) {
        if (!set.Value().is_object()) {
            set.Fail("expected an object {\"CameraColor\": color, \"FogColor\": color}");
        }
        c->EnvironmentData.push_back({set["CameraColor"].Color(), set["FogColor"].Color()});
    }
    c->AwardPerGem = MoneyValue(root, "AwardPerGem", c->AwardPerGem);

    if (root.Has("Vocabulary")) {
        auto file = assetsDir / root["Vocabulary"].Text();
        // A missing word list is logged by the loader and leaves the list empty: the game still runs,
        // accepting only target words.
        size_t notText = 0;
        if (ahead != nullptr && ahead->Vocabulary && ahead->Vocabulary->File == file) {
            c->Vocabulary = std::shared_ptr<game::VocabularyAsset>(game::TakeVocabulary(*ahead->Vocabulary));
            notText = ahead->VocabularyNotText;
            ahead->Vocabulary.reset();
        } else {
            c->Vocabulary = std::shared_ptr<game::VocabularyAsset>(game::LoadVocabularyFile(file));
            notText = CountNotText(c->Vocabulary->Words);
        }
        // The loader reports a list it cannot read or that holds no words; a list of bytes that are
        // not text (a binary file given by mistake) would otherwise be taken in silence.
        const auto& words = c->Vocabulary->Words;
        if (notText > 0) {
            engine::Log::Error(fmt::format(
                "Vocabulary: word list {} is not UTF-8 text ({} of its {} lines are not); only words that "
                "are text can ever match. Check the vocabulary file named in the configuration.",
                file.string(), notText, words.size()));
        }
    } else {
        c->Vocabulary = std::make_shared<game::VocabularyAsset>();
    }
    return c;
}

}  // namespace

std::shared_ptr<Configuration> ParseConfiguration(const nlohmann::json& json, const std::string& fileLabel,
                                                  const std::filesystem::path& assetsDir) {
    return Parse(json, fileLabel, assetsDir, nullptr);
}

ConfigurationReadAhead ReadConfigurationAhead(const std::filesystem::path& path, const std::string& fileLabel,
                                              const std::filesystem::path& assetsDir) {
    ConfigurationReadAhead ahead;
    ahead.Path = path;
    ahead.FileLabel = fileLabel;
    ahead.AssetsDir = assetsDir;
    try {
        ahead.Json = ReadJsonFile(path, fileLabel);
    } catch (...) {
        ahead.Fault = std::current_exception();
        return ahead;
    }
    // Only a field that is plainly a file name is read ahead; anything else is left to the load, which
    // reports it.
    const nlohmann::json& json = *ahead.Json;
    if (json.is_object()) {
        auto field = json.find("Vocabulary");
        if (field != json.end() && field->is_string()) {
            ahead.Vocabulary = game::PrepareVocabulary(assetsDir / field->get<std::string>());
            ahead.VocabularyNotText = CountNotText(ahead.Vocabulary->Words);
        }
    }
    return ahead;
}

std::shared_ptr<Configuration> LoadConfigurationFile(ConfigurationReadAhead& ahead, std::string& error) {
    if (!ahead.Json && !ahead.Fault) {
        // Nothing was read ahead: read now.
        return LoadConfigurationFile(ahead.Path, ahead.FileLabel, ahead.AssetsDir, error);
    }
    try {
        if (ahead.Fault) {
            std::rethrow_exception(ahead.Fault);
        }
        auto configuration = Parse(*ahead.Json, ahead.FileLabel, ahead.AssetsDir, &ahead);
        error.clear();
        return configuration;
    } catch (const LoadError& e) {
        error = e.what();
        return nullptr;
    }
}

std::shared_ptr<Configuration> LoadConfigurationFile(const std::filesystem::path& path,
                                                     const std::string& fileLabel,
                                                     const std::filesystem::path& assetsDir,
                                                     std::string& error) {
    try {
        auto json = ReadJsonFile(path, fileLabel);
        auto configuration = ParseConfiguration(json, fileLabel, assetsDir);
        error.clear();
        return configuration;
    } catch (const LoadError& e) {
        error = e.what();
        return nullptr;
    }
}

}  // namespace content
