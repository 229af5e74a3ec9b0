/*
 * Gives each store test its own save path while changing the clock and log state that tests share,
 * which TearDown puts back; the byte helpers read and replace whole files, bypassing the store.
 */
#pragma once
// A save file in a temporary folder, a quiet log and a pinned wall clock, for the store's tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "TestSupport.h"
#include "engine/log/Log.h"
#include "engine/time/Clock.h"

inline std::string ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& file, const std::string& bytes) {
    // The temporary stream closes when this statement ends, so the bytes are flushed before a
    // caller opens the file.
    std::ofstream(file, std::ios::binary) << bytes;
}

class StoreFile : public testing::Test {
  protected:
    // 2024-03-05 06:07:08 UTC
    static constexpr double kPinnedWallMs = 1709618828000.0;
    // The same instant as kPinnedWallMs, so change both together.
    static constexpr const char* kPinnedStamp = "20240305-060708";

    void SetUp() override {
        engine::log::SetStderrEnabled(false);
        engine::GameClock().SetWallMilliseconds(kPinnedWallMs);
        engine::GameClock().SetWallClockAdvances(false);
    }
    void TearDown() override {
        engine::GameClock().Reset();
        engine::log::SetStderrEnabled(true);
    }

    testing_support::TempDir m_dir;
    // Must stay declared after m_dir, which its initializer uses.
    const std::string m_path = m_dir.File("save.db");
};
