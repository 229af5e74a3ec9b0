// Haptics: every pattern asked for is recorded (the most recent ones), with or without a device.

#include <gtest/gtest.h>

#include "engine/haptics/Haptics.h"

namespace {

TEST(HapticsTest, RecordsPatternsWithoutADevice) {
    engine::Haptics haptics;
    // Set before Init, so the HasDevice check below does not depend on the hardware of the machine
    // that runs the test.
    haptics.SetDevicesEnabled(false);
    haptics.Init();
    EXPECT_TRUE(haptics.Initialised());
    EXPECT_FALSE(haptics.HasDevice());
    haptics.Play(engine::HapticPattern::Selection);
    haptics.Play(engine::HapticPattern::Failure);
    haptics.Play(static_cast<engine::HapticPattern>(7));  // not a pattern: ignored
    // Two of the three calls are recorded, oldest first, so the ignored value leaves no gap or
    // placeholder.
    EXPECT_EQ(haptics.Played(), (std::deque<engine::HapticPattern>{engine::HapticPattern::Selection,
                                                                   engine::HapticPattern::Failure}));
    haptics.Release();
    EXPECT_FALSE(haptics.Initialised());
}

TEST(HapticsTest, WithDevicesEnabledButNoneConnectedNothingIsOpened) {
    engine::Haptics haptics;
    haptics.Init();
    haptics.Play(engine::HapticPattern::HeavyImpact);
    EXPECT_FALSE(haptics.HasDevice());
    // The pattern is recorded although nothing could play it.
    EXPECT_EQ(haptics.Played().size(), 1u);
    haptics.Release();
}

TEST(HapticsTest, TheRecordKeepsTheMostRecentPatterns) {
    engine::Haptics haptics;
    // Fills the record exactly to its limit, without Init, so the Warning after the loop is one
    // too many. The size must stay at the limit with the new pattern at the back, which means an
    // older one was dropped.
    for (std::size_t i = 0; i < engine::Haptics::kMaxRecorded; ++i)
        haptics.Play(engine::HapticPattern::Success);
    haptics.Play(engine::HapticPattern::Warning);
    EXPECT_EQ(haptics.Played().size(), engine::Haptics::kMaxRecorded);
    EXPECT_EQ(haptics.Played().back(), engine::HapticPattern::Warning);
}

}  // namespace
