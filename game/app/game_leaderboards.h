#pragma once
// GameLeaderboards: the game application's side of the leaderboard service. It registers the
// driver-score board (key 0, "lb_driverscore", 12 columns) and 24 time-trial boards per track
// (keys 1 on, "lb_tt_tr%02d_md%d_cl%d": the class varies fastest, then the mode, then the track);
// writes a race's entries directly or, where the service asks for it, inside a match-making
// session of one member; runs a menu's script call once the service is online; and warns when
// the current profile goes offline on a leaderboard page.
//
// A write runs while the pending entry list exists. Every end of the write chain goes through
// FinishLeaderboardWrite, which sets WriteFailed when a step's result was not 0 (the game tells
// the player and clears it) unless the save notes that failure of those entries as told already,
// and otherwise drops the written entries from those the current profile's save keeps unsent. Nothing is retried within a run: entries whose write failed, or
// that a run ended before writing, are written at the next start (ResumeUnsentWrites).
// Main thread only: the asynchronous steps are message handlers.

#include "engine/core/messages/message_server.h"
#include "engine/core/object/object.h"
#include "engine/online/leaderboard.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class GameLeaderboards : public cObject {
    BRISOLT_CLASS(GameLeaderboards, cObject);

public:
    static constexpr int32_t kDriverScoreKey = 0;
    static constexpr int32_t kBoardsPerTrack = 24;
    // The error popup that tells the player a write failed ("S_LEADERBOARD_WRITE_NETWORK_ERROR").
    static constexpr int32_t kWriteFailedError = 18;
    // The page of the top state's user interface (0 when it has none), which the offline
    // warning reads; installed by whoever shows the pages.
    using TopPageSource = std::function<uint32_t()>;
    // The steps of a write inside a match-making session, in chain order.
    enum class MatchStep { kOpen, kCreate, kStart, kWrite, kEnd, kLeave, kClose, kFinish };

    // The time-trial board with key i + 1: "lb_tt_tr<track>_md<mode>_cl<class>".
    static cString TimeTrialBoardName(int32_t i);

    // The driver-score board, then kBoardsPerTrack boards per track; refused ones are skipped.
    // Returns how many the service took.
    int32_t RegisterLeaderboards(int32_t trackCount);

    // Starts writing the entries; the outcome ends in FinishLeaderboardWrite.
    void StartLeaderboardWrite(const LeaderboardWriteRequest& entries);
    // Drops the pending list; when a result was not 0, WriteFailed unless the player was told
    // of these entries' failure before, else the written entries leave the save; both results 0.
    void FinishLeaderboardWrite();
    // Starts writing the entries that the current profile's save kept from an earlier run, which
    // ended before they were written; nothing while a write runs or when there are none.
    void ResumeUnsentWrites();
    // The world started running: both results 0.
    void OnWorldStartedRunning();

    // Runs `function` with `argument` in the script state once the service is online: error 10
    // while neither the current profile nor the service is online, error 16 when going online
    // fails (quietly nothing for a refusal, 5).
    void CallFunctionAndOnlineCheck(uint32_t scriptState, const std::string& function, const std::string& argument);

    // Profile event 1: error 2 when the current profile went offline while a leaderboard page
    // shows.
    void OnProfileWentOffline(int32_t profileIndex);
    void SetTopPageSource(TopPageSource source) { m_topPage = std::move(source); }

    bool IsWriting() const { return m_pending != nullptr; }
    int32_t LeaderboardResult() const { return m_leaderboardResult; }
    int32_t MatchResult() const { return m_matchResult; }

    // A write failed: set until the game has told the player (error kWriteFailedError).
    bool WriteFailed = false;

private:
    struct OnlineCall {
        uint32_t scriptState = 0;
        std::string function;
        std::string argument;
    };

    void WriteDirectly();
    void EndWriteAndDrop();
    void RunMatchStep(MatchStep step);
    void WriteInMatchSession();
    void RunOnlineCall();

    static void OnWriteFinished(cObject* receiver, const cMessage& message);
    static void OnSessionWriteFinished(cObject* receiver, const cMessage& message);
    static void OnMatchOutcome(cObject* receiver, const cMessage& message);
    static void OnOnlineFinished(cObject* receiver, const cMessage& message);

    int32_t m_leaderboardResult = 0;
    int32_t m_matchResult = 0;
    MatchStep m_matchStep = MatchStep::kFinish;     // the step whose message is awaited
    std::unique_ptr<LeaderboardWriteRequest> m_pending;
    LeaderboardWriteRequest m_written;      // the entries of the write that runs, kept to its end
    OnlineCall m_onlineCall;
    TopPageSource m_topPage;
};
