#pragma once
// Loads the reference tables at start-up: sign, shop, task and units, each as its own task that is
// awaited before the next starts. The offline table (RefOffLine) is not loaded.

#include "engine/task/Task.h"
#include "game/data/BaseRefDataMgr.h"

class RefDataMgr : public BaseRefDataMgr<RefDataMgr> {
  public:
    void InitBasic() {}
    // Logs "RefDataMgr Init Start!!!", loads the four tables in order, logs "RefDataMgr Init End!!!".
    engine::Task Init();
};
