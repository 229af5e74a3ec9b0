/*
 * Forwards the static calls to the single Send instance and holds the template instantiation that
 * the header declares extern.
 */
#include "game/core/Send.h"

template class BaseSend<SendType, Send>;

void Send::RegisterMsg(SendType type, BroadcastCallBack callback) {
    Instance().BaseRegisterMsg(type, callback);
}

void Send::UnregisterMsg(SendType type, BroadcastCallBack callback) {
    Instance().BaseUnregisterMsg(type, callback);
}

void Send::SendMsg(SendType type, const Payload& objs) {
    Instance().BaseSendMsg(type, objs);
}
