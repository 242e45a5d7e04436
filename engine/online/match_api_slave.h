#pragma once
// The platform sides of the match-making front end (match_api.h): the match-making slave, the
// invitation slave and the game's join-approval callback. Every slave operation answers an
// online result code (OnlineResult) and keeps it as the slave's last result; 20 (InProgress)
// means that a cMatchAPI message follows. Main thread only.

#include "engine/core/app/thread.h"
#include "engine/core/object/object.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/text/string.h"
#include "engine/online/match_session_data.h"

#include <cstdint>
#include <vector>

class cMatchAPI;

// One value of a session's context, such as the track.
struct MatchContext {
    uint32_t contextId = 0;
    uint32_t value = 0;
};

// What CreateSession is given; flags bit 0x10 lets players join while a game runs.
struct MatchSessionParameters {
    uint32_t flags = 0;
    int32_t publicSlots = 0;
    int32_t privateSlots = 0;
    int32_t gameMode = 0;
    std::vector<MatchContext> contexts;
};

// What FindSessions is given: the search description's type id and this machine's values.
struct MatchSearchParameters {
    int32_t searchTypeId = 0;
    int32_t reserved = 0;
    int32_t gameMode = 0;
    std::vector<MatchContext> contexts;
};

// One session a search found.
struct MatchSearchResult {
    cStringW name;
    int32_t gameMode = 0;
    int32_t freeSlots = 0;
    int32_t members = 0;
    std::vector<MatchContext> contexts;
    uint64_t lobbyId = 0;
};

// The game's join approval: 14 (Cancelled) lets the player in, any other code turns the player
// away with that code as the reason.
class iMatchAPI_Callback : public cObject {
    BRISOLT_CLASS(iMatchAPI_Callback, cObject);

public:
    virtual int32_t OnJoinRequest(const std::vector<uint8_t>& sessionData) = 0;
};

class iMatchAPISlave : public cObject {
    BRISOLT_CLASS(iMatchAPISlave, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    virtual int32_t Initialize(const int32_t* profileIndex) = 0;
    virtual int32_t Terminate() = 0;
    // `open` is true while the session takes joins.
    virtual int32_t GetSessionJoinable(uint8_t* open) = 0;
    virtual int32_t GetLocalPlayerId(int32_t* id) = 0;
    virtual int32_t CreateSession(const MatchSessionParameters& parameters) = 0;
    virtual int32_t JoinSession(const MatchSearchResult& result) = 0;
    virtual int32_t JoinInvitedSession() = 0;
    virtual int32_t ShowInviteDialog() = 0;
    virtual int32_t StartGame() = 0;
    virtual int32_t EndGame() = 0;
    virtual int32_t LeaveSession() = 0;
    virtual int32_t ShowPlayerProfile(int32_t player) = 0;
    virtual int32_t FindSessions(const MatchSearchParameters& parameters) = 0;
    virtual int32_t RefreshSearch() = 0;
    virtual int32_t ClearSearchResults() = 0;
    virtual int32_t Update() = 0;
    // The lobby the slave is in, 0 when none.
    virtual uint64_t SessionId() const = 0;

    cMatchAPI* GetOwner() const;
    void SetOwner(cObject* owner) { Owner = owner; }
    int32_t LastResult() const { return m_lastResult; }

    MatchSessionData& LocalSessionData() { return m_localSessionData; }
    const std::vector<MatchSearchResult>& SearchResults() const { return m_searchResults; }
    iMatchAPI_Callback* JoinCallback() const { return static_cast<iMatchAPI_Callback*>(m_joinCallback.Get()); }
    void SetJoinCallback(iMatchAPI_Callback* callback) { m_joinCallback = callback; }

    cWPtr Owner;

protected:
    int32_t Store(int32_t result) { return m_lastResult = result; }

    MatchSessionData m_localSessionData;
    std::vector<MatchSearchResult> m_searchResults;
    // Player bookkeeping: this machine's player number (-1 unknown), the peers that came back
    // during a host migration, the player numbers that left and those handed out.
    int32_t m_localPlayerNumber = -1;
    std::vector<int32_t> m_migrationJoinedPeers;
    std::vector<int32_t> m_departedPlayerNumbers;
    std::vector<int32_t> m_handedOutPlayerNumbers;
    int32_t m_nextPlayerNumber = 65536;

private:
    int32_t m_lastResult = 0;
    cWPtr m_joinCallback;
};

class iMatchAPIInvitationSlave : public cObject {
    BRISOLT_CLASS(iMatchAPIInvitationSlave, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    virtual void Update() = 0;
    // The invitation waiting to be joined: false when none is pending.
    virtual bool TakeInvitation(uint64_t& lobbyId) = 0;

    cMatchAPI* GetOwner() const;

    cWPtr Owner;
};

// Part of the class tree only.
class cMatchSession : public cObject {
    BRISOLT_CLASS(cMatchSession, cObject);
};

// Part of the class tree only: voice chat is not part of the system, so it is never made.
class cMatchVoice : public cThread {
    BRISOLT_CLASS(cMatchVoice, cThread);
};
