#include "host/steam/steam_p2p.h"

#include "host/steam/steam_api.h"

#include <mutex>
#include <utility>

namespace {

std::mutex gP2PLock;

std::vector<std::string>& SessionCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

}

bool cSteamNetworking::AcceptP2PSessionWithUser(uint64_t remote)
{
    std::lock_guard<std::mutex> guard(gP2PLock);
    SessionCalls().push_back("accept " + std::to_string(remote));
    return true;
}

bool cSteamNetworking::CloseP2PSessionWithUser(uint64_t remote)
{
    std::lock_guard<std::mutex> guard(gP2PLock);
    SessionCalls().push_back("close " + std::to_string(remote));
    return true;
}

namespace steam_host {

std::vector<std::string> TakeP2PSessionCalls()
{
    std::lock_guard<std::mutex> guard(gP2PLock);
    return std::exchange(SessionCalls(), {});
}

void PostP2PSessionRequest(uint64_t remote)
{
    cSteamP2PSessionRequest request{remote};
    PostCallback(kSteamP2PSessionRequestCallback, &request, sizeof(request));
}

}
