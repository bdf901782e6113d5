#include "engine/core/log.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <stdexcept>

#include "engine/core/utf8.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {
// A line that repeats is written once; the repeats are only counted, and the count is written at most
// this often while they go on, and once more when another line comes.
constexpr std::chrono::seconds RepeatReportInterval{5};

struct LogState {
    std::vector<LogLine> lines;
    bool echo = true;
    size_t limit = 100000;
    // The last line written, and how many times it came again since it or its last count was written.
    LogLevel lastLevel = LogLevel::Info;
    std::string lastText;
    bool hasLast = false;
    long repeats = 0;
    std::chrono::steady_clock::time_point lastReport{};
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

void LogCallbackException(const char* what, const char* message) {
    Log::Exception(std::runtime_error(std::string("in ") + what + ": " + message));
}

void Log::Reset() {
    State() = LogState{};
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
    // A line logged again after the capture was cleared must show in it.
    State().hasLast = false;
    State().repeats = 0;
}
void Log::SetEcho(bool echo) {
    State().echo = echo;
}
void Log::SetCaptureLimit(size_t limit) {
    State().limit = limit;
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& state = State();
    const std::string clean = ValidUtf8(text);
    const auto now = std::chrono::steady_clock::now();
    if (state.hasLast && level == state.lastLevel && clean == state.lastText) {
        ++state.repeats;
        if (now - state.lastReport >= RepeatReportInterval) {
            WriteRepeats();
        }
        return;
    }
    WriteRepeats();
    state.lastLevel = level;
    state.lastText = clean;
    state.hasLast = true;
    Emit(level, clean);
}

void Log::WriteRepeats() {
    auto& state = State();
    state.lastReport = std::chrono::steady_clock::now();
    if (state.repeats == 0) {
        return;
    }
    const long repeats = state.repeats;
    state.repeats = 0;
    Emit(state.lastLevel, "(the line above came " + std::to_string(repeats) + " more times)");
}

void Log::Emit(LogLevel level, const std::string& text) {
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
    state.lines.push_back({level, text});
}

}  // namespace engine
