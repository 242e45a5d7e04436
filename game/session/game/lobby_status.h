#pragma once
// The lobby of a multiplayer race: every player announces whether it is ready (PlayerStatus:
// 1 busy, 2 ready; a player starts busy), and the host's ACCEPT starts the race at once when
// nobody is busy, or else the lobby countdown on every machine. Each operation takes the current
// session afresh and does nothing without one. Main thread only.

#include <cstdint>

// The UI sounds ACCEPT plays.
enum class LobbySound : int32_t { Accept = 0, Decline = 1 };

inline constexpr const char* kAllPlayersReadySyncPoint = "SYNC_ALL_PLAYERS_READY";

// The first local player's status becomes 1 for the id of "BUSY", 2 for that of "READY", and is
// sent; any other id changes nothing.
void SetLocalPlayerLobbyStatus(uint32_t statusNameId);
// The first local player goes from ready to busy or from busy to ready, and it is sent.
void ToggleLocalPlayerReady();
// Whether this machine hosts and its host player is ready.
bool IsHostPlayerReady();
// Whether no player of the session is busy (true without a session).
bool NoPlayerBusy();
// ACCEPT on the lobby page with the lobby's countdown: Decline while it runs; otherwise a client,
// or a host not ready, toggles its player; a ready host starts the race when nobody is busy and
// the countdown when somebody is.
LobbySound LobbyAccept(float countdown);
