#include "engine/log/Log.h"

#include <gtest/gtest.h>

using engine::LogCapture;
using engine::LogLevel;

TEST(Log, CaptureSeesLevelsChannelsAndOrder) {
    engine::log::SetStderrEnabled(false);
    LogCapture outer;
    engine::log::Info("first");
    {
        LogCapture inner;
        engine::log::Error("save", "second");
        EXPECT_EQ(inner.Lines().size(), 1u);
        EXPECT_TRUE(inner.Contains(LogLevel::Error, "second"));
        EXPECT_FALSE(inner.Contains(LogLevel::Info, "second"));
        EXPECT_EQ(inner.Lines()[0].channel, "save");
    }
    engine::log::Warning("first again");
    EXPECT_EQ(outer.Count("first"), 2);
    EXPECT_LT(outer.IndexOf("first"), outer.IndexOf("second"));
    EXPECT_EQ(outer.IndexOf("missing"), -1);
    engine::log::SetStderrEnabled(true);
}
