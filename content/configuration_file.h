#pragma once

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/model/configuration.h"
#include "game/words/vocabulary.h"

namespace content {

/// Reads a parsed configuration: every field may be left out and then keeps its default; template
/// fields name registered templates; `Vocabulary` names a word list under `assetsDir`. Throws
/// LoadError naming `fileLabel` and the faulty field.
std::shared_ptr<game::Configuration> ParseConfiguration(const nlohmann::json& json,
                                                        const std::string& fileLabel,
                                                        const std::filesystem::path& assetsDir);

/// A configuration file read ahead: the file parsed, and the word list it names read, with its lookup set
/// built. Made by ReadConfigurationAhead, which touches nothing of the engine (no log, no templates), so
/// it may run on a worker thread; what it found is reported only when the configuration is loaded from it.
struct ConfigurationReadAhead {
    std::filesystem::path Path;
    std::string FileLabel;
    std::filesystem::path AssetsDir;
    /// The parsed file, or the read's fault (a LoadError) to throw where the load would have thrown it.
    std::optional<nlohmann::json> Json;
    std::exception_ptr Fault;
    /// The word list of the file's `Vocabulary` field, when that names one; null otherwise.
    std::unique_ptr<game::PreparedVocabulary> Vocabulary;
    /// How many of its words are not UTF-8 text.
    size_t VocabularyNotText = 0;
};

/// The slow part of LoadConfigurationFile: reading and parsing the file and its word list. Any thread.
ConfigurationReadAhead ReadConfigurationAhead(const std::filesystem::path& path, const std::string& fileLabel,
                                              const std::filesystem::path& assetsDir);

/// LoadConfigurationFile from what was read ahead: the same configuration, the same error and the same
/// lines logged as reading the file now would give. Main thread (templates are looked up).
std::shared_ptr<game::Configuration> LoadConfigurationFile(ConfigurationReadAhead& ahead, std::string& error);

/// Reads assets/configuration.json (or another file). On a fault returns null and sets `error` to a
/// message naming the file and the field; never throws.
std::shared_ptr<game::Configuration> LoadConfigurationFile(const std::filesystem::path& path,
                                                           const std::string& fileLabel,
                                                           const std::filesystem::path& assetsDir,
                                                           std::string& error);

}  // namespace content
