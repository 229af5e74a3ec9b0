// libFuzzer target: any bytes as a reference table, parsed and converted into every row class.
// Whatever the input, parsing and conversion must log and go on: no crash, no sanitizer report.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/log/Log.h"
#include "game/data/D2TableMgr.h"
#include "game/data/RefShop.h"
#include "game/data/RefSign.h"
#include "game/data/RefTask.h"
#include "game/data/RefUnits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::log::SetStderrEnabled(false);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const RawTable table = D2TableMgr::LoadTableByText("fuzz", text, 2, 3);
    for (const RawTable::Entry& entry : table.Rows()) {
        if (table.Find(entry.first) != &entry.second) __builtin_trap();
    }
    D2TableMgr::LoadByTable<int, RefUnits>(RefUnits::cacheMap, table);
    D2TableMgr::LoadByTable<int, RefShop>(RefShop::cacheMap, table);
    D2TableMgr::LoadByTable<int, RefSign>(RefSign::cacheMap, table);
    D2TableMgr::LoadByTable<int, RefTask>(RefTask::cacheMap, table);
    if (RefBase::lineValue != nullptr) __builtin_trap();
    RefUnits::cacheMap.clear();
    RefShop::cacheMap.clear();
    RefSign::cacheMap.clear();
    RefTask::cacheMap.clear();
    return 0;
}
