#pragma once
// Tests that read unit suffixes install their own small unit table and put the previous one back.

#include <gtest/gtest.h>

#include <string_view>

#include "engine/log/Log.h"
#include "game/data/D2TableMgr.h"
#include "game/data/RefUnits.h"

class UnitTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::log::SetStderrEnabled(false);
        m_saved.swap(RefUnits::cacheMap);
        InstallUnits("d\nUnitsID\tPart\n0\tK\n1\tM\n2\tB\n3\tT\n");
    }
    void TearDown() override {
        RefUnits::cacheMap.swap(m_saved);
        engine::log::SetStderrEnabled(true);
    }
    static void InstallUnits(std::string_view text) {
        RefUnits::cacheMap.clear();
        D2TableMgr::LoadByTable<int, RefUnits>(RefUnits::cacheMap,
                                               D2TableMgr::LoadTableByText("units", text, 2, 3));
    }

  private:
    RefCache<int, RefUnits> m_saved;
};
