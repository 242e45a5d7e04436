#pragma once
// The menus' input: the actions of their NAVIGATION_CONTROL context, the pages the controls
// treat apart, the UI sounds by number, and the Lua events of the "Frontend" state.

#include "engine/platform/string_hash.h"

#include <cstdint>

namespace menu_action {

inline constexpr uint32_t kBack = StringHash("BACK");
inline constexpr uint32_t kAccept = StringHash("ACCEPT");
inline constexpr uint32_t kAcceptSpace = StringHash("ACCEPT_SPACE");
inline constexpr uint32_t kAcceptReturn = StringHash("ACCEPT_RETURN");
inline constexpr uint32_t kStart = StringHash("START");
inline constexpr uint32_t kRemove = StringHash("REMOVE");
inline constexpr uint32_t kTriangle = StringHash("TRIANGLE");
inline constexpr uint32_t kSquare = StringHash("SQUARE");
inline constexpr uint32_t kButtonRb = StringHash("BUTTON_RB");
inline constexpr uint32_t kButtonLb = StringHash("BUTTON_LB");

}  // namespace menu_action

namespace menu_page {

inline constexpr uint32_t kFreeplaySetup = StringHash("FREEPLAY_SETUP");
inline constexpr uint32_t kChampionshipSelect = StringHash("CHAMPIONSHIP_SELECT");
inline constexpr uint32_t kLobby = StringHash("LOBBY_PAGE");
inline constexpr uint32_t kQuickmatch = StringHash("QUICKMATCH_PAGE");
inline constexpr uint32_t kPlaylist = StringHash("PLAYLIST_PAGE");
inline constexpr uint32_t kMultiCarSelect = StringHash("MULTI_CAR_SELECT");
inline constexpr uint32_t kCarSelect = StringHash("CAR_SELECT");
inline constexpr uint32_t kTrackSelect = StringHash("TRACK_SELECT");
inline constexpr uint32_t kTrackPopup = StringHash("TRACK_POPUP_PAGE");
inline constexpr uint32_t kMultiTrackPopup = StringHash("MULTI_TRACK_POPUP_PAGE");
inline constexpr uint32_t kSearch = StringHash("SEARCH_PAGE");
inline constexpr uint32_t kDriverScore = StringHash("DRIVERSCORE_PAGE");
inline constexpr uint32_t kTimeLeaderboard = StringHash("TIME_LEADERBOARD_PAGE");
inline constexpr uint32_t kCareerEnd = StringHash("CAREEREND_PAGE");

}  // namespace menu_page

// The game's UI sounds by number.
inline constexpr int32_t kAcceptSound = 0;
inline constexpr int32_t kDeclineSound = 1;
inline constexpr int32_t kCursorSound = 2;

// Plays a UI sound of the game application; nothing without one.
void PlayUiSound(int32_t sound);
// Accept for a press that acted (2), Decline for a refused one (0), nothing otherwise.
void PlayPressSound(int32_t pressResult);
// Calls the global of the "Frontend" Lua state (with its integer argument) and writes the call
// to the run report as "frontend <function>" (" <argument>").
void RaiseFrontendEvent(const char* function);
void RaiseFrontendEvent(const char* function, int32_t argument);
