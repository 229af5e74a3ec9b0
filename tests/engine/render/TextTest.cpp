/*
 * Checks how the Renderer finds fonts, turns text into textures, lays it out and draws it. GetFont
 * and Measure supply real widths, from which the tests derive their box sizes, so no glyph width
 * is written down here. Layout returns pieces with a line number, position and width, which are
 * checked directly or used to find the pixels to sample. Caching is observed from outside through
 * the TextRasterisations counter, read before and after a draw.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/Renderer.h"

using namespace engine;
using render_test::HeadlessFixture;
using render_test::Png;

TEST_F(HeadlessFixture, FontsOfBothFacesOpenFromTheAssets) {
    Font* regular = renderer.GetFont(20, false);
    Font* bold = renderer.GetFont(20, true);
    ASSERT_NE(regular, nullptr);
    ASSERT_NE(bold, nullptr);
    EXPECT_NE(regular, bold);
    // The same size and face must give the same pointer again, not a second copy of the font.
    EXPECT_EQ(renderer.GetFont(20, false), regular);
    // A bold face that had fallen back to the regular one would measure the same.
    EXPECT_GT(bold->Measure("Cellblock").x, regular->Measure("Cellblock").x);
}

TEST_F(HeadlessFixture, UnchangedTextIsRasterisedOnceWhateverItsColour) {
    TextStyle style;
    style.size = 18;
    renderer.BeginFrame();
    // The counter may already have moved, so the test compares differences and not absolute
    // values.
    const long before = renderer.TextRasterisations();
    renderer.DrawText("Gold 1.5K", {0, 0, 200, 40}, style);
    const long afterFirst = renderer.TextRasterisations();
    EXPECT_EQ(afterFirst, before + 1);
    // Colour and alpha are applied when the finished texture is drawn, so changing them must not
    // cost a new rasterisation.
    style.color = Color::Rgb(255, 0, 0, 128);
    renderer.DrawText("Gold 1.5K", {0, 50, 200, 40}, style);  // another colour, place and frame
    renderer.EndFrame();
    renderer.BeginFrame();
    renderer.DrawText("Gold 1.5K", {10, 100, 200, 40}, style);
    EXPECT_EQ(renderer.TextRasterisations(), afterFirst);
    renderer.DrawText("Gold 1.6K", {0, 0, 200, 40}, style);  // changed text
    EXPECT_EQ(renderer.TextRasterisations(), afterFirst + 1);
    style.size = 19;  // changed size
    renderer.DrawText("Gold 1.6K", {0, 0, 200, 40}, style);
    EXPECT_EQ(renderer.TextRasterisations(), afterFirst + 2);
    renderer.EndFrame();
}

TEST_F(HeadlessFixture, RichTextDrawsEachRunInItsColourAndCachesRuns) {
    TextStyle style;
    style.size = 40;
    style.color = Color::Rgb(255, 255, 255);
    renderer.BeginFrame();
    renderer.FillRect({0, 0, 200, 300}, Color::Rgb(0, 0, 0));
    const long before = renderer.TextRasterisations();
    renderer.DrawText(
        "<color=red>\xE2\x96\x88\xE2\x96\x88</color><color=#00ff00>\xE2\x96\x88\xE2\x96\x88</color>",
        {0, 0, 200, 60}, style);  // full blocks: solid ink
    // Both runs hold the same text: one white texture serves both colours.
    EXPECT_EQ(renderer.TextRasterisations(), before + 1);
    renderer.EndFrame();
    Png png(Shot());
    // The text box starts at (0, 0), so positions in the layout can be used as pixel positions in
    // the picture. A width of 0 lays the text out without wrapping.
    const TextLayout& layout = renderer.Layout(
        "<color=red>\xE2\x96\x88\xE2\x96\x88</color><color=#00ff00>\xE2\x96\x88\xE2\x96\x88</color>", style,
        0);
    ASSERT_EQ(layout.pieces.size(), 2u);
    // Halfway down the line, where a full block is solid ink.
    const int y = static_cast<int>(layout.lineHeight / 2);
    const auto red = png.At(static_cast<int>(layout.pieces[0].width / 2), y);
    const auto green = png.At(static_cast<int>(layout.pieces[1].x + layout.pieces[1].width / 2), y);
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.g, 40);
    EXPECT_GT(green.g, 200);
    EXPECT_LT(green.r, 40);
}

TEST_F(HeadlessFixture, RichTextWrapsOnlyAtSpacesAndKeepsAWordAcrossColourTagsWhole) {
    TextStyle style;
    style.size = 20;
    style.richText = true;
    Font* font = renderer.GetFont(20, false);
    ASSERT_NE(font, nullptr);
    // Room for the head and the address's first part, not for the whole address.
    const std::string head = "Please write to ";
    // Leaves room on the first line for everything up to the word's first part, plus 2 pixels. A
    // layout that treated a colour tag as a place to break would leave "help there and move only
    // the rest.
    const float width = font->Measure(head + "\"help").x + 2;
    ASSERT_LT(width, font->Measure(head + "\"help@mail.example\"").x);
    // The tag boundary falls after the first part, before the second, or just behind the opening
    // quote with a change to bold further on.
    for (const char* text : {"Please write to <color=red>\"help</color>@mail.example\" soon",
                             "Please write to \"help<color=red>@mail.example\"</color> soon",
                             "Please write to <color=red>\"</color>help@mail<b>.example</b>\" soon"}) {
        const TextLayout& layout = renderer.Layout(text, style, width);
        // -1 means that no part of the address has been met yet. Lines count from 0, so the 1
        // expected below is the second line.
        int addressLine = -1;
        for (const TextPiece& piece : layout.pieces) {
            // Pieces without a part of the address, such as a lone quote mark, are passed over.
            if (piece.text.find("help") == std::string::npos &&
                piece.text.find("mail") == std::string::npos &&
                piece.text.find("example") == std::string::npos)
                continue;
            if (addressLine < 0) addressLine = piece.line;
            EXPECT_EQ(piece.line, addressLine)
                << text << ": the address is broken at \"" << piece.text << "\"";
        }
        EXPECT_EQ(addressLine, 1) << text << ": the whole address goes to the next line";
        for (const TextPiece& piece : layout.pieces) {
            // Only the first piece of the second line is looked at, since the break must swallow
            // the space there. A later piece on the same line may well begin with one, as " soon"
            // does after a closing tag.
            if (piece.line != 1) continue;
            EXPECT_NE(piece.text.front(), ' ') << text;
            break;
        }
    }
}

TEST_F(HeadlessFixture, LayoutWrapsAtSpacesBreaksAtNewlinesAndAligns) {
    TextStyle style;
    style.size = 16;
    const std::string text = "the quick brown fox jumps over the lazy dog";
    const Vec2 oneLine = renderer.MeasureText(text, style);
    // A line holds at most 1 / 2.5 = 0.4 of the text, so two lines cover 0.8 of it and at least
    // three are needed.
    const TextLayout& wrapped = renderer.Layout(text, style, oneLine.x / 2.5f);
    ASSERT_GE(wrapped.lineWidths.size(), 3u);
    for (float width : wrapped.lineWidths) EXPECT_LE(width, oneLine.x / 2.5f + 0.5f);
    EXPECT_FLOAT_EQ(wrapped.height, wrapped.lineHeight * static_cast<float>(wrapped.lineWidths.size()));
    for (const TextPiece& piece : wrapped.pieces) {
        EXPECT_NE(piece.text.front(), ' ') << "a wrapped line starts with a space";
        EXPECT_NE(piece.text.back(), ' ') << "a wrapped line ends with a space";
    }
    // One long word never breaks inside itself, even when wider than the box.
    EXPECT_EQ(renderer.Layout("incomprehensibilities", style, 10).lineWidths.size(), 1u);
    // Newlines break without wrapping; an empty line keeps its height.
    const TextLayout& lines = renderer.Layout("a\n\nb", style, 0);
    EXPECT_EQ(lines.lineWidths.size(), 3u);
    EXPECT_EQ(lines.lineWidths[1], 0);

    // Right and centre alignment put the ink at the box's right edge / middle.
    auto inkColumns = [&](TextAlign align) {
        // The frame is painted black anew for each alignment, so the columns found belong to that
        // one block alone.
        renderer.BeginFrame();
        renderer.FillRect({0, 0, 200, 300}, Color::Rgb(0, 0, 0));
        // The style is captured by reference: the alignment and the size of 30 stay set after the
        // call.
        style.align = align;
        style.size = 30;
        renderer.DrawText("\xE2\x96\x88", {0, 0, 200, 300}, style);
        renderer.EndFrame();
        Png png(Shot());
        int first = -1, last = -1;
        // LowerRight also moves the text to the bottom, so it is sampled half a text size above
        // the edge, at row 285. The other two alignments are centred vertically on row 150.
        const int y = align == TextAlign::LowerRight ? 300 - 15 : 150;
        for (int x = 0; x < 200; ++x) {
            if (png.At(x, y).r > 128) {
                if (first < 0) first = x;
                last = x;
            }
        }
        return std::make_pair(first, last);
    };
    const auto [leftFirst, leftLast] = inkColumns(TextAlign::MiddleLeft);
    const auto [centreFirst, centreLast] = inkColumns(TextAlign::MiddleCenter);
    const auto [rightFirst, rightLast] = inkColumns(TextAlign::LowerRight);
    // With no ink found the value would be -1, which would pass the check below 10 that follows.
    ASSERT_GE(leftFirst, 0);
    EXPECT_LT(leftFirst, 10);
    EXPECT_NEAR((centreFirst + centreLast) / 2.0, 100, 4);
    EXPECT_GT(rightLast, 190);
    EXPECT_GE(rightFirst, 0);
}
