/*
 * Holds one SettingsStore for the whole process in a function-local static and forwards the
 * Settings calls to it. Open and OpenInMemory close the current store before creating the next, so
 * at most one exists at a time. FlushIfDirty and FinishSaving report success when there is none.
 * The folder functions are independent of the store and only build a path.
 */
#include "engine/settings/settings.h"

#include <cassert>
#include <cstdlib>
#include <memory>

#include "engine/core/log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
std::unique_ptr<SettingsStore>& Current() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}

bool Given(const char* value) {
    return value != nullptr && value[0] != '\0';
}
}  // namespace

void Settings::Open(const fs::path& folder, SettingsStore::Saving saving) {
    Close();
    Current() = std::make_unique<SettingsStore>(folder, saving);
}

void Settings::OpenInMemory() {
    Close();
    Current() = std::make_unique<SettingsStore>();
}

void Settings::Close() {
    if (Current()) {
        // Destroying the store does not write unsaved changes, so they are saved first.
        Current()->FinishSaving();
        Current().reset();
    }
}

bool Settings::IsOpen() {
    return Current() != nullptr;
}

SettingsStore& Settings::Store() {
    auto& store = Current();
    assert(store && "Settings used before Settings::Open (or OpenInMemory) was called");
    // Keeping the fallback in Current() limits this error to the first call; IsOpen() is true from
    // then on.
    if (!store) {
        Log::Error("Settings used before Settings::Open was called; settings will not be saved this run");
        store = std::make_unique<SettingsStore>();
    }
    return *store;
}

bool Settings::FlushIfDirty() {
    return Current() ? Current()->FlushIfDirty() : true;
}

bool Settings::FinishSaving() {
    return Current() ? Current()->FinishSaving() : true;
}

// With xdgDataHome "share", home "/home/me" and no appData, the relative value is skipped and the
// result is "/home/me/.local/share/spelldash".
fs::path Settings::DefaultFolderFor(const char* xdgDataHome, const char* home, const char* appData) {
    // By the XDG base directory rules a relative XDG_DATA_HOME is invalid and must be ignored.
    if (Given(xdgDataHome) && fs::path(xdgDataHome).is_absolute()) {
        return fs::path(xdgDataHome) / "spelldash";
    }
    if (Given(appData)) {
        return fs::path(appData) / "spelldash";
    }
    if (Given(home)) {
        return fs::path(home) / ".local" / "share" / "spelldash";
    }
    return fs::path("spelldash-data");
}

fs::path Settings::DefaultFolder() {
#ifdef __EMSCRIPTEN__
    // The page keeps this folder in the browser's lasting storage (app/web/pre.js).
    return fs::path("/data");
#elif defined(_WIN32)
    return DefaultFolderFor(nullptr, nullptr, std::getenv("APPDATA"));
#else
    return DefaultFolderFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), nullptr);
#endif
}

}  // namespace engine
