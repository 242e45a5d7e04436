#pragma once
// cLeaderboard: the leaderboard service. The game registers its boards by key at start-up,
// writes entries for the current profile's user (groups of entries, each a set of typed column
// values of which the board's score column becomes the score), and reads pages of a board: a
// range of global ranks, the entries around the user, or the user's friends. How entries reach
// the platform is the platform subclass's work (cLeaderboard_Win32, leaderboard_win32.h).
//
// Results: 0 done, 1 failed, 2 started (the outcome follows as a listener event), 3 the read was
// not in the expected state, 5 refused without an event, 6 busy, 7 no board with that key, 8 a
// board with that key exists already, 9 invalid request, 10 not available (no platform service
// or no current profile). Listener events: 0 an online request finished, 1 a write finished,
// 2 a read finished; the argument's truth value tells success, its integer the result.
//
// One write and one read can run at the same time, each one at a time. A finished write stays
// in progress until EndWrite; a finished read keeps its query and rows until ResetQuery.
// A single instance exists at a time. Main thread only.

#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/stub_content.h"
#include "engine/core/text/string.h"
#include "engine/online/leaderboard_value.h"
#include "engine/online/online_callbacks.h"

#include <cstdint>
#include <vector>

// A column of a board or of a read: its index and its value type (leaderboard_value.h).
struct LeaderboardColumn {
    int32_t column = 0;
    int32_t type = LeaderboardValue::kInt32;
};

struct LeaderboardDefinition {
    int32_t key = 0;
    cString name;
    int32_t value = 0;
    std::vector<LeaderboardColumn> columns;     // position i describes column i
    int32_t flag = 0;
    int32_t scoreColumn = 0;

    // The description of column `index`; null when the board has none.
    const LeaderboardColumn* Column(int32_t index) const;
};

// One entry of a write: the board's key and its column values.
struct LeaderboardEntry {
    int32_t key = 0;
    std::vector<LeaderboardColumnValue> values;
};

// A group of a write: the entries of one profile (its profile index).
struct LeaderboardUserEntry {
    int32_t profileIndex = 0;
    std::vector<LeaderboardEntry> entries;
};
using LeaderboardWriteRequest = std::vector<LeaderboardUserEntry>;

// A row of a read: the user's name, global rank, one value per requested column in the requested
// order, and the user's platform id.
struct LeaderboardRow {
    cString userName;
    int32_t rank = 0;
    std::vector<LeaderboardColumnValue> values;
    uint64_t steamId = 0;
};

struct LeaderboardQuery {
    enum : int32_t { kGlobal = 0, kAroundUser = 1, kFriends = 2, kNone = 3 };

    const LeaderboardDefinition* definition = nullptr;      // null while no query is set
    int32_t kind = kNone;
    int32_t key = 0;
    int32_t total = 0;          // entries of the board
    int32_t start = 0;
    int32_t count = 0;
    std::vector<LeaderboardColumn> columns;
    int32_t ownRow = -1;        // the user's row; -1 when the user is not among the rows
    std::vector<LeaderboardRow> rows;
};

class cLeaderboard : public cStubContent {
    BRISOLT_CLASS(cLeaderboard, cStubContent);

public:
    enum : int32_t {
        kDone = 0,
        kFailed = 1,
        kStarted = 2,
        kWrongState = 3,
        kRefused = 5,
        kBusy = 6,
        kNoLeaderboard = 7,
        kKeyRegistered = 8,
        kInvalid = 9,
        kNotAvailable = 10,
    };
    enum : int32_t { kEventOnlineFinished = 0, kEventWriteFinished = 1, kEventReadFinished = 2 };
    static constexpr int32_t kMaxReadCount = 100;

    static void DeclareProperties(cClassRecord& record);

    cLeaderboard();
    ~cLeaderboard() override;

    // Null while none exists.
    static cLeaderboard* Instance() { return s_instance; }

    // 8 for a key registered already; 9 for a board without columns or with a column of type
    // 4 or 5; otherwise the board is kept: 0.
    int32_t RegisterLeaderboard(const LeaderboardDefinition& definition);
    // Null when no board has the key.
    const LeaderboardDefinition* FindLeaderboard(int32_t key) const;
    int32_t LeaderboardCount() const { return static_cast<int32_t>(m_definitions.size()); }

