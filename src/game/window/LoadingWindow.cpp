/*
 * Keeps the latest loading progress: InitMsg registers a handler for LoadingProgress, the handler
 * stores the value, and ClearMsg unregisters the same method and object.
 */
#include "game/window/LoadingWindow.h"

#include "game/core/Send.h"

void LoadingWindow::InitMsg() {
    Send::RegisterMsg(SendType::LoadingProgress,
                      BroadcastCallBack::Of<&LoadingWindow::OnLoadingProgress>(this));
}

void LoadingWindow::ClearMsg() {
    Send::UnregisterMsg(SendType::LoadingProgress,
                        BroadcastCallBack::Of<&LoadingWindow::OnLoadingProgress>(this));
}

void LoadingWindow::OnLoadingProgress(const Payload& objs) {
    // A payload whose first item is not a float leaves the previous progress standing.
    if (objs.Is<float>(0)) m_progress = objs.Get<float>(0);
}
