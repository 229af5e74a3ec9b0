#pragma once
// The four redemption windows turn the reward balance into gift cards: the list PPExchange opens
// PPRedeem for a task, which opens PPExchangeStatus (its history) and PPConfirm (the e-mail
// account, a verification code, the terms and the request). Opening one does not close the
// window it came from. They read and ask the reward service through RedeemService.

#include <string_view>

#include "game/window/WindowMgr.h"

class PPExchange;
class PPRedeem;
class PPConfirm;
class PPExchangeStatus;

// Registers the four windows for their templates "ui/Win_<Name>" (call with the other UI
// registrations, before the first of them opens).
void RegisterRedeemWindows();
