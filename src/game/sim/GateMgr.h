#pragma once
// The prison gates of every city. The entrance wings "Prison/Gate/left" and "right" open at the
// first admission and close when the start queue empties; the exit wings of the three layouts
// ("Prison/Prison_{n}/Gate/left" and "right") open at the first finished work and close when the
// leave queue empties. Opening is remembered per city, so "Open" is triggered only once while a
// gate is open; closing always triggers "Close". Lists are indexed by city id.

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "game/core/Payload.h"
#include "game/core/Singleton.h"

namespace engine {
class Animator;
}

class GateMgr : public Singleton<GateMgr> {
  public:
    static constexpr int PRISON_NUM = 3;

    std::vector<engine::Animator*> leftEnterList, rightEnterList;
    std::vector<std::vector<engine::Animator*>> leftExportList, rightExportList;
    std::array<bool, 4> isEnterOpen{};
    std::array<bool, 4> isExportOpen{};

    void Init() {
        InitGate();
        InitMsg();
    }
    // Collects the wings of every city from SceneMgr's city nodes (missing wings are logged and
    // left null).
    void InitGate();
    void InitMsg();
    void ClearMsg();
    void Clear() {}

    void OnAddPrisoner(const Payload& objs);
    void OnOpenExportGate(const Payload& objs);
    void OnCloseEnterGate(const Payload& objs);
    void OnCloseExportGate(const Payload& objs);
    void CloseEnterGate(int mapId);
    void CloseExportGate(int mapId);
    static void SetTriggerByList(std::span<engine::Animator* const> list, std::string_view triggerName);

  private:
    friend class Singleton<GateMgr>;
    GateMgr() = default;
    bool ValidCity(int mapId) const;
    bool m_subscribed = false;
};
