/*
 * Drives MatchMakingCheck through a real message server and match front end whose slave logs each
 * Initialize and Terminate and answers both with a set result. One test follows the full
 * initialise-then-terminate round and checks that a second Start does nothing. The other has the
 * slave refuse and checks that the check ends before any message.
 */
#include "game/app/match_making_check.h"

#include "engine/online/match_api.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A slave that answers Initialize and Terminate with the set answer and logs them.
class cCheckedSlave : public iMatchAPISlave {
public:
    // The log is held by reference, so the fixture's vector sees each call made after the slave is
    // adopted.
    explicit cCheckedSlave(std::vector<std::string>& log, int32_t answer) : m_log(log), m_answer(answer) {}
    int32_t Initialize(const int32_t*) override { return Log("initialize"); }
    int32_t Terminate() override { return Log("terminate"); }
    int32_t GetSessionJoinable(uint8_t*) override { return kOnlineNoSession; }
    int32_t GetLocalPlayerId(int32_t*) override { return kOnlineNoSession; }
    int32_t CreateSession(const MatchSessionParameters&) override { return kOnlineBusy; }
    int32_t JoinSession(const MatchSearchResult&) override { return kOnlineBusy; }
    int32_t JoinInvitedSession() override { return kOnlineNotInvited; }
    int32_t ShowInviteDialog() override { return kOnlineFailed; }
    int32_t StartGame() override { return kOnlineFailed; }
    int32_t EndGame() override { return kOnlineFailed; }
    int32_t LeaveSession() override { return kOnlineFailed; }
    int32_t ShowPlayerProfile(int32_t) override { return kOnlineFailed; }
    int32_t FindSessions(const MatchSearchParameters&) override { return kOnlineBusy; }
    int32_t RefreshSearch() override { return kOnlineFailed; }
    int32_t ClearSearchResults() override { return kOnlineFailed; }
    // Every call but Initialize and Terminate answers with a fixed result; the check never makes
    // those calls.
    int32_t Update() override { return kOnlineOK; }
    uint64_t SessionId() const override { return 0; }

private:
    int32_t Log(const char* step)
    {
        m_log.push_back(step);
        return m_answer;
    }

    std::vector<std::string>& m_log;
    int32_t m_answer;
};

class MatchMakingCheckTest : public testing::Test {
protected:
    // Members are built in declaration order, so the message server and front end exist before the
    // check, and the check is destroyed first.
    cMessageServer messages;
    cMatchAPI match;
    MatchMakingCheck check;
    std::vector<std::string> log;
};

TEST_F(MatchMakingCheckTest, GoesOnlineThenClosesOnce)
{
    match.AdoptSlave(new cCheckedSlave(log, kOnlineInProgress));
    check.Start(0);
    EXPECT_TRUE(check.Running());
    match.Post(cMatchAPI::kMsgInitialized, {cMatchAPI::Truth(true), cMatchAPI::Integer(0)});
    EXPECT_EQ(log, (std::vector<std::string>{"initialize", "terminate"}));
    match.Post(cMatchAPI::kMsgTerminated, {cMatchAPI::Truth(true)});
    EXPECT_FALSE(check.Running());
    // The second Start returns at once because m_started is set, and the check is already
    // unsubscribed, so the following initialised message never reaches it.
    check.Start(0);
    match.Post(cMatchAPI::kMsgInitialized, {cMatchAPI::Truth(true), cMatchAPI::Integer(0)});
    EXPECT_EQ(log.size(), 2u) << "once per run; later messages are someone else's";
}

TEST_F(MatchMakingCheckTest, AServiceThatCannotGoOnlineEndsTheCheck)
{
    match.AdoptSlave(new cCheckedSlave(log, kOnlineFailed));
    check.Start(0);
    EXPECT_FALSE(check.Running());
    match.Post(cMatchAPI::kMsgInitialized, {cMatchAPI::Truth(true), cMatchAPI::Integer(0)});
    // The refused Initialize already unsubscribed the check, so the later initialised message
    // leads to no Terminate.
    EXPECT_EQ(log, (std::vector<std::string>{"initialize"}));
}

}
