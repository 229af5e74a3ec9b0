/*
 * Turns script text into Statement records without touching the game. ParseScript cuts the source
 * at newlines and passes each line to ParseLine, which has SplitWords break it into words, picks a
 * branch by the first word and lets the smaller parsers fill in durations, coordinates and
 * conditions. The parsers share one convention: they return false, or LineKind::Error, after
 * putting an "expected ..., found ..." text in `message`, or leave the wording to their caller. No
 * state is kept between calls, and the first bad line ends the parse. Compare has its parsing,
 * printing and evaluation here too.
 */
#include "app/script/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace app::script {
namespace {

// The quoted flag matters after splitting: keywords, numbers and operators count only when
// unquoted, so a quoted word can be told from syntax. The byte range lets `type` take its text
// from the line with the blanks as written.
struct Word {
    std::string text;
    bool quoted = false;
    size_t begin = 0, end = 0;  // byte range in the line, quotes included
};

// A word as a message quotes it.
std::string Shown(const Word& word) {
    return "\"" + word.text + "\"";
}

// Splits a line into words up to a comment. False with the message on an unterminated quote.
bool SplitWords(std::string_view line, std::vector<Word>& words, std::string& message) {
    // Words found before an error stay in `words`, so the result counts only when this returns
    // true.
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // ParseScript cuts at '\n' alone, so a line from a file with "\r\n" endings still ends in
        // '\r'. Counting it as a blank keeps it out of the last word.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Tested only where a word starts: `a #b` is the word a and a comment, while `a#b` is one
        // word.
        if (c == '#') break;
        Word word;
        word.begin = i;
        if (c == '"') {
            word.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    word.text += line[i++];
                } else {
                    word.text += d;
                }
            }
            // The loop also ends when the line runs out, and the position alone can't tell that
            // from a closing quote in the last column, so `closed` decides.
            if (!closed) {
                message = "expected a closing \", found the end of the line";
                return false;
            }
            // Refuses "a"b, which would otherwise split into two words with no blank between them.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                message = "expected a blank after the closing \", found \"" + std::string(1, line[i]) + "\"";
                return false;
            }
        } else {
            // An unquoted word runs to the next blank. Quotes and backslashes inside it are
            // ordinary characters, so a"b is one word of three characters.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word.text += line[i++];
        }
        // One past the last byte, closing quote included: in `type "ab"` the second word has begin
        // 5 and end 9.
        word.end = i;
        words.push_back(std::move(word));
    }
    return true;
}

