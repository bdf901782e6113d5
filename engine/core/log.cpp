#include "engine/core/log.h"

#include <cstdio>
#include <deque>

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
    if (state.echo) {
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
