#pragma once
// Online play through match-making: while the playlist is an online one, the match-making
// service is opened for the current profile and the match-making flow (match_session_flow.h)
// takes the menus' hosting, searching and joining to its lobbies. With the local setting
// OnlinePlayOverLan, or where the service cannot open (no Steam user logged on), the menus play
// over the LAN instead. Once the playlist is no longer an online one and no session is left, the
// lobby still held is left and the service closes again. Main thread only.

// Once per frame, before the session network's update.
void FollowOnlinePlay();
// Closes the service and drops the flow (the game's shut-down).
void StopOnlinePlay();
