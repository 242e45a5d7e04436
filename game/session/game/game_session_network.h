#pragma once
// The game application's multiplayer network: at start-up, once the game systems exist, the
// session's link over the game's network API (made by the stub content) is installed as the
// session network (session_network.h), so that the menus host on, browse and join the LAN. The
// match-making flow (match_session_flow.h) is not installed: the match-making front end closes
// after its start-up check, and the menus' online pages play over the LAN. This machine joins
// under its computer name. Main thread only.

// Installs the game application's hooks (app_hooks.h) that start, update and stop the network.
void InstallGameSessionNetwork();
