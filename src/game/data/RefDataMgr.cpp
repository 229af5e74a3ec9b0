/*
 * Runs the start-up loads one after another. Init starts a named task for each table through
 * StartLoad and suspends until it ends, so the end message comes after the last of them.
 */
#include "game/data/RefDataMgr.h"

#include "engine/task/TaskRunner.h"
#include "game/data/RefShop.h"
#include "game/data/RefSign.h"
#include "game/data/RefTask.h"
#include "game/data/RefUnits.h"

namespace {

// Works for row classes with int keys; the task label for RefSign is "LoadTable sign".
template <class TValue>
engine::TaskHandle StartLoad() {
    return engine::Runner().Start(RefDataMgr::Co_LoadGeneric<int, TValue>(TValue::cacheMap),
                                  "LoadTable " + RefResourceName(TValue::CLASS_NAME));
}

}  // namespace

engine::Task RefDataMgr::Init() {
    engine::log::Info("RefDataMgr Init Start!!!");
    const engine::TaskHandle sign = StartLoad<RefSign>();
    co_await sign;
    const engine::TaskHandle shop = StartLoad<RefShop>();
    co_await shop;
    const engine::TaskHandle task = StartLoad<RefTask>();
    co_await task;
    const engine::TaskHandle units = StartLoad<RefUnits>();
    co_await units;
    engine::log::Info("RefDataMgr Init End!!!");
}