// Accepts a text only when strtod uses up all of it, so "12px" fails and "1e3" is 1000. `out`
// changes only on success, which lets callers set a default first.
bool ParseNumber(std::string_view text, double& out) {
    if (text.empty() || text.size() > 64) return false;
    // strtod needs a terminating null, which a string_view into a longer word doesn't have: the
    // amount in "30m" is followed by the m.
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(copy.c_str(), &end);
    // strtod also reads "inf" and "nan", which isfinite refuses. ERANGE catches values too large
    // for a double.
    if (end != copy.c_str() + copy.size() || errno == ERANGE || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Goes through ParseNumber, so "1e3" and "2.0" count as whole numbers, 1000 and 2, while "2.5"
// fails. The limit of 1e9 keeps the cast in range even where long has 32 bits.
bool ParseCount(std::string_view text, long& out) {
    double value = 0;
    if (!ParseNumber(text, value) || value < 0 || value != std::floor(value) || value > 1e9) return false;
    out = static_cast<long>(value);
    return true;
}

// "2s", "1.5m", "1h", "30f" (frames only when allowed). Negative amounts are refused.
bool ParseDuration(const Word& word, bool framesAllowed, Duration& out, std::string& message) {
    // Fills `out` as it goes, so after a false return it may already hold the text. ParseLine
    // reports an error then and the statement is dropped.
    const std::string& t = word.text;
    const std::string expected = framesAllowed ? "expected a duration such as 2s, 1.5m or 30f"
                                               : "expected a duration such as 10s or 30m";
    // The shortest duration is one digit and a unit, so "s" or "5" alone stops here.
    if (word.quoted || t.size() < 2) {
        message = expected + ", found " + Shown(word);
        return false;
    }
    const char unit = t.back();
    const std::string_view amount = std::string_view(t).substr(0, t.size() - 1);
    out.text = t;
    if (unit == 'f' && framesAllowed) {
        // Leaves out.seconds alone. For `until` it still holds the default of 60 then, which
        // doesn't matter because a frame count of 0 or more takes precedence.
        if (ParseCount(amount, out.frames)) return true;
        message = "expected a whole number of frames, found " + Shown(word);
        return false;
    }
    double value = 0;
    // A scale of 0 marks an unknown unit, and an f lands there when frames aren't allowed. "1.5m"
    // gives 1.5 * 60 = 90 seconds.
    const double scale = unit == 's' ? 1 : unit == 'm' ? 60 : unit == 'h' ? 3600 : 0;
    if (scale == 0 || !ParseNumber(amount, value) || value < 0) {
        message = expected + ", found " + Shown(word);
        return false;
    }
    out.seconds = value * scale;
    // -1 is what marks the duration as a time; the player tests `frames >= 0` before it looks at
    // seconds.
    out.frames = -1;
    return true;
}

// Fractions and negative values pass here. Whether the point lies on the screen is known only at
// run time, so ScriptPlayer checks that.
bool ParseCoordinate(const Word& word, float& out, std::string& message) {
    double value = 0;
    if (word.quoted || !ParseNumber(word.text, value)) {
        message = "expected a number of pixels, found " + Shown(word);
        return false;
    }
    out = static_cast<float>(value);
    return true;
}

// Writes words[from, to) with single blanks between them and quotes put back around quoted words.
// It is meant for messages: runs of blanks and the backslashes of escapes aren't restored.
std::string Joined(const std::vector<Word>& words, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to; ++i) {
        if (!out.empty()) out += ' ';
        out += words[i].quoted ? Shown(words[i]) : words[i].text;
    }
    return out;
}

// words[from, to) as a condition.
bool ParseCondition(const std::vector<Word>& words, size_t from, size_t to, Condition& out,
                    std::string& message) {
    // Starts from a clean condition and records the source before `not` is stepped over, so that
    // messages show the negation too.
    out = {};
    out.source = Joined(words, from, to);
    // Takes a single `not`. In `not not exit` the second one becomes the head word and is refused
    // as an unknown condition.
    if (from < to && !words[from].quoted && words[from].text == "not") {
        out.negated = true;
        ++from;
    }
    if (from >= to) {
        message = "expected a condition (text, shown, open, key, money, log or exit), found nothing";
        return false;
    }
    const Word& head = words[from];
    // Counted after `not` has been taken off and with the head word included, so `text PATH ==
    // "x"` is 4 words with or without a `not` before it.
    const size_t count = to - from;
    // The three lambdas set the message themselves and return false, so a branch can chain them
    // with && and keep the message of the first that fails.
    auto arity = [&](size_t wanted, const char* form) {
        if (count == wanted) return true;
        message = std::string("expected ") + form + ", found \"" + Joined(words, from, to) + "\"";
        return false;
    };
    auto compareWord = [&](const Word& word, Compare& compare) {
        if (!word.quoted && ParseCompare(word.text, compare)) return true;
        message = "expected a comparison (== != < <= > >=), found " + Shown(word);
        return false;
    };
    auto number = [&](const Word& word, double& value) {
        if (!word.quoted && ParseNumber(word.text, value)) return true;
        message = "expected a number, found " + Shown(word);
        return false;
    };
    if (head.quoted) {
        if (head.text == "exit") {
            if (!arity(1, "exit")) return false;
            out.kind = Condition::Kind::Exit;
            return true;
        }
        message = "expected a condition (text, shown, open, key, money, log or exit), found " + Shown(head);
        return false;
    }
    // The path and the wanted text may be quoted or not, but the operator must be unquoted. The
    // wanted text may be empty, as in `text PATH == ""`.
    if (head.text == "text") {
        if (!arity(4, "text PATH == \"...\" (or != or contains)")) return false;
        out.subject = words[from + 1].text;
        const Word& op = words[from + 2];
        if (!op.quoted && op.text == "==") {
            out.kind = Condition::Kind::TextEquals;
        } else if (!op.quoted && op.text == "!=") {
            out.kind = Condition::Kind::TextDiffers;
        } else if (!op.quoted && op.text == "contains") {
            out.kind = Condition::Kind::TextContains;
        } else {
            message = "expected ==, != or contains, found " + Shown(op);
            return false;
        }
        out.text = words[from + 3].text;
        return true;
    }
    if (head.text == "shown") {
        if (!arity(2, "shown PATH")) return false;
        out.kind = Condition::Kind::Shown;
        out.subject = words[from + 1].text;
        return true;
    }
    if (head.text == "open") {
        if (!arity(2, "open WindowName")) return false;
        out.kind = Condition::Kind::Open;
        out.subject = words[from + 1].text;
        return true;
    }
    if (head.text == "key") {
        if (!arity(4, "key NAME OP NUMBER")) return false;
        out.kind = Condition::Kind::Key;
        out.subject = words[from + 1].text;
        return compareWord(words[from + 2], out.compare) && number(words[from + 3], out.number);
    }
    if (head.text == "money") {
        if (!arity(4, "money CITY OP NUMBER")) return false;
        out.kind = Condition::Kind::Money;
        long city = 0;
        // The count is already whole and not negative, so only the upper end needs a test here.
        // The subject keeps the word as written for messages, while `city` is the number handed to
        // the game.
        if (words[from + 1].quoted || !ParseCount(words[from + 1].text, city) || city > 3) {
            message = "expected a city from 0 to 3, found " + Shown(words[from + 1]);
            return false;
        }
        out.city = static_cast<int>(city);
        out.subject = words[from + 1].text;
        return compareWord(words[from + 2], out.compare) && number(words[from + 3], out.number);
    }
    if (head.text == "log") {
        if (!arity(2, "log \"TEXT\"")) return false;
        out.kind = Condition::Kind::Log;
        out.subject = words[from + 1].text;
        // An empty text is found in any string, so the first log line of whatever content would
        // satisfy the condition.
        if (out.subject.empty()) {
            message = "expected a text to look for, found \"\"";
            return false;
        }
        return true;
    }
    if (head.text == "exit") {
        if (!arity(1, "exit")) return false;
        out.kind = Condition::Kind::Exit;
        return true;
    }
    message = "expected a condition (text, shown, open, key, money, log or exit), found " + Shown(head);
    return false;
}

}  // namespace

