#pragma once
// Steam's leaderboards, stand-in: the records and constants of the leaderboard calls of
// cSteamUserStats (steam_user.h). Boards are files shared by every process on the machine:
// <root>/leaderboards/<name>, one entry per user. Every change takes the folder's lock file
// (exclusive; reads take it shared), writes a temporary file and renames it over the board, so
// a reader sees the old board or the new one, never half. Each process keeps the boards it has
// read or written and reads a board file again only when another process has replaced it; ranks
// are counted, not sorted, and an upload that changes nothing writes nothing, so that a board of
// hundreds of thousands of entries costs a race little. The files are written by a thread of the
// process (steam_leaderboards_writer.h), which holds the folder's lock until they are on the disk;
// an upload's result comes at the first callbacks after its files are written (the calling thread
// never waits for them; under the stepped clock, at the next callbacks), and a write that fails
// fails its upload.
//
// A find creates "lb_driverscore" (highest score first) and every "lb_tt_*" board (lowest
// first) on first use; another name is found only when its file exists. An upload keeps the
// better of the old and new score (method 1) or the new one (method 2), with at most 64 detail
// words. Downloads: global ranks start to end (1-based, inclusive), ranks around the user
// (start and end relative to the user's rank; nothing when the user has no entry), or the user
// and the user's friends. Entries of equal score keep the order they were first uploaded in.
// A user's persona name is written beside the board folder at each upload, so that other
// processes can show it (GetFriendPersonaName).
//
// All results come as call results (steam_api.h) with the records below.

#include "host/steam/steam_api.h"

#include <cstdint>

using SteamLeaderboard_t = uint64_t;
using SteamLeaderboardEntries_t = uint64_t;

inline constexpr int kSteamLeaderboardDetailsMax = 64;

inline constexpr int kSteamLeaderboardSortAscending = 1;
inline constexpr int kSteamLeaderboardSortDescending = 2;

inline constexpr int kSteamLeaderboardUploadKeepBest = 1;
inline constexpr int kSteamLeaderboardUploadForceUpdate = 2;

inline constexpr int kSteamLeaderboardRequestGlobal = 0;
inline constexpr int kSteamLeaderboardRequestAroundUser = 1;
inline constexpr int kSteamLeaderboardRequestFriends = 2;

inline constexpr int kSteamLeaderboardFindResultCallback = 1104;
struct cSteamLeaderboardFindResult {
    SteamLeaderboard_t leaderboard;     // 0 when not found
    uint8_t found;
};

inline constexpr int kSteamLeaderboardScoresDownloadedCallback = 1105;
struct cSteamLeaderboardScoresDownloaded {
    SteamLeaderboard_t leaderboard;
    SteamLeaderboardEntries_t entries;
    int32_t entryCount;
};

inline constexpr int kSteamLeaderboardScoreUploadedCallback = 1106;
struct cSteamLeaderboardScoreUploaded {
    uint8_t success;
    SteamLeaderboard_t leaderboard;
    int32_t score;
    uint8_t scoreChanged;
    int32_t globalRankNew;
    int32_t globalRankPrevious;
};

struct cSteamLeaderboardEntry {
    uint64_t steamIdUser;
    int32_t globalRank;
    int32_t score;
    int32_t details;    // the detail words stored with the entry (may exceed what was asked for)
};

namespace steam_host {

// The next n leaderboard calls complete with an input/output failure and change nothing.
void FailLeaderboardCalls(int n);
// Forgets this process's board handles, downloads and failures once its board files are written
// (the files stay).
void ResetLeaderboards();
// Returns once every board and persona file this process has queued is written, as another
// process would see them.
void WaitForLeaderboardWrites();
// Held, this process's board and persona files wait unwritten until released, as on a disk slower
// than any frame; WaitForLeaderboardWrites meanwhile waits for the release.
void HoldLeaderboardWrites(bool held);

}  // namespace steam_host
