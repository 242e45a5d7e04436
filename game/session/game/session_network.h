#pragma once
// LAN play of the game session manager: the game's network API and the session's link over it,
// installed by the program that made them. Without them a session stays on this machine. With
// them, hosting also hosts on the API; a search browses the LAN and lists every server found as
// a search result (its name and player counts, strength 0, no playlist) instead of opening a
// session, so that a result can then be joined; joining a result connects to its address, and
// once the link reaches the host it asks to join under the installed online id; the run report
// says how many servers a search has found whenever that number changes; when the
// connection to the host fails or drops, during the join or after it, the session is closed at
// once (a join the player asked for fails, named by the network's reason; a ready session's end
// carries that reason for the states to tell, unless match-making keeps its lobby). Once the
// session has closed, hosting stops or the client disconnects; with match-making
// the lobby is left instead, unless the session closed for the lost connection to the lobby's
// owner, whose lobby match-making settles. Main thread only.

#include <cstdint>
#include <string>

class cNetAPI;
class GameSessionManager;
class SessionNetLink;
struct SessionResult;

struct SessionNetwork {
    cNetAPI* api = nullptr;
    SessionNetLink* link = nullptr;
    int32_t transportKind = 0;
    std::string onlineId;       // this machine's name in a session it joins
};

// An empty record removes the network.
void InstallSessionNetwork(SessionNetwork network);
// Null api while none is installed.
const SessionNetwork& GetSessionNetwork();

// Hosting on the network for up to `capacity` players; true without a network or when the API
// hosts already (match-making's lobby hosts on it).
bool HostOnNetwork(uint32_t capacity);
// Starts browsing the LAN; false without a network or when it cannot browse.
bool BrowseNetwork();
// Connects to the result's host; false without a network.
bool ConnectToResult(const SessionResult& result);
// Once the link reaches the host, a join request under the installed online id goes to it.
void RequestNetworkJoin();
// The session has closed: at the next update hosting stops, or the client disconnects.
void LeaveNetwork();

// Once per game tick, after the API's update: the link follows the API's peers, and while the
// LAN is browsed the manager's search results list the servers found so far.
void UpdateSessionNetwork(GameSessionManager& manager);
