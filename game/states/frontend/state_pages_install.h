#pragma once
// The game's page builders for StartState, FrontendState and LobbyState (state_pages.h), the
// start-up screens' drawing, controller step and save data (LogoServices) and the error popup's
// host: the start page, the menus, the lobby and the error popup of this folder.
// The game installs them at start, before the first state enters. Main thread only.

void InstallStatePages();
