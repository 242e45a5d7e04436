#pragma once
// Peer-to-peer sessions of the Steam stand-in: accepting and closing a session with a user is
// recorded for tests; packets flow whether or not a session was accepted.

#include "host/steam/steam_networking.h"

#include <string>
#include <vector>

inline constexpr int kSteamP2PSessionRequestCallback = 1202;
struct cSteamP2PSessionRequest {
    uint64_t remote;
};

inline constexpr int kSteamP2PSessionConnectFailCallback = 1203;
struct cSteamP2PSessionConnectFail {
    uint64_t remote;
    uint8_t error;
};

namespace steam_host {

// "accept <id>" and "close <id>", oldest first; the record is emptied.
std::vector<std::string> TakeP2PSessionCalls();
void PostP2PSessionRequest(uint64_t remote);

}
