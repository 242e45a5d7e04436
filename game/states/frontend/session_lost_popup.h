#pragma once
// The error popup of a race that ended because its session was lost (its host left or the
// connection dropped): the race leaves for the menus, and once their pages run, the menus show
// the network-lost error ("S_NETWORKLOST_LEADERBOARD_WARNING": the race's times are not
// posted) over them. While it shows, the menus' list waits, so a session that starts again
// meanwhile (after a host migration) takes the player to the lobby once the popup is answered.
// Main thread only.

#include "game/ui/state/task.h"

// The number of the error shown.
inline constexpr int32_t kSessionLostError = 2;

// The race in progress was left because its session was lost: the menus show the popup.
void RaiseSessionLostPopupInMenus();
// Whether the menus are still to show it.
bool SessionLostPopupPending();
// The menus will not show it.
void CancelSessionLostPopup();

// A step of the menus' list: shows the pending popup once FrontendState has its error menu,
// and then stops the list for this run; the next time it runs, the popup has been answered.
// Both are run report lines ("error popup <text key> shown", "... answered").
class SessionLostPopupStep : public Task {
public:
    uint32_t Execute() override;
};
