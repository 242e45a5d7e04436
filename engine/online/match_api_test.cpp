/*
 * Tests the match-making front end with a recording slave in place of a platform one. It covers
 * result names, the NoInterface answer when no slave class can be made, forwarding to an adopted
 * slave, search-description lookup and the arguments of posted messages. gOrder collects the
 * Update calls the slaves receive, and gSeen the messages a subscriber sees.
 */
#include "engine/online/match_api.h"

#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/variant_stack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> gOrder;

class cRecordingSlave : public iMatchAPISlave {
public:
    // Answers InProgress only for profile 2, so two Initialize calls show that the front end
    // passes the profile through and returns the slave's own answer.
    int32_t Initialize(const int32_t* profile) override { return Store(*profile == 2 ? kOnlineInProgress : kOnlineFailed); }
    int32_t Terminate() override { return Store(kOnlineInProgress); }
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
    int32_t Update() override
    {
        gOrder.push_back("slave");
        return kOnlineOK;
    }
    uint64_t SessionId() const override { return 0; }
};

TEST(MatchAPI, ResultsHaveTheirNames)
{
    EXPECT_STREQ(OnlineResultName(kOnlineOK), "OK");
    EXPECT_STREQ(OnlineResultName(kOnlineNoInterface), "NoInterface");
    EXPECT_STREQ(OnlineResultName(kOnlineCancelled), "Cancelled");
    EXPECT_STREQ(OnlineResultName(kOnlineInProgress), "InProgress");
    EXPECT_STREQ(OnlineResultName(21), "Unknown");
    EXPECT_STREQ(OnlineResultName(-1), "Unknown");
}

TEST(MatchAPI, WithoutASlaveClassInitializeAnswersNoInterface)
{
    // No platform class is linked into this test: no slave can be made.
    cMatchAPI api;
    EXPECT_EQ(api.InvitationSlave(), nullptr);
    // Already set by the constructor, since no invitation slave could be made either.
    EXPECT_EQ(api.LastResult(), kOnlineNoInterface);
    EXPECT_EQ(api.Initialize(0), kOnlineNoInterface);
    EXPECT_EQ(api.LastResult(), kOnlineNoInterface);
    EXPECT_EQ(api.Slave(), nullptr);
    api.Update();   // nothing to update
}

TEST(MatchAPI, RunsTheAdoptedSlaveAndDropsItsSessionDataOnTerminate)
{
    cMatchAPI api;
    auto* slave = new cRecordingSlave;
    api.AdoptSlave(slave);
    EXPECT_EQ(slave->GetOwner(), &api);
    // The adopted slave is kept, so Initialize makes no new one and calls straight into it.
    EXPECT_EQ(api.Initialize(2), kOnlineInProgress);
    EXPECT_EQ(api.Initialize(1), kOnlineFailed);
    const uint8_t bytes[] = {1, 2};
    slave->LocalSessionData().SetFirst(bytes, 2);
    EXPECT_EQ(api.Terminate(), kOnlineInProgress);
    // Terminate clears the session data even though the slave's Terminate reported only
    // InProgress.
    EXPECT_TRUE(slave->LocalSessionData().First().empty());
    gOrder.clear();
    api.Update();
    // Only the slave appears because this front end has no invitation slave to update first.
    EXPECT_EQ(gOrder, (std::vector<std::string>{"slave"}));
}

TEST(MatchAPI, SearchDescriptionsAreFoundByTypeId)
{
    cMatchAPI api;
    api.AddSearchDescription({7, {{1, 5, 0, 1}}});
    api.AddSearchDescription({9, {}});
    ASSERT_NE(api.FindSearchDescription(7), nullptr);
    EXPECT_EQ(api.FindSearchDescription(7)->filters.size(), 1u);
    EXPECT_NE(api.FindSearchDescription(9), nullptr);
    EXPECT_EQ(api.FindSearchDescription(8), nullptr);
}

struct cSeen {
    int32_t code;
    std::vector<int32_t> values;
};
std::vector<cSeen> gSeen;

void Record(cObject*, const cMessage& message)
{
    cSeen seen{message.type.b, {}};
    // Bool entries are told apart by the identity of their type object; every other entry is read
    // as int32_t, which matches what Post pushes.
    if (const auto* stack = static_cast<const cVariantStack*>(message.payload.Get())) {
        for (int32_t i = 0; i < stack->Count(); ++i) {
            if (&stack->TypeAt(i) == &ValueType(eValueType::Bool))
                seen.values.push_back(*static_cast<const bool*>(stack->ValueAt(i)) ? 1 : 0);
            else
                seen.values.push_back(*static_cast<const int32_t*>(stack->ValueAt(i)));
        }
    }
    gSeen.push_back(seen);
}

TEST(MatchAPI, MessagesCarryTheirArgumentsInOrder)
{
    cMessageServer messages;
    cMatchAPI api;
    // Post reaches subscribers through cMessageServer::Instance(), so this local server must be
    // that instance. Only kMsgPlayerLeft is subscribed.
    messages.Subscribe(&api, &Record, {cMatchAPI::Class()->Index(), cMatchAPI::kMsgPlayerLeft});
    gSeen.clear();
    api.Post(cMatchAPI::kMsgPlayerLeft, {cMatchAPI::Integer(3), cMatchAPI::Integer(0), cMatchAPI::Integer(65536)});
    api.Post(cMatchAPI::kMsgSessionJoined, {cMatchAPI::Truth(true)});
    // The SessionJoined post goes to a code nobody subscribed to, so exactly one message is
    // recorded.
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].values, (std::vector<int32_t>{3, 0, 65536}));
}

}