// Compares whole words, so the order of the table doesn't matter: "<=" can't match "<". `out` is
// left alone when nothing matches.
bool ParseCompare(std::string_view word, Compare& out) {
    static constexpr std::pair<std::string_view, Compare> kWords[] = {
        {"==", Compare::Equal},     {"!=", Compare::NotEqual}, {"<", Compare::Less},
        {"<=", Compare::LessEqual}, {">", Compare::Greater},   {">=", Compare::GreaterEqual}};
    for (const auto& [text, compare] : kWords) {
        if (word == text) {
            out = compare;
            return true;
        }
    }
    return false;
}

// The reverse of ParseCompare. "?" is reached only by a value outside the enum, and there is no
// default case, so a compiler can warn when a new operator is missing here.
std::string_view CompareText(Compare compare) {
    switch (compare) {
        case Compare::Equal:
            return "==";
        case Compare::NotEqual:
            return "!=";
        case Compare::Less:
            return "<";
        case Compare::LessEqual:
            return "<=";
        case Compare::Greater:
            return ">";
        case Compare::GreaterEqual:
            return ">=";
    }
    return "?";
}

// Compares exactly, without a tolerance: 0.3 is not Equal to the double sum 0.1 + 0.2.
bool Holds(double left, Compare compare, double right) {
    switch (compare) {
        case Compare::Equal:
            return left == right;
        case Compare::NotEqual:
            return left != right;
        case Compare::Less:
            return left < right;
        case Compare::LessEqual:
            return left <= right;
        case Compare::Greater:
            return left > right;
        case Compare::GreaterEqual:
            return left >= right;
    }
    return false;
}

