/*
 * Builds the shop's items from the RefShop table and the save, and unlocks them by gold, by task
 * or for free. Requests arrive as TryUnLockItem messages and finished tasks as TaskComplete; every
 * path ends in ShopItemInfo::Unlock, which saves and announces the result. Which item is in use is
 * not stored in the items but worked out by UseItemId on each call.
 */
#include "game/launch/ShopMgr.h"

#include "engine/log/Log.h"
#include "game/core/LocalSave.h"
#include "game/core/SaveKeys.h"
#include "game/core/Send.h"
#include "game/data/BigNumber.h"
#include "game/economy/CurrencyMgr.h"
#include "game/launch/TaskMgr.h"

ShopItemInfo::ShopItemInfo(const RefShop& ref)
    : m_id(ref.ItemId),
      m_unlockType(ref.UnLockType),
      m_param(ref.Param),
      m_desc(ref.Desc),
      m_unlocked(LocalSave::GetBool(UnlockKey(ref.ItemId), false)),
      m_new(LocalSave::GetBool(NewKey(ref.ItemId), true)) {}

void ShopItemInfo::MarkSeen() {
    if (!m_new) return;
    m_new = false;
    LocalSave::SetBool(NewKey(m_id), false);
}

ShopItemState ShopItemInfo::State() const {
    if (!m_unlocked) return ShopItemState::Locked;
    return ShopMgr::Instance().UseItemId() == m_id ? ShopItemState::InUse : ShopItemState::Unlocked;
}

void ShopItemInfo::TryUnlock() const {
    Send::SendMsg(SendType::TryUnLockItem, Payload{m_id});
}

bool ShopItemInfo::Unlock() {
    // Makes a repeated unlock harmless: nothing is saved or sent twice, and false tells the caller
    // nothing changed.
    if (m_unlocked) return false;
    m_unlocked = true;
    LocalSave::SetBool(UnlockKey(m_id), true);
    engine::log::Info("ShopMgr item " + std::to_string(m_id) + " unlocked");
    // State() can already be InUse here: with no valid saved choice, the first unlocked item
    // counts as the one in use.
    Send::SendMsg(SendType::UnLockItemSuccess, Payload{m_id, State()});
    return true;
}

void ShopMgr::Init() {
    // Ends the life of all items, so a pointer from GetItem must not be kept across Init.
    m_items.clear();
    for (const auto& [id, ref] : RefShop::cacheMap) m_items.emplace_back(*ref);
    Send::RegisterMsg(SendType::TryUnLockItem, BroadcastCallBack::Of<&ShopMgr::OnTryUnLockItem>(this));
    Send::RegisterMsg(SendType::TaskComplete, BroadcastCallBack::Of<&ShopMgr::OnTaskComplete>(this));
    for (ShopItemInfo& item : m_items) {
        if (item.GetUnLockType() == UnLockType::None) item.Unlock();
        // A task completed before this item joined the table still gives it.
        if (item.GetUnLockType() == UnLockType::Task &&
            LocalSave::GetBool(TaskInfo::CompleteKey(item.Param()), false))
            item.Unlock();
    }
    engine::log::Info("ShopMgr items " + std::to_string(m_items.size()) + ", in use " +
                      std::to_string(UseItemId()));
}

void ShopMgr::Clear() {
    Send::UnregisterMsg(SendType::TryUnLockItem, BroadcastCallBack::Of<&ShopMgr::OnTryUnLockItem>(this));
    Send::UnregisterMsg(SendType::TaskComplete, BroadcastCallBack::Of<&ShopMgr::OnTaskComplete>(this));
}

ShopItemInfo* ShopMgr::GetItem(int itemId) {
    for (ShopItemInfo& item : m_items) {
        if (item.Id() == itemId) return &item;
    }
    return nullptr;
}

// Returns the saved choice if that item is unlocked, else the first unlocked item in list order,
// else 0. With 3 saved but locked and 5 and 8 unlocked, the result is 5. The save is not changed,
// so 3 counts again once it is unlocked.
int ShopMgr::UseItemId() const {
    const int saved = LocalSave::GetInt(SaveKey::UseItemID, 0);
    int firstUnlocked = 0;
    for (const ShopItemInfo& item : m_items) {
        if (!item.IsUnlocked()) continue;
        if (item.Id() == saved) return saved;
        // Only remembered, not returned at once, because the saved item may come later in the
        // list.
        if (firstUnlocked == 0) firstUnlocked = item.Id();
    }
    return firstUnlocked;
}

bool ShopMgr::UseItem(int itemId) {
    const ShopItemInfo* item = GetItem(itemId);
    if (item == nullptr || !item->IsUnlocked()) {
        engine::log::Warning("ShopMgr UseItem: item " + std::to_string(itemId) + " is not unlocked");
        return false;
    }
    LocalSave::SetInt(SaveKey::UseItemID, itemId);
    Send::SendMsg(SendType::UseItemChange, Payload{itemId});
    return true;
}

bool ShopMgr::GiveItem(int itemId) {
    ShopItemInfo* item = GetItem(itemId);
    if (item == nullptr) {
        engine::log::Warning("ShopMgr GiveItem: no item " + std::to_string(itemId));
        return false;
    }
    // Also false when the item was already unlocked.
    return item->Unlock();
}

void ShopMgr::OnTryUnLockItem(const Payload& objs) {
    const int itemId = objs.Get<int>(0);
    ShopItemInfo* item = GetItem(itemId);
    if (item == nullptr) {
        engine::log::Warning("ShopMgr TryUnLockItem: no item " + std::to_string(itemId));
        return;
    }
    // Comes before the gold case, so an item already owned is never charged for.
    if (item->IsUnlocked()) return;
    switch (item->GetUnLockType()) {
        case UnLockType::None:
            item->Unlock();
            break;
        case UnLockType::Gold: {
            CurrencyMgr& currency = CurrencyMgr::Instance();
            const BigNumber price(static_cast<double>(item->Param()));
            // The gold comes from the current map's purse, and the item unlocks only when the
            // deduction succeeded.
            if (currency.MinusGold(price, currency.mapId())) {
                item->Unlock();
            } else {
                engine::log::Info("ShopMgr item " + std::to_string(itemId) + ": not enough gold");
            }
            break;
        }
        case UnLockType::Task: {
            // For a task item Param is the task's id, while for a gold item it is the price.
            const TaskInfo* task = TaskMgr::Instance().GetTask(item->Param());
            if (task != nullptr && task->IsComplete()) item->Unlock();
            break;
        }
    }
}

void ShopMgr::OnTaskComplete(const Payload& objs) {
    const int taskId = objs.Get<int>(0);
    // Doesn't stop at the first match, since several items may name the same task.
    for (ShopItemInfo& item : m_items) {
        if (item.GetUnLockType() == UnLockType::Task && item.Param() == taskId) item.Unlock();
    }
}
