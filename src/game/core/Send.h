#pragma once
// The game's event bus: managers, scene objects and windows announce changes here and whoever is
// interested registers a handler for the SendType. Managers register once in Init; windows while
// they are open, unregistering when they close (the bus does not notice destroyed receivers).
// Ordering and re-entrancy rules are BaseSend's.
//
//   Send::RegisterMsg(SendType::MapChange, BroadcastCallBack::Of<&ThiefMgr::OnMapChange>(this));
//   Send::SendMsg(SendType::MapChange, Payload{cityId});
//   Send::SendMsg(SendType::GoldChange);

#include "game/core/BaseSend.h"
#include "game/core/SendType.h"

class Send : public BaseSend<SendType, Send> {
  public:
    static void RegisterMsg(SendType type, BroadcastCallBack callback);
    static void UnregisterMsg(SendType type, BroadcastCallBack callback);
    static void SendMsg(SendType type, const Payload& objs = {});

  private:
    friend class Singleton<Send>;
    Send() = default;
};

extern template class BaseSend<SendType, Send>;
