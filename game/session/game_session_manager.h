#pragma once
// GameSessionManager: the game system that owns a multiplayer race session on the game's side:
// the sessions a search found, whether a session is being joined (and whether the player asked for
// that join), why the current session is being closed, and the race tick count that stamps this
// machine's car samples. Its operations (hosting, joining, leaving, the listener of the session's
// events) are game_session_control.h's.

#include "game/app/game_system_base.h"
#include "game/frontend/playlist_system.h"
#include "game/session/asked_join.h"
#include "game/session/peer_address.h"

#include <cstdint>
#include <string>
#include <vector>

// A session that a search found.
struct SessionResult {
    uint32_t id = 0;
    uint32_t maxPlayers = 0;
    uint32_t currentPlayers = 0;
    uint32_t words[4] = {};
    std::string name;
    std::string secondText;
    uint8_t strength = 0;       // 1 to 100; 0 unknown
    PlaylistData playlist;
    PeerAddress address;        // where its host is reached
};

class GameSessionManager : public SingleGameSystem<GameSessionManager> {
public:
    static constexpr const char* kName = "GameSessionManager";

    std::vector<SessionResult> searchResults;
    bool joining = false;
    AskedJoin askedJoin;
    // Why the session being closed ends, in words ("session lost: ping time-out"), set just before
    // a close the player must be told of; the close's session-change message takes it.
    std::string closeReason;
    // A lobby lost while no game session was open in it, in words, for the menus to tell.
    std::string untoldLobbyLoss;
    int32_t sampleTick = 0;
};

// The strength 1 to 100 of a connection quality value, clamped to [30000, 100000].
uint8_t ConnectionStrength(uint32_t quality);
