#include <unistd.h>

#include <string>

#include "StoreFixture.h"
#include "engine/storage/KeyValueStore.h"

using engine::KeyValueStore;
using engine::LogCapture;
using engine::LogLevel;

// One save, one running game: a second store on the same file is refused and leaves it untouched
// (no move aside, no fresh save, no write) until the first lets go.
TEST_F(StoreFile, ASaveHeldByOneStoreIsRefusedToASecondUntilTheFirstCloses) {
    KeyValueStore first;
    ASSERT_TRUE(first.Open(m_path));
    EXPECT_FALSE(first.InUseElsewhere());
    first.SetInt("Exp0", 7);
    first.Commit();

    LogCapture log;
    KeyValueStore second;
    EXPECT_FALSE(second.Open(m_path));
    EXPECT_TRUE(second.InUseElsewhere());
    EXPECT_TRUE(second.Path().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "in use by another running copy of the game (process " +
                                                  std::to_string(getpid()) + ")"));
    EXPECT_FALSE(second.HasKey("Exp0"));
    second.SetInt("Exp0", 1);  // memory only
    second.Close();
    EXPECT_FALSE(std::filesystem::exists(m_path + ".broken-" + kPinnedStamp));

    first.Close();
    ASSERT_TRUE(second.Open(m_path));
    EXPECT_FALSE(second.InUseElsewhere());
    EXPECT_EQ(second.GetInt("Exp0", -1), 7);
    // Let go on close, taken again on open: a restart of the game in the same process.
    second.Close();
    ASSERT_TRUE(second.Open(m_path));
    EXPECT_FALSE(first.Open(m_path));
}
