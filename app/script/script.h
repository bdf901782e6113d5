#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "game/model/state.h"

namespace app {

/// One line of an input script. Pointer positions are window fractions: (0, 0) is the top-left corner,
/// (1, 1) the bottom-right.
struct ScriptAction {
    enum class Kind {
        Wait,        ///< wait SECONDS: let game time pass
        Frames,      ///< frames N: let N frames run
        Press,       ///< press X Y
        Move,        ///< move X Y
        Release,     ///< release
        Tap,         ///< tap X Y: a press and a release at one point
        Click,       ///< click NAME: a tap on the shown button or switch of that object name
        Start,       ///< start: a tap on the level outside every UI element
        Word,        ///< word WORD: makes the word with the active input method
        Until,       ///< until STATE [TIMEOUT]: runs frames until the game is in STATE
        Dump,        ///< dump FILE: writes the state dump now
        Screenshot,  ///< screenshot FILE: saves the last drawn frame (windowed runs)
        Quit,        ///< quit: ends the run after this frame
    };

    Kind Type = Kind::Frames;
    /// 1-based line in the script file, for messages.
    int Line = 0;
    /// Wait: seconds; Until: the timeout in seconds.
    double Seconds = 0.0;
    /// Frames: how many.
    long Count = 0;
    /// Press, Move, Tap: the point as window fractions.
    glm::vec2 Point{0.0f};
    /// Click: the object name; Word: the word; Dump, Screenshot: the file.
    std::string Text;
    /// Until: the awaited state.
    game::State State = game::State::None;
};

/// How long `until` waits when the line gives no timeout, in seconds of game time.
inline constexpr double DefaultUntilTimeout = 120.0;

/// A parsed input script.
struct Script {
    /// The file as named on the command line, for messages.
    std::string File;
    std::vector<ScriptAction> Actions;
};

/// Parses a script: one action a line, blank lines and `#` comments (whole-line or after an action)
/// ignored, keywords case-sensitive. On the first malformed line returns none and sets `error` to
/// "FILE:LINE: reason", for example "run.txt:4: tap: X must be a number from 0 to 1, got '1.5'".
std::optional<Script> ParseScript(std::string_view text, const std::string& file, std::string& error);

/// Reads and parses a script file; a file that cannot be read is an error naming it.
std::optional<Script> LoadScript(const std::string& path, std::string& error);

/// The keyword of an action, as written in scripts ("wait", "click", ...).
const char* KeywordOf(ScriptAction::Kind kind);

}  // namespace app
