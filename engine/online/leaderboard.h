#pragma once
// cLeaderboard: the leaderboard service. The game registers its boards by key at start-up and
// writes a race's entries; how an entry reaches the platform is the platform subclass's work.
// Results: 0 done, 2 started (the outcome follows as a listener event), 5 refused without an
// event, other values errors (1 failed, 6 busy, 8 key registered already, 9 invalid request,
// 10 not available). Listener events: 0 an online request finished, 1 a write finished; the
// argument's truth value tells success, its integer the result.
//
// cLeaderboard_Win32 is the one the stub content makes: never online, going online answers 0,
// writes need no match-making session, and a write answers 10 (not available) while the platform
// offers no leaderboards. A single instance exists at a time. Main thread only.

#include "engine/core/object/stub_content.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/text/string.h"
#include "engine/online/online_callbacks.h"

#include <cstdint>
#include <memory>
#include <vector>

// One column of a board: its number and its value type (0 int32, 1 int64, 2 float, 3 double,
// 6 uint64, 7 none; 4 and 5 are not allowed).
struct LeaderboardColumn {
    int32_t column = 0;
    int32_t type = 0;
};

struct LeaderboardDefinition {
    int32_t key = 0;
    cString name;
    int32_t value = 0;
    std::vector<LeaderboardColumn> columns;
    int32_t flag = 0;
};

// One value of an entry: its column and the value, kept as a 64-bit integer.
struct LeaderboardColumnValue {
    int32_t column = 0;
    int64_t value = 0;
};

// One entry of a write: the board's key and its column values (an entry without values lacks
// its data).
struct LeaderboardEntry {
    int32_t key = 0;
    std::vector<LeaderboardColumnValue> values;
};
using LeaderboardEntryList = std::vector<std::shared_ptr<LeaderboardEntry>>;

class cLeaderboard : public cStubContent {
    BRISOLT_CLASS(cLeaderboard, cStubContent);

public:
    enum : int32_t {
        kDone = 0,
        kFailed = 1,
        kStarted = 2,
        kRefused = 5,
        kBusy = 6,
        kKeyRegistered = 8,
        kInvalid = 9,
        kNotAvailable = 10,
    };
    enum : int32_t { kEventOnlineFinished = 0, kEventWriteFinished = 1 };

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

    // 6 while a write runs; 9 for an empty list or an entry without values; otherwise the list
    // is kept, the write runs and the platform's answer is returned.
    int32_t StartWrite(const LeaderboardEntryList& entries);
    // The platform's error when it has one; 1 when no write runs; otherwise the kept list is
    // dropped and the write ends: 0.
    int32_t EndWrite();
    bool IsWriting() const { return m_writing; }

    // Whether the platform is online; its answer to a go-online request (0 online now, 2 the
    // outcome follows as event 0, 5 refused quietly, others errors); whether a write needs a
    // match-making session.
    virtual bool IsOnline() const { return false; }
    virtual int32_t GoOnline() { return kDone; }
    virtual bool NeedsSessionForWrite() const { return false; }

    void AddCallback(cLeaderboardCallback* listener);
    // The event on every listener still alive, in the order they were added.
    void NotifyCallbacks(int32_t event, const OnlineEventArgument* argument);
    // Ends a started write with the platform's result: event 1 with {truth code == 0, integer
    // code}.
    void OnWriteFinished(int32_t code);

protected:
    // Starts the platform's write of the kept list: 2 when the result follows as event 1.
    virtual int32_t PlatformStartWrite() = 0;
    // The platform's error of the last write, 0 when none; a check also resets the platform's
    // status.
    virtual int32_t PlatformWriteCheck() { return kDone; }
    const LeaderboardEntryList& PendingEntries() const { return m_entries; }

private:
    static inline cLeaderboard* s_instance = nullptr;

    std::vector<LeaderboardDefinition> m_definitions;
    LeaderboardEntryList m_entries;
    bool m_writing = false;
    cWPtrArray m_listeners;
};

class cLeaderboard_Win32 : public cLeaderboard {
    BRISOLT_CLASS(cLeaderboard_Win32, cLeaderboard);

protected:
    int32_t PlatformStartWrite() override { return kNotAvailable; }
};
