/*
 * Feeds marked-up strings to ParseRichText and compares the styled runs that come back, then
 * checks ParseTagColor on its own. A run holds text, a bold flag and an optional colour, which is
 * empty where no colour tag applies. Markup that is not understood must come back as ordinary
 * text, so nothing the user typed gets lost.
 */
#include <gtest/gtest.h>

#include "engine/render/RichText.h"

using namespace engine;

namespace {

struct Case {
    const char* input;
    std::vector<TextRun> expected;
};

const Color kRed = Color::Rgb(255, 0, 0);
// The named green is half as bright as #00ff00, so the table can tell a name from a hex value.
const Color kGreen = Color::Rgb(0, 128, 0);

}  // namespace

TEST(RichText, ParsesTagsIntoStyledRuns) {
    const Case cases[] = {
        {"", {}},
        {"plain", {{"plain", false, std::nullopt}}},
        {"<b>bold</b> rest", {{"bold", true, std::nullopt}, {" rest", false, std::nullopt}}},
        {"a<color=red>b</color>c", {{"a", false, {}}, {"b", false, kRed}, {"c", false, {}}}},
        {"<color=#00ff00>x</color>", {{"x", false, Color::Rgb(0, 255, 0)}}},
        {"<color=#11223344>x", {{"x", false, Color::Rgb(0x11, 0x22, 0x33, 0x44)}}},
        {"<COLOR=Green>x</color>", {{"x", false, kGreen}}},
        {"<color=\"red\">x</color>", {{"x", false, kRed}}},
        // Nesting: inner colour wins, closing restores the outer one; bold spans colours.
        {"<color=red>a<color=green>b</color>c</color>",
         {{"a", false, kRed}, {"b", false, kGreen}, {"c", false, kRed}}},
        {"<b><color=red>$5</color> won</b>", {{"$5", true, kRed}, {" won", true, {}}}},
        // Runs with equal style merge even across tags.
        {"<color=red>a</color><color=red>b</color>", {{"ab", false, kRed}}},
        // Unknown tags and colours, stray closers and an unclosed "<" stay as text.
        {"1 < 2", {{"1 < 2", false, {}}}},
        {"<i>x</i>", {{"<i>x</i>", false, {}}}},
        {"<color=purple>x</color>", {{"<color=purple>x</color>", false, {}}}},
        {"<color=#12345>x", {{"<color=#12345>x", false, {}}}},
        {"</b>x</color>", {{"</b>x</color>", false, {}}}},
        {"a<b", {{"a<b", false, {}}}},
        {"<b>unclosed", {{"unclosed", true, {}}}},
    };
    for (const Case& c : cases) {
        // EXPECT lets the remaining rows run after a mismatch, and the input is printed to show
        // which row it was.
        EXPECT_EQ(ParseRichText(c.input), c.expected) << c.input;
    }
}

TEST(RichText, KnowsEveryNamedColour) {
    for (const char* name :
         {"red", "green", "blue", "yellow", "white", "black", "orange", "cyan", "magenta", "grey", "gray"}) {
        EXPECT_TRUE(ParseTagColor(name).has_value()) << name;
    }
    EXPECT_EQ(ParseTagColor("grey"), ParseTagColor("gray"));
    // An empty name or a digit outside 0-9 and a-f gives no colour at all, not black or some
    // default.
    EXPECT_FALSE(ParseTagColor("").has_value());
    EXPECT_FALSE(ParseTagColor("#gg0000").has_value());
}
