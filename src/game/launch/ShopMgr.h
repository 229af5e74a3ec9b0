#pragma once
// The items of the template shop: one ShopItemInfo per row of the shop table. An item is unlocked
// from the start (None), bought with the current city's money (Gold, Param is the price) or given
// by completing the task Param (Task). Unlocks are saved ("UnLockItemId" + id), so is whether the
// player has seen an item ("NewItemId" + id) and the item in use ("UseItemID").

#include <string>
#include <vector>

#include "game/core/Payload.h"
#include "game/core/Singleton.h"
#include "game/data/RefShop.h"

enum class ShopItemState { Locked = 0, Unlocked = 1, InUse = 2 };

template <>
struct EnumNames<ShopItemState> {
    static constexpr std::pair<ShopItemState, std::string_view> values[] = {
        {ShopItemState::Locked, "Locked"},
        {ShopItemState::Unlocked, "Unlocked"},
        {ShopItemState::InUse, "InUse"}};
};

class ShopItemInfo {
  public:
    explicit ShopItemInfo(const RefShop& ref);

    int Id() const { return m_id; }
    UnLockType GetUnLockType() const { return m_unlockType; }
    int Param() const { return m_param; }
    const std::string& Desc() const { return m_desc; }
    bool IsUnlocked() const { return m_unlocked; }
    // Not yet seen by the player (a locked item counts as seen until it unlocks).
    bool IsNew() const { return m_unlocked && m_new; }
    void MarkSeen();
    ShopItemState State() const;

    // Asks the shop to unlock this item: sends TryUnLockItem [item id].
    void TryUnlock() const;
    // Unlocks and saves; sends UnLockItemSuccess [item id, ShopItemState]. False when unlocked already.
    bool Unlock();

    static std::string UnlockKey(int itemId) { return "UnLockItemId" + std::to_string(itemId); }
    static std::string NewKey(int itemId) { return "NewItemId" + std::to_string(itemId); }

  private:
    int m_id;
    UnLockType m_unlockType;
    int m_param;
    std::string m_desc;
    bool m_unlocked;
    bool m_new;
};

class ShopMgr : public Singleton<ShopMgr> {
  public:
    // Builds one item per shop row (in id order) and registers for TryUnLockItem and TaskComplete.
    // Items unlocked by nothing, or by a task already complete, are unlocked here.
    void Init();
    void Clear();

    const std::vector<ShopItemInfo>& Items() const { return m_items; }
    ShopItemInfo* GetItem(int itemId);
    // The item in use: the saved one when it is unlocked, else the first unlocked item, else 0.
    int UseItemId() const;
    // Puts an unlocked item in use and sends UseItemChange [item id]; false for a locked or unknown item.
    bool UseItem(int itemId);
    // Unlocks an item whatever its condition (a sign-in reward); false when unknown or unlocked.
    bool GiveItem(int itemId);

  private:
    friend class Singleton<ShopMgr>;
    ShopMgr() = default;

    // [int item id]: a gold item is bought when the current city can pay its price; a task item
    // unlocks when its task is complete.
    void OnTryUnLockItem(const Payload& objs);
    // [int task id]: unlocks the items this task gives.
    void OnTaskComplete(const Payload& objs);

    std::vector<ShopItemInfo> m_items;
};