// `out` is touched only once the line has split into at least one word. After an error it may be
// half filled, so use it only when the result is LineKind::Statement.
LineKind ParseLine(std::string_view line, Statement& out, std::string& message) {
    std::vector<Word> words;
    if (!SplitWords(line, words, message)) return LineKind::Error;
    if (words.empty()) return LineKind::Empty;
    // Clears whatever a reused Statement held from an earlier line, but keeps the line number,
    // which the caller sets before the call.
    const int keepLine = out.line;
    out = {};
    out.line = keepLine;
    const Word& head = words[0];
    const std::string& verb = head.text;
    const size_t n = words.size();
    // Returns the Error kind, so a branch can set the message and leave in one return statement.
    auto fail = [&](std::string text) {
        message = std::move(text);
        return LineKind::Error;
    };
    auto noArguments = [&](Statement::Kind kind) {
        // n includes the statement word itself, so 1 means that nothing follows it.
        if (n != 1)
            return fail("expected the end of the line after " + verb + ", found \"" + Joined(words, 1, n) +
                        "\"");
        out.kind = kind;
        return LineKind::Statement;
    };
    if (head.quoted) return fail("expected a statement, found " + Shown(head));

    if (verb == "wait") {
        if (n != 2)
            return fail("expected wait DURATION (2s, 1m or 30f), found \"" + Joined(words, 0, n) + "\"");
        out.kind = Statement::Kind::Wait;
        return ParseDuration(words[1], true, out.duration, message) ? LineKind::Statement : LineKind::Error;
    }
    if (verb == "tap") {
        if (n != 2) return fail("expected tap PATH, found \"" + Joined(words, 0, n) + "\"");
        out.kind = Statement::Kind::Tap;
        out.argument = words[1].text;
        if (out.argument.empty()) return fail("expected a node path, found \"\"");
        return LineKind::Statement;
    }
    if (verb == "tap-world") {
        if (n != 3) return fail("expected tap-world X Y, found \"" + Joined(words, 0, n) + "\"");
        out.kind = Statement::Kind::TapWorld;
        return ParseCoordinate(words[1], out.x1, message) && ParseCoordinate(words[2], out.y1, message)
                   ? LineKind::Statement
                   : LineKind::Error;
    }
    if (verb == "drag") {
        if (n != 5 && n != 6)
            return fail("expected drag X1 Y1 X2 Y2 [FRAMES], found \"" + Joined(words, 0, n) + "\"");
        out.kind = Statement::Kind::Drag;
        if (!ParseCoordinate(words[1], out.x1, message) || !ParseCoordinate(words[2], out.y1, message) ||
            !ParseCoordinate(words[3], out.x2, message) || !ParseCoordinate(words[4], out.y2, message))
            return LineKind::Error;
        out.frames = kDefaultDragFrames;
        // `out.frames` already holds the default, which a sixth word replaces. With 0 frames the
        // player would go from press to release without a single motion, hence at least 1.
        if (n == 6 && (words[5].quoted || !ParseCount(words[5].text, out.frames) || out.frames < 1))
            return fail("expected a whole number of frames of at least 1, found " + Shown(words[5]));
        return LineKind::Statement;
    }
    if (verb == "type") {
        if (n < 2) return fail("expected type TEXT, found the end of the line");
        out.kind = Statement::Kind::Type;
        // One quoted word is the form for text with escapes, leading or trailing blanks or a #.
        // Otherwise all words must be unquoted, since mixing both would leave unclear which quotes
        // to type.
        if (n == 2 && words[1].quoted) {
            out.argument = words[1].text;
        } else {
            for (size_t i = 1; i < n; ++i) {
                if (words[i].quoted)
                    return fail("expected one quoted text or unquoted words, found " + Shown(words[i]));
            }
            // Cuts the text out of the line instead of joining words, so inner blanks survive:
            // `type a  b` takes 4 bytes from offset 5 and types both blanks. Trailing blanks and a
            // comment lie past the last word's end and drop out.
            out.argument = std::string(line.substr(words[1].begin, words[n - 1].end - words[1].begin));
        }
        if (out.argument.empty()) return fail("expected a text to type, found \"\"");
        return LineKind::Statement;
    }
    if (verb == "press") {
        // The names must match the ones FeedPress in ScriptPlayer.cpp tells apart; a new name
        // needs a case there as well.
        if (n != 2 || words[1].quoted ||
            (words[1].text != "escape" && words[1].text != "back" && words[1].text != "backquote"))
            return fail("expected press escape, back or backquote, found \"" + Joined(words, 0, n) + "\"");
        out.kind = Statement::Kind::Press;
        out.argument = words[1].text;
        return LineKind::Statement;
    }
    if (verb == "until") {
        out.kind = Statement::Kind::Until;
        size_t to = n;
        out.duration.seconds = kDefaultUntilSeconds;
        // Shown in the time-out message as "within 60s". It is written out by hand, so change it
        // together with kDefaultUntilSeconds.
        out.duration.text = "60s";
        // Looks for `within` from the end of the line. `until shown A within 5s` has n = 5 and
        // `within` at index 3, so the condition is words[1, 3). `until within 5s` leaves an empty
        // range, and ParseCondition reports that it found nothing.
        if (n >= 3 && !words[n - 2].quoted && words[n - 2].text == "within") {
            if (!ParseDuration(words[n - 1], true, out.duration, message)) return LineKind::Error;
            to = n - 2;
        }
        return ParseCondition(words, 1, to, out.condition, message) ? LineKind::Statement : LineKind::Error;
    }
    if (verb == "expect") {
        out.kind = Statement::Kind::Expect;
        // `expect` takes no time-out: in `expect shown A within 5s` the extra words go to the
        // condition and fail its word count.
        return ParseCondition(words, 1, n, out.condition, message) ? LineKind::Statement : LineKind::Error;
    }
    if (verb == "clock") {
        if (n != 2)
            return fail("expected clock +DURATION or -DURATION, found \"" + Joined(words, 0, n) + "\"");
        out.kind = Statement::Kind::Clock;
        // A copy, because the sign is cut off below while the messages show the word as written.
        Word amount = words[1];
        double sign = 1;
        if (!amount.quoted && !amount.text.empty() && (amount.text[0] == '+' || amount.text[0] == '-')) {
            sign = amount.text[0] == '-' ? -1 : 1;
            amount.text.erase(0, 1);
        } else {
            return fail("expected a signed duration such as +30m or -2h, found " + Shown(words[1]));
        }
        // Days are dealt with here because ParseDuration doesn't know the unit, so `wait 2d` stays
        // an error. A lone "d" leaves an empty amount, which ParseNumber refuses.
        if (!amount.text.empty() && amount.text.back() == 'd') {
            // Days, for long absences.
            double days = 0;
            if (!ParseNumber(std::string_view(amount.text).substr(0, amount.text.size() - 1), days) ||
                days < 0)
                return fail("expected a signed duration such as +30m or -2h, found " + Shown(words[1]));
            // "-2d" gives -1 * 2 * 86400 = -172800 seconds.
            out.clockSeconds = sign * days * 86400;
            return LineKind::Statement;
        }
        Duration duration;
        if (!ParseDuration(amount, false, duration, message)) {
            // Replaces ParseDuration's message, whose examples have no sign and would mislead
            // here.
            message = "expected a signed duration such as +30m or -2h, found " + Shown(words[1]);
            return LineKind::Error;
        }
        out.clockSeconds = sign * duration.seconds;
        return LineKind::Statement;
    }
    if (verb == "screenshot") {
        if (n != 2) return fail("expected screenshot FILE, found \"" + Joined(words, 0, n) + "\"");
        out.kind = Statement::Kind::Screenshot;
        out.argument = words[1].text;
        if (out.argument.empty()) return fail("expected a file name, found \"\"");
        return LineKind::Statement;
    }
    if (verb == "restart") return noArguments(Statement::Kind::Restart);
    if (verb == "quit") return noArguments(Statement::Kind::Quit);
    return fail(
        "expected a statement (wait, tap, tap-world, drag, type, press, until, expect, clock, restart, "
        "screenshot, quit), found " +
        Shown(head));
}

// On false, `out` still holds the statements before the bad line; callers shouldn't run them.
bool ParseScript(std::string_view source, std::vector<Statement>& out, ParseError& error) {
    out.clear();
    int number = 0;
    size_t at = 0;
    // `<=` lets a source that ends in a newline, or is empty, give one last empty line. That adds
    // no statement, so an empty source succeeds with an empty list.
    while (at <= source.size()) {
        const size_t newline = source.find('\n', at);
        const std::string_view line =
            source.substr(at, newline == std::string_view::npos ? std::string_view::npos : newline - at);
        ++number;
        Statement statement;
        // Set before the call because ParseLine carries the number over when it resets the
        // statement.
        statement.line = number;
        std::string message;
        switch (ParseLine(line, statement, message)) {
            case LineKind::Statement:
                out.push_back(std::move(statement));
                break;
            case LineKind::Empty:
                break;
            case LineKind::Error:
                error = {number, std::move(message)};
                return false;
        }
        // Needed for the last line: npos + 1 wraps to 0, and the loop would start over from the
        // top.
        if (newline == std::string_view::npos) break;
        at = newline + 1;
    }
    return true;
}

}  // namespace app::script