    // ---- writing ----
    // 6 while a write runs; 9 for no groups or a group without entries; otherwise the request
    // is kept, the write runs and the platform's answer is returned.
    int32_t StartWrite(const LeaderboardWriteRequest& request);
    // The platform's error when it has one; 1 when no write runs; otherwise the kept request is
    // dropped and the write ends: 0.
    int32_t EndWrite();
    bool IsWriting() const { return m_writing; }

    // ---- reading ----
    // 6 while a query is set; 9 for kind 3 or no columns; 7 for an unknown key; otherwise the
    // query is kept (total 0, no own row) and the platform's answer is returned.
    int32_t StartRead(int32_t key, int32_t kind, int32_t start, int32_t count, const std::vector<LeaderboardColumn>& columns);
    // Total and start 0, no rows.
    void ClearRows();
    // No query (kind 3), no rows, last result 0.
    void ResetQuery();
    // The platform's read state: 6 while a read runs, otherwise 0.
    int32_t ReadCheck() { return PlatformReadCheck(); }
    const LeaderboardQuery& Query() const { return m_query; }
    bool HasQuery() const { return m_query.definition != nullptr; }
    // The user ids of the rows for ShowEntryUser while a query is set: 0; otherwise 1.
    int32_t PrepareUsers();
    // Shows the platform's page of the collected user at `index`: 0 when shown, 1 otherwise.
    virtual int32_t ShowEntryUser(int32_t) { return kFailed; }
    // Shows the platform's page of the user of row `index`: 0 when shown, 1 otherwise.
    virtual int32_t ShowRowUser(int32_t) { return kFailed; }
    // Gives up a running read: 0 when none runs, otherwise the platform's read state.
    virtual int32_t CancelRead() { return kDone; }

    int32_t LastResult() const { return m_lastResult; }
    void ClearResult() { m_lastResult = kDone; }

    // Whether the platform is online; its answer to a go-online request (0 online now, 2 the
    // outcome follows as event 0, 5 refused quietly, others errors); whether a write needs a
    // match-making session.
    virtual bool IsOnline() const { return false; }
    virtual int32_t GoOnline() { return kDone; }
    virtual bool NeedsSessionForWrite() const { return false; }

    void AddCallback(cLeaderboardCallback* listener);
    // The event on every listener still alive, in the order they were added.
    void NotifyCallbacks(int32_t event, const OnlineEventArgument* argument);
    // End a started write or read with the platform's result: last result := code; event 1 or 2
    // with {truth code == 0, integer code}.
    void OnWriteFinished(int32_t code);
    void OnReadFinished(int32_t code);

    // The platform's per-frame steps of a running write and a set query.
    void Update() override;

protected:
    // Starts the platform's write of the kept request: 2 when the result follows as event 1.
    virtual int32_t PlatformStartWrite() = 0;
    virtual void PlatformWriteUpdate() {}
    // The platform's error of the last write, 0 when none.
    virtual int32_t PlatformWriteCheck() { return kDone; }
    // Starts the platform's read of the kept query: 2 when the result follows as event 2.
    virtual int32_t PlatformStartRead() { return kNotAvailable; }
    virtual void PlatformReadUpdate() {}
    virtual int32_t PlatformReadCheck() { return kDone; }
    // Keeps the platform ids of the rows for ShowEntryUser: 0.
    virtual int32_t CollectUserIds() { return kDone; }

    const LeaderboardWriteRequest& PendingRequest() const { return m_request; }
    LeaderboardQuery& MutableQuery() { return m_query; }

private:
    void Finish(int32_t event, int32_t code);

    static inline cLeaderboard* s_instance = nullptr;

    int32_t m_lastResult = kDone;
    std::vector<LeaderboardDefinition> m_definitions;
    bool m_writing = false;
    LeaderboardWriteRequest m_request;
    LeaderboardQuery m_query;
    cWPtrArray m_listeners;
};
