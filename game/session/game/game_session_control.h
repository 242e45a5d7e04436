#pragma once
// The game session manager's operations: hosting a session with this machine's local players,
// opening one to join, leaving it, and the listener that answers the session's events: every
// peer gets a PeerPolicy and every player a PlayerPolicy, local human players take their slots'
// cars, and a joining machine, once all its local players are in, sends their cars and asks the
// host for the game information. The states learn of the session through
// GAME_SESSION_CHANGE_MESSAGE: code 0 when it is ready, 3 when it closes. Main thread only.

#include "game/session/peer_session.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GameSessionManager;
class SessionManager;

// `why` names the cause of an end the player must be told of (GameSessionChangeMessage).
void PostGameSessionChange(int32_t code, std::string why = {});

// The join the player asked for ends without its session, for the reason in words; nothing while
// a host migration keeps the lobby, since the migration opens the session in it again.
void FailAskedJoin(GameSessionManager& manager, std::string why);
// A failed join the player has been told of: with match-making, the lobby it entered is left
// (unless a host migration keeps it), so that searching, hosting and joining work again.
void LeaveFailedJoin();

// False, and nothing changed, while a session exists or when hosting on the installed network
// fails. With match-making's flow (match_session_flow.h) it makes a lobby, and the session is
// hosted once the lobby is made.
bool HostGameSession(GameSessionManager& manager);
// Hosts the session on this machine (and on the installed network): the host step, then code 0.
bool HostSessionHere(GameSessionManager& manager);
// Hosts the session on this machine alone, whatever network is installed (an offline race, which
// nobody else may join): the host step, then code 0. False, and nothing changed, while a session
// exists.
bool HostLocalGameSession(GameSessionManager& manager);
// `result` indexes the manager's search results; -1 opens a search. False, and nothing changed,
// while a session exists, for an index past the results, or for a result while a join the player
// asked for runs. Joining a result is a join the player asked for (the manager's askedJoin): one
// that does not start, or whose session closes before it is ready, fails with why. With match-making's flow
// (match_session_flow.h) searches and joins go to its lobbies; with a network installed
// (session_network.h) a search only browses the LAN, and a join connects to the result first.
bool FindOrJoinGameSession(GameSessionManager& manager, int32_t result);
// The close value of a session opened without a search result.
inline constexpr uint32_t kNoCloseValue = 0xFFFFFFFFu;
// Opens a session for joining the host that the network reaches or will reach, with the close
// value given; false, and nothing changed, while a session exists.
bool OpenSessionForJoining(GameSessionManager& manager, uint32_t closeValue);
// Hands the players' statistics to their profiles' save data (unless the code is
// kLeaveWithoutStatistics), then asks the host to let this machine's peer leave. With
// match-making, the lobby is left too once the session has closed (at once without one).
inline constexpr int32_t kLeaveWithoutStatistics = 1;
void LeaveGameSession(GameSessionManager& manager, int32_t code);

// Asks the host to add the local slots that the local peer lacks.
void RequestLocalPlayers(SessionManager& sessions);
// Every player of every peer, in session order; empty without a session.
std::vector<std::shared_ptr<Player>> CollectSessionPlayers();
// Once per race tick: every local player's car is sampled and the sample routed to its player,
// then every player's policy updates its car.
void UpdateSessionCars(GameSessionManager& manager);

// Answers the events of the session that `sessions` holds.
class GameSessionListener final : public PeerSessionListener {
public:
    explicit GameSessionListener(SessionManager& sessions) : m_sessions(&sessions) {}

    void OnPeerAdded(const std::shared_ptr<Peer>& peer) override;
    // The host's run report names each player of another machine that leaves, and why.
    void OnPlayerLeaving(const Player& player) override;
    void OnPeerRemoved(const std::shared_ptr<Peer>& peer) override;
    void OnPlayerAdded(const std::shared_ptr<Player>& player) override;
    void OnPlayerRemoved(const std::shared_ptr<Player>& player) override;
    void OnSessionClosed(PeerSession& session, const uint32_t* closeValue) override;

private:
    SessionManager* m_sessions;
};
