/*
 * Holds the session state shared by the networking calls and the test hooks, all behind one mutex.
 * The state is the set of accepted users, the time each waiting sender was last asked for, and a
 * log of accept and close calls. P2PPacketMayFlow is the gate a reader consults for each sender.
 * Once acceptance is required, it posts the session request callback for an unaccepted sender at
 * most once per kRequestInterval.
 */
#include "host/steam/steam_p2p.h"

#include "host/steam/steam_api.h"

#include "host/steam/steam_networking.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace {

constexpr auto kRequestInterval = std::chrono::seconds(1);

struct cSessionState {
    // `required` is read from the environment each time a state is built, so ResetP2PSessions
    // reads it again.
    cSessionState()
    {
        const char* value = std::getenv("ZARNITH_HOST_STEAM_P2P_ACCEPT");
        required = value != nullptr && std::strcmp(value, "1") == 0;
    }

    bool required = false;
    std::set<uint64_t> accepted;
    std::map<uint64_t, std::chrono::steady_clock::time_point> requested;
    std::vector<std::string> calls;
};

std::mutex gP2PLock;

// Built as a function-local static, so the environment is read at first use rather than during
// static initialisation.
cSessionState& Sessions()
{
    static cSessionState state;
    return state;
}

}

bool cSteamNetworking::AcceptP2PSessionWithUser(uint64_t remote)
{
    std::lock_guard<std::mutex> guard(gP2PLock);
    Sessions().calls.push_back("accept " + std::to_string(remote));
    Sessions().accepted.insert(remote);
    // Forgetting the last request time means that if this user is later closed and sends again, a
    // request is posted at once.
    Sessions().requested.erase(remote);
    return true;
}

bool cSteamNetworking::CloseP2PSessionWithUser(uint64_t remote)
{
    {
        std::lock_guard<std::mutex> guard(gP2PLock);
        Sessions().calls.push_back("close " + std::to_string(remote));
        Sessions().accepted.erase(remote);
    }
    // Not under the session lock: a reader takes the networking lock first, then that one.
    DropPacketsFrom(remote);
    return true;
}

namespace steam_host {

std::vector<std::string> TakeP2PSessionCalls()
{
    std::lock_guard<std::mutex> guard(gP2PLock);
    return std::exchange(Sessions().calls, {});
}

void ResetP2PSessions()
{
    std::lock_guard<std::mutex> guard(gP2PLock);
    Sessions() = cSessionState();
}

void SetP2PAcceptanceRequired(bool required)
{
    std::lock_guard<std::mutex> guard(gP2PLock);
    Sessions().required = required;
}

bool P2PPacketMayFlow(uint64_t sender)
{
    std::lock_guard<std::mutex> guard(gP2PLock);
    cSessionState& sessions = Sessions();
    // Only an unaccepted sender under the requirement is held. For example, sender 5 is first seen
    // at time t, which posts a request. Calls before t+1s post nothing, and a call at t+1s or
    // later posts again. Every call in this branch returns false.
    if (!sessions.required || sessions.accepted.count(sender) != 0)
        return true;
    const auto now = std::chrono::steady_clock::now();
    const auto last = sessions.requested.find(sender);
    if (last == sessions.requested.end() || now - last->second >= kRequestInterval) {
        sessions.requested[sender] = now;
        PostP2PSessionRequest(sender);
    }
    return false;
}

void PostP2PSessionRequest(uint64_t remote)
{
    cSteamP2PSessionRequest request{remote};
    PostCallback(kSteamP2PSessionRequestCallback, &request, sizeof(request));
}

}
