#pragma once
// Online play of the game session manager through match-making: a search asks the match-making
// slave for lobbies, and the lobbies joined carry the game session, whose bytes travel over the
// network API that the slave drives (installed as the session network, session_network.h). The
// flow answers the front end's messages:
//   0  match-making is online: from then on the invitation gate is open while the game has no
//      session and no join under way, since only then can it take an invitation;
//   2  the lobby was made: the game session is hosted here, as on the LAN;
//   3  a lobby was joined: the game session is opened for joining its host, as a LAN join is; a
//      lobby not joined fails the join the player asked for;
//   7  the lobby was left (after a leave that had to wait for the network);
//   12 the lobby was lost: the game session still open in it (hosted or joined) closes, and the
//      states are told why (without one, the manager keeps it for the menus to tell);
//   15 a member left the lobby;
//   16 a search finished: the lobbies found become the manager's search results;
//   18 an invitation: its lobby is joined (a join the player asked for), unless this machine is
//      in it already; a lobby still held (its leave under way) is left first.
// Every search and every hosting asked for runs: the results a finished search or a failed join
// holds are cleared first, and while match-making is busy (leaving a lobby, searching) the search
// or the hosting waits for it and starts at an update, said once in the run report. A hosting
// that fails after it was asked (refused then, or its lobby not made) is kept for the menus to
// tell.
// A host migration (messages 4 to 5) closes the game session, whose host is gone, at the next
// update (the race in progress ends with it) and keeps the lobby; once the migration has
// finished, the game session starts again in the lobby: hosted here when this machine now owns
// it, else opened for joining the new owner. A joined machine whose connection to the lobby's
// owner is lost closes its game session at once but keeps the lobby (session_network.h) until
// match-making tells: the owner gone, the migration starts the game session again; the lobby lost
// (message 12), match-making has left it. When match-making has told neither within
// kLostSessionGraceMs (the owner stalled but still in its lobby), the flow leaves the lobby and
// the manager keeps why for the menus to tell (unless the race that was lost has told it), so
// that the player can search and host again. While a lobby is kept no invitation is taken. A
// player who leaves the game session for the menus leaves its lobby once the session has closed,
// so that no migration brings the player back to it. Each message handled, a lost lobby, a leave
// and each search result (what the search page shows of it) is a run report line ("match-making
// ..."). One flow a process; main thread only.

#include "engine/core/messages/message_server.h"
#include "engine/online/match_api_slave.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

class GameSessionManager;

class cMatchSessionFlow : public cObject {
    BRISOLT_CLASS(cMatchSessionFlow, cObject);

public:
    // Subscribes to the front end's messages.
    cMatchSessionFlow();
    ~cMatchSessionFlow() override;

    // The flow of this process; null while there is none.
    static cMatchSessionFlow* Active() { return s_active; }

    // A lobby for the players (public and reserved slots) through the slave, carrying the
    // playlist's first race for searches, asked now or, while the slave is busy, at an update;
    // false when the slave refused it for another reason.
    bool CreateLobby(uint32_t capacity, uint32_t reserved);
    // Why a hosting asked for failed after CreateLobby had taken it, in words; once.
    std::optional<std::string> TakeHostFailure() { return std::exchange(m_hostFailure, std::nullopt); }
    // A lobby search through the slave, started now or, while the slave is busy, at an update;
    // false when the slave refused it for another reason.
    bool StartSearch();
    // Joins the lobby of the manager's search result; false unless the slave started the join.
    bool JoinResult(uint32_t result);
    // Leaves the lobby this machine is in or is entering, if any: the slave's answer, kOnlineOK
    // when there is none. A lobby left is kept for nothing, and no migration brings it back.
    int32_t LeaveLobby();
    // The player leaves the game session for the menus: once it has closed, its lobby is left.
    void LeaveLobbyWithSession() { m_leaveWithSession = true; }
    // Whether match-making holds no lobby; otherwise the lobby is left (asked once), so that the
    // service can close.
    bool OutOfLobby();
    // How long a lobby whose game session was lost is kept for a host migration to begin.
    static constexpr int64_t kLostSessionGraceMs = 20000;
    // The clock of that wait (milliseconds); the synchronised clock unless a test sets one.
    static void SetClockForTests(int64_t (*clock)());

    // Whether a closing game session keeps the lobby: a host migration runs or has just ended.
    bool KeepsLobby() const { return m_migrating || m_restartSession; }
    // The game session was lost with its owner's connection (why, in words) and the lobby kept
    // for match-making to settle; unless the player leaves it with the session.
    void KeepLobbyOfLostSession(std::string why);
    // The menus tell that the race's session was lost: the end of a kept lobby is not told again.
    void SessionLossTold() { m_keptWhy.clear(); }
    // Once per frame: once a host migration has started, closes the game session of the old
    // host; after the migration, starts the game session again once the old one has closed (a
    // join the player asked for is then complete); leaves a lobby the player left; starts a
    // search, a hosting or an invitation's join that waits; sets the invitation gate.
    void Update(GameSessionManager& manager);

private:
    static void OnMatchMessage(cObject* receiver, const cMessage& message);
    void Subscribe(bool subscribe);
    // Starts the search asked for, unless match-making is busy; false when it refused it.
    bool TryStartSearch();
    // Asks for the lobby of m_hostParameters, unless match-making is busy: the slave's answer.
    int32_t TryCreateLobby();
    // A hosting that waits is asked no more (a search or a join was asked instead).
    void CancelWaitingHost();
    // Whether an invitation can be taken now: no session, no join or hosting under way, no host
    // migration and no kept lobby.
    bool TakesInvitations(const GameSessionManager& manager) const;
    // Joins the invitation's lobby once no lobby is held (leaving the one that is); the asked
    // join fails when match-making refuses.
    void TakeInvitation(GameSessionManager& manager);
    void RestartSession(GameSessionManager& manager);

    static inline cMatchSessionFlow* s_active = nullptr;
    bool m_online = false;
    // The lost session's lobby is kept since this time (ms), for why; -1 while none is.
    int64_t m_keptSince = -1;
    std::string m_keptWhy;
    // A search asked for waits until match-making can start it; said once.
    bool m_searchWaiting = false;
    bool m_searchWaitTold = false;
    // A hosting is asked, until match-making says whether its lobby was made; it waits until
    // match-making can start it (said once).
    bool m_hostAsked = false;
    bool m_hostWaiting = false;
    bool m_hostWaitTold = false;
    MatchSessionParameters m_hostParameters;
    std::optional<std::string> m_hostFailure;
    // A taken invitation waits for the lobby still held to be left.
    bool m_invitationWaiting = false;
    // The player left the game session: the lobby is left once it has closed.
    bool m_leaveWithSession = false;
    // The lobby whose leave match-making has under way; 0 none.
    uint64_t m_leavingLobby = 0;
    bool m_migrating = false;
    // The game session of the host that left is still open.
    bool m_closeOldSession = false;
    bool m_restartSession = false;
};
