/*
 * Checks what the log hands to its two kinds of reader: captures, which see lines while they are
 * alive, and the history, which keeps the last few. Lines written through the log functions reach
 * both, while a separate LogHistory can be filled by hand. The stderr switch and the recent
 * history are shared by the process, so tests turn stderr back on and compare totals with an
 * earlier reading.
 */
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/log/LogHistory.h"

using engine::LogCapture;
using engine::LogLevel;

TEST(Log, CaptureSeesLevelsChannelsAndOrder) {
    engine::log::SetStderrEnabled(false);
    LogCapture outer;
    engine::log::Info("first");
    {
        LogCapture inner;
        engine::log::Error("save", "second");
        // The inner capture starts empty: "first" was written before it existed.
        EXPECT_EQ(inner.Lines().size(), 1u);
        EXPECT_TRUE(inner.Contains(LogLevel::Error, "second"));
        EXPECT_FALSE(inner.Contains(LogLevel::Info, "second"));
        EXPECT_EQ(inner.Lines()[0].channel, "save");
    }
    engine::log::Warning("first again");
    // Matching is by substring, so "first" and "first again" both count.
    EXPECT_EQ(outer.Count("first"), 2);
    // A missing text gives -1, so this also proves that the outer capture received "second" while
    // the inner one was open.
    EXPECT_LT(outer.IndexOf("first"), outer.IndexOf("second"));
    EXPECT_EQ(outer.IndexOf("missing"), -1);
    engine::log::SetStderrEnabled(true);
}

TEST(Log, HistoryKeepsTheLastLinesOldestFirst) {
    engine::LogHistory history(3);
    for (int i = 1; i <= 5; ++i)
        history.Add(i == 4 ? LogLevel::Error : LogLevel::Info, "ch" + std::to_string(i % 2),
                    "line " + std::to_string(i));
    ASSERT_EQ(history.Size(), 3);
    EXPECT_EQ(history.Total(), 5u);
    EXPECT_EQ(history.At(0).text, "line 3");
    EXPECT_EQ(history.At(1).text, "line 4");
    EXPECT_EQ(history.At(1).level, LogLevel::Error);
    EXPECT_EQ(history.At(1).channel, "ch0");
    EXPECT_EQ(history.At(2).text, "line 5");
    // Every written line enters the process's history.
    engine::log::SetStderrEnabled(false);
    const std::uint64_t before = engine::log::Recent().Total();
    engine::log::Warning("save", "kept for the console");
    engine::log::SetStderrEnabled(true);
    const engine::LogHistory& recent = engine::log::Recent();
    EXPECT_EQ(recent.Total(), before + 1);
    EXPECT_EQ(recent.At(recent.Size() - 1).text, "kept for the console");
    EXPECT_EQ(recent.At(recent.Size() - 1).channel, "save");
}
