#pragma once
// Owner of the eight officer skins and of the skin box. The box opens once its wait is over; the
// wait is 7200 s after every box, shortened by 3600 s per watched advertisement and by the time
// the game was closed, and counts down on this component's frame tick in scaled game time, saved
// in whole seconds rounded up ("CATCH_TIME", so the save changes once a second). Each box hands out one copy
// of a skin; which skins a box can give widens with the number handed out so far. New officers draw a skin
// from the obtained ones.
//
// Handler order matters: Init runs before OfflineMgr.Init, so on CheckOffline this manager reads
// OfflineMgr.LastSaveTime before the offline check acts on it.

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "game/core/Payload.h"
#include "game/core/SingletonMonoBehavior.h"
#include "game/economy/Skin.h"

class SkinMgr : public SingletonMonoBehavior<SkinMgr> {
  public:
    static constexpr std::string_view kTypeName = "SkinMgr";

    static constexpr float COLD_TIME = 7200.0f;      // seconds of waiting after a box
    static constexpr float AD_MINUS_TIME = 3600.0f;  // seconds removed per advertisement
    static constexpr int skinCount = 8;
    static constexpr std::string_view OPEN_TIME = "CATCH_TIME";
    static constexpr std::string_view OPEN_TIMES = "OPEN_TIMES";
    static constexpr std::string_view SKIN_ACCU_COUNT = "SKIN_ACCU_COUNT";

    // Loads the box wait and the boxes handed out, announces the wait, builds the skins and
    // subscribes to CheckOffline and ReduceWaitTime. Once per run (start-up); again only after Clear.
    void Init();
    // The skins 0..7 in id order; those obtained before are the unlocked list, in id order.
    void InitList();
    // Unsubscribes both handlers; the frame tick goes on.
    void Clear();

    float OpenBoxTime() const { return openBoxTime; }
    // Below 0 becomes 0; announces OpenBoxTimeChange [float] and saves.
    void SetOpenBoxTime(float value);
    int OpenTimes() const { return openTimes; }
    void SetOpenTimes(int value);
    // Boxes opened with a result; loaded on first use (the redemption conditions read it).
    int SkinAccuCount();
    // A negative value is ignored; otherwise saves and sends UpdateExchangeView.
    void SetSkinAccuCount(int value);

    int GetRoleInfoCount() const { return skinCount; }
    // The skin with that id, or null.
    Skin* GetRoleInfo(int id);
    void AddUnlockRole(Skin* info);
    // Obtained skins × 0.125: the chance that a new officer wears one.
    float GetNewRolePercent() const;
    // For a new or reused officer: with GetNewRolePercent's chance a uniformly chosen obtained
    // skin, else null (the plain uniform). Null whenever nothing is obtained.
    Skin* GetRandomRoleInfo();

    // Null with the log "not arrive open time" while waiting; else restarts the wait and hands out
    // one copy.
    Skin* OpenBox();
    // Draws among the first 5 skins below 10 boxes handed out, 6 below 50, 7 below 80, else all 8.
    Skin* GetRole();
    // One copy of skin `index` (0 with an error log when out of range); counts it in OpenTimes.
    Skin* GetRole(int index);

    // CheckOffline: counts the time the game was closed towards the box.
    void OnBackGame(const Payload& objs);
    // The wait shrinks by the whole seconds between the current city's last save (OfflineMgr) and
    // this run's start. Counted once per run: later checks (after a city switch) measure time the
    // box already ticked through, and a clock set backwards counts nothing.
    void RefreshTime();
    // ReduceWaitTime: one advertisement's worth off the wait.
    void OnReduceWaitTime(const Payload& objs);

    const std::map<int, Skin>& SkinList() const { return skinList; }
    const std::vector<Skin*>& UnlockedSkinList() const { return unlockedSkinList; }

  protected:
    void Update() override;
    // A destroyed manager leaves the bus, so no event reaches a dead receiver.
    void OnDestroyed() override { Clear(); }

  private:
    std::map<int, Skin> skinList;
    // Obtained skins in the order obtained (at load: id order); point into skinList.
    std::vector<Skin*> unlockedSkinList;
    // Seconds until the box opens; never below 0.
    float openBoxTime = COLD_TIME;
    int openTimes = 0;
    int skinAccuCount = -1;  // -1: not loaded yet
    bool m_inited = false;   // the tick writes the wait only once it was loaded
    bool m_offlineCounted = false;
    std::int64_t m_runStartMs = 0;  // wall clock at Init, milliseconds
};
