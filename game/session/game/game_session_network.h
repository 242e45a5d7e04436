#pragma once
// The game application's multiplayer network: at start-up, once the game systems exist, the
// session's link over the game's network API (made by the stub content) is installed as the
// session network (session_network.h), so that the menus host on, browse and join the LAN; while
// the playlist is an online one, online play (online_play.h) opens match-making, whose lobbies
// then carry the sessions over the same API. This machine joins under its computer name. Main
// thread only.

// Installs the game application's hooks (app_hooks.h) that start, update and stop the network.
void InstallGameSessionNetwork();
