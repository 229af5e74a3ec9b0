// The scripted player's parser: a table of lines and what they become, a table of lines that are
// errors and the start of their message, and whole scripts (line numbers, comments, first error).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/script/Script.h"

namespace {

using app::script::Compare;
using app::script::Condition;
using app::script::LineKind;
using app::script::ParseLine;
using app::script::Statement;

// EXPECT_EQ does not stop the test, so a line that fails to parse still returns a statement and
// the caller's field checks fail on top of it. The streamed line and message tell which input was
// refused and why.
Statement Parsed(const std::string& line) {
    Statement statement;
    std::string message;
    EXPECT_EQ(ParseLine(line, statement, message), LineKind::Statement) << line << ": " << message;
    return statement;
}

TEST(ScriptParse, StatementsReadAsWritten) {
    using Kind = Statement::Kind;
    {
        const Statement s = Parsed("wait 2s");
        EXPECT_EQ(s.kind, Kind::Wait);
        EXPECT_DOUBLE_EQ(s.duration.seconds, 2);
        // A duration given in seconds leaves frames at -1, which tells it apart from one such as
        // 30f, where the count lands in frames.
        EXPECT_EQ(s.duration.frames, -1);
    }
    // Minutes are turned into seconds while parsing: 1.5 * 60 = 90.
    EXPECT_DOUBLE_EQ(Parsed("wait 1.5m").duration.seconds, 90);
    EXPECT_EQ(Parsed("wait 30f").duration.frames, 30);
    // The blanks before the statement, the run of blanks after the path and the comment from # on
    // must not end up in the argument.
    EXPECT_EQ(Parsed("  tap Win_MainWindow/RightPanel/btnSetting   # the cog").argument,
              "Win_MainWindow/RightPanel/btnSetting");
    // The quotes are what let a path hold a blank; without them the second word makes the line an
    // error, as "tap a b" does in the table of mistakes.
    EXPECT_EQ(Parsed("tap \"Win_SettingWindow/btnMusicSwitch/Text (1)\"").argument,
              "Win_SettingWindow/btnMusicSwitch/Text (1)");
    {
        const Statement s = Parsed("tap-world 270 480.5");
        EXPECT_EQ(s.kind, Kind::TapWorld);
        EXPECT_FLOAT_EQ(s.x1, 270);
        EXPECT_FLOAT_EQ(s.y1, 480.5f);
    }
    {
        const Statement s = Parsed("drag 10 20 30 40");
        EXPECT_EQ(s.kind, Kind::Drag);
        EXPECT_FLOAT_EQ(s.x2, 30);
        EXPECT_FLOAT_EQ(s.y2, 40);
        // Without a fifth number the drag takes the default frame count; the next line gives 3 and
        // must get exactly that.
        EXPECT_EQ(s.frames, app::script::kDefaultDragFrames);
        EXPECT_EQ(Parsed("drag 10 20 30 40 3").frames, 3);
    }
    EXPECT_EQ(Parsed("type a@b.com").argument, "a@b.com");
    // Both blanks between the words survive, so unquoted text has to be taken from the line as it
    // stands, not joined again from split words.
    EXPECT_EQ(Parsed("type two  words here").argument, "two  words here");
    // Inside quotes the outer blanks count and # starts no comment; only the quotes themselves are
    // dropped.
    EXPECT_EQ(Parsed("type \" padded # not a comment \"").argument, " padded # not a comment ");
    // The sign is part of the value and the unit scales it to seconds: +30m is 30 * 60 = 1800, -2h
    // is -2 * 3600 = -7200. Days are known here as well, 86400 seconds each.
    EXPECT_DOUBLE_EQ(Parsed("clock +30m").clockSeconds, 1800);
    EXPECT_DOUBLE_EQ(Parsed("clock -2h").clockSeconds, -7200);
    EXPECT_DOUBLE_EQ(Parsed("clock +10s").clockSeconds, 10);
    EXPECT_DOUBLE_EQ(Parsed("clock +1.5d").clockSeconds, 1.5 * 86400);
    EXPECT_EQ(Parsed("screenshot \"shots/a b.png\"").argument, "shots/a b.png");
    EXPECT_EQ(Parsed("press escape").kind, Kind::Press);
    EXPECT_EQ(Parsed("press escape").argument, "escape");
    EXPECT_EQ(Parsed("press back").argument, "back");
    EXPECT_EQ(Parsed("restart").kind, Kind::Restart);
    EXPECT_EQ(Parsed("quit").kind, Kind::Quit);
}

TEST(ScriptParse, ConditionsReadAsWritten) {
    struct Case {
        const char* line;
        Condition::Kind kind;
        bool negated;
        const char* subject;
        const char* text;
        Compare compare;
        double number;
    };
    // A "not" sets negated, while != on a text has a kind of its own and leaves negated false.
    // Only key and money conditions fill compare and number; the other rows expect the untouched
    // values Equal and 0. The escaped row is the script text "\"q\" \\" and must come out as "q"
    // followed by a blank and one backslash. A money condition keeps its city as text in subject.
    const Case cases[] = {
        {"expect text Win_MainWindow/txtLv == \"Lv 1\"", Condition::Kind::TextEquals, false,
         "Win_MainWindow/txtLv", "Lv 1", Compare::Equal, 0},
        {"expect text A != \"\"", Condition::Kind::TextDiffers, false, "A", "", Compare::Equal, 0},
        {"expect text A contains \"\\\"q\\\" \\\\\"", Condition::Kind::TextContains, false, "A", "\"q\" \\",
         Compare::Equal, 0},
        {"expect shown A/B", Condition::Kind::Shown, false, "A/B", "", Compare::Equal, 0},
        {"expect not shown A/B", Condition::Kind::Shown, true, "A/B", "", Compare::Equal, 0},
        {"expect open SettingWindow", Condition::Kind::Open, false, "SettingWindow", "", Compare::Equal, 0},
        {"expect not open SettingWindow", Condition::Kind::Open, true, "SettingWindow", "", Compare::Equal,
         0},
        {"expect key Grade0 >= 2", Condition::Kind::Key, false, "Grade0", "", Compare::GreaterEqual, 2},
        {"expect key Exp0 < 1.5e3", Condition::Kind::Key, false, "Exp0", "", Compare::Less, 1500},
        {"expect key X != -1", Condition::Kind::Key, false, "X", "", Compare::NotEqual, -1},
        {"expect money 3 > 500", Condition::Kind::Money, false, "3", "", Compare::Greater, 500},
        {"expect log \"InitLogic 25\"", Condition::Kind::Log, false, "InitLogic 25", "", Compare::Equal, 0},
        {"until exit within 1s", Condition::Kind::Exit, false, "", "", Compare::Equal, 0},
        {"until key Grade0 <= 7 within 30f", Condition::Kind::Key, false, "Grade0", "", Compare::LessEqual,
         7},
    };
    for (const Case& c : cases) {
        const Statement s = Parsed(c.line);
        // A reference into s, which lives until the end of this pass; binding it to a member of
        // the temporary that Parsed returns would work too, but s keeps the statement at hand.
        const Condition& got = s.condition;
        EXPECT_EQ(got.kind, c.kind) << c.line;
        EXPECT_EQ(got.negated, c.negated) << c.line;
        EXPECT_EQ(got.subject, c.subject) << c.line;
        EXPECT_EQ(got.text, c.text) << c.line;
        EXPECT_EQ(got.compare, c.compare) << c.line;
        EXPECT_DOUBLE_EQ(got.number, c.number) << c.line;
    }
    const Statement until = Parsed("until open BonusWindow");
    EXPECT_EQ(until.kind, Statement::Kind::Until);
    // An until without "within" must still end at some time, so it gets the default limit.
    EXPECT_DOUBLE_EQ(until.duration.seconds, app::script::kDefaultUntilSeconds);
    const Statement within = Parsed("until open BonusWindow within 2m");
    EXPECT_DOUBLE_EQ(within.duration.seconds, 120);
    // The source holds the condition alone, without the leading until and the trailing limit.
    EXPECT_EQ(within.condition.source, "open BonusWindow");
}

TEST(ScriptParse, MistakesAreExpectedFound) {
    struct Case {
        const char* line;
        const char* message;
    };
    // A statement of the wrong shape is quoted whole, a single bad word alone: "drag 1 2 3" is
    // reported in full, but "drag 1 2 3 4 0" only as "0". Fractions pass for seconds and minutes
    // but not for frames, so 1.5f has its own message. The clock needs a sign and takes no frames,
    // which is why both 30m and +30f are refused.
    const Case cases[] = {
        {"jump 3",
         "expected a statement (wait, tap, tap-world, drag, type, press, until, expect, clock, restart, "
         "screenshot, quit), found \"jump\""},
        {"press", "expected press escape, back or backquote, found \"press\""},
        {"press enter", "expected press escape, back or backquote, found \"press enter\""},
        {"until exit now", "expected exit, found \"exit now\""},
        {"wait", "expected wait DURATION (2s, 1m or 30f), found \"wait\""},
        {"wait 2", "expected a duration such as 2s, 1.5m or 30f, found \"2\""},
        {"wait 2x", "expected a duration such as 2s, 1.5m or 30f, found \"2x\""},
        {"wait -2s", "expected a duration such as 2s, 1.5m or 30f, found \"-2s\""},
        {"wait 1.5f", "expected a whole number of frames, found \"1.5f\""},
        {"tap", "expected tap PATH, found \"tap\""},
        {"tap a b", "expected tap PATH, found \"tap a b\""},
        {"tap \"unclosed", "expected a closing \", found the end of the line"},
        {"tap-world 10", "expected tap-world X Y, found \"tap-world 10\""},
        {"tap-world 10 y", "expected a number of pixels, found \"y\""},
        {"drag 1 2 3", "expected drag X1 Y1 X2 Y2 [FRAMES], found \"drag 1 2 3\""},
        {"drag 1 2 3 4 0", "expected a whole number of frames of at least 1, found \"0\""},
        {"type", "expected type TEXT, found the end of the line"},
        {"expect", "expected a condition (text, shown, open, key, money, log or exit), found nothing"},
        {"expect not", "expected a condition (text, shown, open, key, money, log or exit), found nothing"},
        {"expect visible A",
         "expected a condition (text, shown, open, key, money, log or exit), found \"visible\""},
        {"expect text A = \"x\"", "expected ==, != or contains, found \"=\""},
        {"expect text A ==", "expected text PATH == \"...\" (or != or contains), found \"text A ==\""},
        {"expect key Grade0 => 2", "expected a comparison (== != < <= > >=), found \"=>\""},
        {"expect key Grade0 >= two", "expected a number, found \"two\""},
        {"expect money 4 > 1", "expected a city from 0 to 3, found \"4\""},
        {"expect log \"\"", "expected a text to look for, found \"\""},
        {"until open A within soon", "expected a duration such as 2s, 1.5m or 30f, found \"soon\""},
        {"clock 30m", "expected a signed duration such as +30m or -2h, found \"30m\""},
        {"clock +30f", "expected a signed duration such as +30m or -2h, found \"+30f\""},
        {"screenshot", "expected screenshot FILE, found \"screenshot\""},
        {"screenshot shots/a b.png", "expected screenshot FILE, found \"screenshot shots/a b.png\""},
        {"type a \"b\"", "expected one quoted text or unquoted words, found \"b\""},
        {"restart now", "expected the end of the line after restart, found \"now\""},
        {"quit 1", "expected the end of the line after quit, found \"1\""},
    };
    for (const Case& c : cases) {
        // Statement and message are new for each row, so nothing left from the row before can
        // satisfy the checks.
        Statement statement;
        std::string message;
        EXPECT_EQ(ParseLine(c.line, statement, message), LineKind::Error) << c.line;
        // The whole message is compared, so a reworded message in the parser, or a new statement
        // added to its list, needs the same change in this table.
        EXPECT_EQ(message, c.message) << c.line;
    }
}

TEST(ScriptParse, AScriptKeepsItsLineNumbersAndStopsAtTheFirstError) {
    std::vector<Statement> statements;
    app::script::ParseError error;
    // Five lines: a comment, an empty one, a wait ending in \r\n, one of blanks only, and a quit
    // without a final newline. The \r has to go before the duration is read, and the three lines
    // without a statement must add nothing to the vector.
    ASSERT_TRUE(app::script::ParseScript("# a comment\n\nwait 1s\r\n   \n  quit # done", statements, error));
    // An ASSERT, since the checks below index the vector and would read past its end if a
    // statement were missing.
    ASSERT_EQ(statements.size(), 2u);
    // Lines count from 1 and include those that hold no statement, so the two entries carry 3 and
    // 5, not 1 and 2.
    EXPECT_EQ(statements[0].line, 3);
    EXPECT_EQ(statements[1].line, 5);
    EXPECT_EQ(statements[1].kind, Statement::Kind::Quit);

    EXPECT_FALSE(app::script::ParseScript("wait 1s\nwait 2s\nwiat 3s\nwait x", statements, error));
    EXPECT_EQ(error.line, 3);
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix and leaves the list of statements to the table above.
    EXPECT_EQ(error.message.rfind("expected a statement", 0), 0u) << error.message;
}

}  // namespace
