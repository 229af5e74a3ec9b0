#pragma once
// Generic loader of reference tables into a row class's cache. A load reads the resource named
// after the row class ("RefUnits" reads refdata/units), parses it with header line 2 and data from
// line 3 and converts it. `pendings` counts loads started and not yet converted; loads are
// synchronous, so a load task ends in the frame it starts.

#include <string>

#include "engine/log/Log.h"
#include "engine/task/Task.h"
#include "game/core/LocalAssetMgr.h"
#include "game/core/Singleton.h"
#include "game/data/D2TableMgr.h"

template <class T>
class BaseRefDataMgr : public Singleton<T> {
  public:
    inline static int pendings = 0;

    // Loads one table into cache, then waits (a frame at a time) until no load is pending.
    template <class TKey, class TValue>
    static engine::Task Co_LoadGeneric(RefCache<TKey, TValue>& cache) {
        ++pendings;
        LoadInto<TKey, TValue>(cache, RefResourceName(TValue::CLASS_NAME));
        while (pendings > 0) co_await engine::NextFrame{};
    }

    // The same without waiting; logs "LoadTable:<name> start ..." first.
    template <class TKey, class TValue>
    static void LoadGeneric(RefCache<TKey, TValue>& cache) {
        ++pendings;
        const std::string name = RefResourceName(TValue::CLASS_NAME);
        engine::log::Info(ref_text::Format("LoadTable:<{0}> start ...", {name}));
        LoadInto<TKey, TValue>(cache, name);
    }

  private:
    template <class TKey, class TValue>
    static void LoadInto(RefCache<TKey, TValue>& cache, const std::string& name) {
        LocalAssetMgr::Instance().Load_RefData(name, [&cache](const TextAsset* asset) {
            const RawTable parsed = D2TableMgr::LoadTable(asset, 2, 3);
            if (D2TableMgr::LoadByTable<TKey, TValue>(cache, parsed)) --pendings;
        });
    }
};
