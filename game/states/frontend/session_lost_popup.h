#pragma once
// The error popup of a race or a lobby that ended before its player could answer it, which the
// menus show once their pages run: the network-lost error ("S_NETWORKLOST_LEADERBOARD_WARNING":
// the race's times are not posted) of a race whose session was lost (its host left or the
// connection dropped) or of a lobby whose session or lobby was lost, or the failed-load error of
// an online race whose level did not load (it left its session at once, so that no other machine
// waits for the answer). It waits in the game's queue
// of errors (pending_errors.h) with any other error kept for the menus, and they show one after
// the other, the most important first. While one shows, the menus' list waits, so a session that
// starts again meanwhile (after a host migration) takes the player to the lobby once every popup
// is answered. Main thread only.

#include "game/ui/state/task.h"

#include <cstdint>
#include <string>

// The number of the network-lost error.
inline constexpr int32_t kSessionLostError = 2;

// The race in progress was left because its session was lost: the menus show the popup, and
// the end of a lobby that match-making keeps after the loss is not told again.
void RaiseSessionLostPopupInMenus();
// The lobby was left because its session or the lobby itself was lost, for the reason in words:
// "lobby left: <why>" in the run report and, as for a race, the network-lost popup in the menus.
void TellLobbyLost(const std::string& why);
// The race in progress was left: the menus show error `error` (ErrorPopupManager's number).
void RaiseErrorPopupInMenus(int32_t error);

// A step of the menus' list, before their session step: once FrontendState has its error menu,
// shows the next error the queue keeps and then stops the list for this run; the list runs again
// once that popup has been answered.
class MenusPopupStep : public Task {
public:
    uint32_t Execute() override;
};
