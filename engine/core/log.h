#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception };

const char* ToString(LogLevel level);

struct LogLine {
    LogLevel Level;
    std::string Text;
};

/// The developer log: every line goes to stderr (unless echo is off) and to a capture that tests and
/// the state dump read. Text that is not valid UTF-8 is repaired first (ValidUtf8). A line that
/// repeats is written once, followed by "(the line above came N more times)" every few seconds while
/// it goes on and when another line comes. Main thread only.
class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Exception(const std::exception& e);
    /// A line of any level: for lines kept aside (as LogLines) and written later.
    static void Write(LogLevel level, std::string_view text);

    static const std::vector<LogLine>& Lines();
    /// True when some captured line of that level contains the text.
    static bool Contains(std::string_view text, LogLevel level);
    static bool Contains(std::string_view text);
    static void ClearCapture();
    /// Whether lines are also written to stderr (on by default).
    static void SetEcho(bool echo);
    /// Lines beyond this many are dropped from the capture (oldest first); stderr still gets them.
    static void SetCaptureLimit(size_t limit);
    /// Back to the start-up state: empty capture, echo on, the default capture limit, no repeat count
    /// pending.
    static void Reset();

private:
    static void WriteRepeats();
    static void Emit(LogLevel level, const std::string& text);
};

/// Writes "in WHAT: MESSAGE" to the log as an exception line.
void LogCallbackException(const char* what, const char* message);

/// Runs `call` and writes an exception escaping it to the log, so one faulty callback cannot stop the
/// frame. Every engine callback into game code goes through it (SceneManager::Guard is the same).
template <class F>
void RunGuarded(const char* what, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        LogCallbackException(what, e.what());
    } catch (...) {
        LogCallbackException(what, "unknown exception");
    }
}

}  // namespace engine
