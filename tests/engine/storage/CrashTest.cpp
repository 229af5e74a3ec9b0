// A process killed with SIGKILL keeps every frame it committed, each frame whole.

#include <csignal>
#include <string>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "StoreFixture.h"
#include "engine/storage/KeyValueStore.h"

using engine::KeyValueStore;
using engine::LogCapture;
using engine::LogLevel;

namespace {

constexpr int kKeysPerFrame = 20;

// The values frame f leaves behind, so a reader can tell which frame it sees and that it is whole.
void WriteFrame(KeyValueStore& store, int frame) {
    store.SetInt("frame", frame);
    for (int k = 0; k < kKeysPerFrame; ++k) store.SetInt("key" + std::to_string(k), frame * 100 + k);
    store.SetFloat("half", static_cast<float>(frame) * 0.5f);
    store.SetString("text", "frame " + std::to_string(frame));
}

[[noreturn]] void RunWriter(const std::string& path, int reportFd) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    KeyValueStore store;
    if (!store.Open(path)) _exit(2);
    for (int frame = 1; frame < 10'000'000; ++frame) {
        WriteFrame(store, frame);
        store.Commit();
        if (write(reportFd, &frame, sizeof frame) != sizeof frame) _exit(3);
        // Half of the next frame is in memory only when the kill may come.
        store.SetInt("frame", -frame);
        store.SetInt("key0", -frame);
    }
    _exit(0);
}

}  // namespace

TEST_F(StoreFile, EveryFrameCommittedBeforeAKillSurvivesWhole) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        RunWriter(m_path, fds[1]);
    }
    close(fds[1]);

    int acknowledged = 0;
    int frame = 0;
    while (acknowledged < 300 && read(fds[0], &frame, sizeof frame) == sizeof frame) acknowledged = frame;
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    while (read(fds[0], &frame, sizeof frame) == sizeof frame) acknowledged = frame;
    close(fds[0]);
    ASSERT_GE(acknowledged, 300);

    LogCapture log;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(m_path));
    EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
    // The commit of the next frame may have finished before its report was written.
    const int survived = store.GetInt("frame", 0);
    EXPECT_GE(survived, acknowledged);
    EXPECT_LE(survived, acknowledged + 1);
    for (int k = 0; k < kKeysPerFrame; ++k) {
        EXPECT_EQ(store.GetInt("key" + std::to_string(k), 0), survived * 100 + k) << "key" << k;
    }
    EXPECT_EQ(store.GetFloat("half", 0), static_cast<float>(survived) * 0.5f);
    EXPECT_EQ(store.GetString("text", ""), "frame " + std::to_string(survived));
}
