#pragma once
// A race takes nobody new while it runs, from its entry (when its grid is being set) to its end:
// on the host the session is closed, so that a join or a players' request is answered "the
// session is closed", and with match-making every machine tells its slave that the game started
// (its lobby's owner thereby takes the lobby off the searches and turns new entries and
// connections away, the lobby being made without join-in-progress). Once the race is over both
// are undone. A player who joins while no race runs waits in the lobby for the next race. Main
// thread only.

#include <cstdint>

class PeerSession;
class iMatchAPISlave;

class RaceJoinGate {
public:
    // Once per frame, with whether a race runs. The session's closed byte follows at once. The
    // slave takes a start or an end only in the states that allow it (and finishes it at its next
    // update), so one it turns down is asked again on a later frame; a lobby left meanwhile has
    // no game to end.
    void Follow(bool raceRuns, PeerSession* session, iMatchAPISlave* slave);

private:
    bool m_closed = false;
    uint64_t m_startedLobby = 0;    // the lobby whose game this machine started; 0 none
};

// Whether a network race runs: the game state is the current state, a session exists and the
// playlist's game type is ONLINE. An offline race's session takes no joins; its host fills it
// with computer drivers once the game state runs.
bool SessionRaceRuns();
// The process's gate, followed with the current session and the match-making slave.
void FollowRaceJoins();
