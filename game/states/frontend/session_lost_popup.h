#pragma once
// The error popup of a race that ended before its player could answer it, which the menus show
// once their pages run: the network-lost error ("S_NETWORKLOST_LEADERBOARD_WARNING": the race's
// times are not posted) of a race whose session was lost (its host left or the connection
// dropped), or the failed-load error of an online race whose level did not load (it left its
// session at once, so that no other machine waits for the answer). While it shows, the menus'
// list waits, so a session that starts again meanwhile (after a host migration) takes the player
// to the lobby once the popup is answered. Main thread only.

#include "game/ui/state/task.h"

// The number of the network-lost error.
inline constexpr int32_t kSessionLostError = 2;

// The race in progress was left because its session was lost: the menus show the popup.
void RaiseSessionLostPopupInMenus();
// The race in progress was left: the menus show error `error` (ErrorPopupManager's number). Of
// two raised before the menus show one, the more important (the lower number) shows.
void RaiseErrorPopupInMenus(int32_t error);
// The error the menus are still to show; ErrorPopupManager::kNoError when none.
int32_t PendingMenusPopup();
// Whether the menus are still to show the network-lost popup.
bool SessionLostPopupPending();
// The menus will show no popup.
void CancelSessionLostPopup();

// A step of the menus' list: shows the pending popup once FrontendState has its error menu,
// and then stops the list for this run; the next time it runs, the popup has been answered.
// Both are run report lines ("error popup <text key> shown", "... answered").
class SessionLostPopupStep : public Task {
public:
    uint32_t Execute() override;
};
