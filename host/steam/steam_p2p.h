#pragma once
// Peer-to-peer sessions of the Steam stand-in: accepting and closing a session with a user is
// recorded for tests. Packets flow whether or not a session was accepted, unless acceptance is
// required: then a packet from another user waits in the inbox until that user's session is
// accepted, and P2PSessionRequest (1202) asks for it (again at most once a second while packets
// wait). Closing a session forgets its acceptance and drops what the user sent that waits unread.
//
// Environment, read when first needed:
//   ZARNITH_HOST_STEAM_P2P_ACCEPT=1   sessions must be accepted (default: not)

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
// Back to the environment's setting, no session accepted.
void ResetP2PSessions();
void SetP2PAcceptanceRequired(bool required);
// Whether a packet from `sender` may be read now; when not, the session request is raised.
bool P2PPacketMayFlow(uint64_t sender);

}
