#pragma once
// The scripted player's language: one statement per line, a word starting with `#` starts a comment,
// blank lines are ignored. Parsing turns a whole file into statements before anything runs, so a
// script with a syntax error never starts; ScriptPlayer runs them frame by frame.
//
// Words are separated by blanks; a word in double quotes may hold blanks, `\"` and `\\`. Durations
// are a number and a unit: `s`, `m` or `h` (game seconds, minutes, hours) or `f` (frames); a clock
// move takes `s`, `m`, `h` or `d` (days) and a sign instead. Errors read "expected ..., found ...".

#include <string>
#include <string_view>
#include <vector>

namespace app::script {

enum class Compare { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

// "==" ... ">="; false for any other word.
bool ParseCompare(std::string_view word, Compare& out);
std::string_view CompareText(Compare compare);
bool Holds(double left, Compare compare, double right);

struct Duration {
    double seconds = 0;  // game seconds; unused when frames >= 0
    long frames = -1;    // a count of frames, or -1 for a time
    // "2s", "30f", "1.5m" as written.
    std::string text;
};

struct Condition {
    enum class Kind {
        TextEquals,    // text PATH == "..."
        TextDiffers,   // text PATH != "..."
        TextContains,  // text PATH contains "..."
        Shown,         // shown PATH
        Open,          // open WindowName
        Key,           // key NAME OP NUMBER
        Money,         // money CITY OP NUMBER
        Log,           // log "..."
        Exit,          // exit: the game ended itself (until exit); never true while it runs
    };
    Kind kind = Kind::Shown;
    bool negated = false;  // "not ..."
    std::string subject;   // node path, window name, save key or log text
    std::string text;      // the text compared with (text conditions)
    Compare compare = Compare::Equal;
    double number = 0;
    int city = 0;
    std::string source;  // the condition as written, for messages
};

struct Statement {
    enum class Kind {
        Wait,
        Tap,
        TapWorld,
        Drag,
        Type,
        Press,
        Until,
        Expect,
        Clock,
        Restart,
        Screenshot,
        Quit
    };
    Kind kind = Kind::Quit;
    int line = 0;             // 1-based line in the file
    std::string argument;     // tap: node path; type: text; press: key; screenshot: file
    float x1 = 0, y1 = 0;     // tap-world, drag start (pixels, origin top left, y down)
    float x2 = 0, y2 = 0;     // drag end
    long frames = 0;          // drag: frames of movement
    Duration duration;        // wait; until: time-out
    double clockSeconds = 0;  // clock: seconds to move the wall clock by
    Condition condition;      // until, expect
};

struct ParseError {
    int line = 0;
    std::string message;  // "expected ..., found ..."
};

// Frames a drag moves over when the statement names none.
inline constexpr long kDefaultDragFrames = 10;
// Game seconds an `until` waits when the statement names no time-out.
inline constexpr double kDefaultUntilSeconds = 60;

// The statements of a script, or false with the first error.
bool ParseScript(std::string_view source, std::vector<Statement>& out, ParseError& error);

enum class LineKind { Statement, Empty, Error };
// One line without its newline: a statement (its `line` left for the caller), an empty line (blank
// or only a comment), or an error with its message.
LineKind ParseLine(std::string_view line, Statement& out, std::string& message);

}  // namespace app::script
