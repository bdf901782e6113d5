#include "engine/core/log.h"

#include <cstdio>
#include <deque>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {
struct LogState {
    std::vector<LogLine> lines;
    bool echo = true;
    size_t limit = 100000;
};

LogState& State() {
    static LogState state;
    return state;
}

#ifdef __EMSCRIPTEN__
// In a page each level goes to the browser console's own call (info as log, warnings as warn, errors
// as error), so that the console's filters work; under node the lines go to stderr as on the desktop.
bool EchoToConsole(LogLevel level, std::string_view text) {
    static const bool inPage = EM_ASM_INT({ return typeof window == 'object' ? 1 : 0; }) != 0;
    if (!inPage) {
        return false;
    }
    const int flags = level == LogLevel::Info      ? EM_LOG_CONSOLE
                      : level == LogLevel::Warning ? EM_LOG_CONSOLE | EM_LOG_WARN
                                                   : EM_LOG_CONSOLE | EM_LOG_ERROR;
    emscripten_log(flags, "[%s] %.*s", ToString(level), static_cast<int>(text.size()), text.data());
    return true;
}
#else
bool EchoToConsole(LogLevel, std::string_view) {
    return false;
}
#endif
}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Exception:
            return "exception";
    }
    return "?";
}

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}
void Log::Exception(const std::exception& e) {
    Write(LogLevel::Exception, e.what());
}

const std::vector<LogLine>& Log::Lines() {
    return State().lines;
}

bool Log::Contains(std::string_view text, LogLevel level) {
    for (const auto& line : State().lines) {
        if (line.Level == level && line.Text.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool Log::Contains(std::string_view text) {
    for (const auto& line : State().lines) {
        if (line.Text.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void Log::ClearCapture() {
    State().lines.clear();
}
void Log::SetEcho(bool echo) {
    State().echo = echo;
}
void Log::SetCaptureLimit(size_t limit) {
    State().limit = limit;
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& state = State();
    if (state.echo && !EchoToConsole(level, text)) {
        std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
    }
    if (state.limit == 0) {
        return;
    }
    if (state.lines.size() >= state.limit) {
        state.lines.erase(state.lines.begin(),
                          state.lines.begin() + static_cast<long>(state.lines.size() / 2));
    }
    state.lines.push_back({level, std::string(text)});
}

}  // namespace engine
