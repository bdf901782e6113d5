#pragma once

// Runs the real game executable for scenario tests and reads what it leaves behind.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace scenario {

namespace fs = std::filesystem;

struct RunResult {
    int ExitCode = -1;
    std::string Stderr;
};

inline std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteAll(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

/// Runs the executable with `arguments` (ours; nothing from outside reaches the shell), stderr kept.
/// `environment` is put before the command ("NAME=value ...").
inline RunResult Spelldash(const std::string& arguments, const fs::path& folder,
                           const std::string& environment = "") {
    fs::path err = folder / "stderr.txt";
    std::string command = environment + (environment.empty() ? "" : " ") + "'" + SPELLDASH_BINARY_DIR +
                          "/spelldash' " + arguments + " 2>'" + err.string() + "' >/dev/null";
    RunResult run;
    int status = std::system(command.c_str());
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Stderr = ReadAll(err);
    return run;
}

/// An empty folder of the test's own under the temporary folder.
inline fs::path FreshFolder(const std::string& name) {
    // The process id keeps runs of several build trees at once apart.
    fs::path folder =
        fs::temp_directory_path() / ("spelldash_scenario_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

inline std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

inline nlohmann::json ReadJson(const fs::path& path) {
    return nlohmann::json::parse(ReadAll(path));
}

}  // namespace scenario
