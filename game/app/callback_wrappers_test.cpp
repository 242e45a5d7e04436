/*
 * Checks that each wrapper sends a message only to subscribers of its own {class, code} pair, and
 * that the argument stack holds the profile index and only those argument values whose flags are
 * set. Record stores the value type names of each received message in a function-local list, which
 * is cleared after subscribing.
 */
#include "game/app/callback_wrappers.h"

#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/variant_stack.h"
#include "engine/online/leaderboard.h"
#include "engine/online/profile_system.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The argument types of every message received, as value type names.
std::vector<std::vector<const char*>>& Received()
{
    static std::vector<std::vector<const char*>> received;
    return received;
}

void Record(cObject*, const cMessage& message)
{
    std::vector<const char*> types;
    // A message without a payload is recorded as an empty list, as the last leaderboard
    // notification with no argument expects.
    if (const auto* arguments = static_cast<const cVariantStack*>(message.payload.Get())) {
        for (int32_t i = 0; i < arguments->Count(); ++i)
            types.push_back(arguments->TypeAt(i).name);
    }
    Received().push_back(types);
}

TEST(CallbackWrappersTest, NotificationsBecomeMessagesWithTheValueAndTheGivenFlags)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    cMessageServer messages;
    cProfileSystemCallbackWrapper profile;
    cLeaderboardCallbackWrapper leaderboard;
    for (cObject* object : std::initializer_list<cObject*>{&messages, &profile, &leaderboard})
        object->MarkMemberOwned();
    // Only code 13 of the profile system and code 1 of the leaderboard are subscribed, so the code
    // 14 notification sends nothing and four lists are expected.
    messages.Subscribe(&profile, &Record, {cProfileSystem::Class()->Index(), 13});
    messages.Subscribe(&leaderboard, &Record, {cLeaderboard::Class()->Index(), 1});
    Received().clear();

    const OnlineEventArgument both{OnlineEventArgument::kTruthGiven | OnlineEventArgument::kIntegerGiven, true, 5};
    // The truth value is set but only the integer flag is given, so the leaderboard message must
    // carry a single "int" and no "bool".
    const OnlineEventArgument second{OnlineEventArgument::kIntegerGiven, true, 6};
    profile.OnProfileEvent(13, 1, nullptr);
    profile.OnProfileEvent(13, 1, &both);
    profile.OnProfileEvent(14, 1, &both);       // nobody listens
    leaderboard.OnLeaderboardEvent(1, &second);
    leaderboard.OnLeaderboardEvent(1, nullptr);

    ASSERT_EQ(Received().size(), 4u);
    EXPECT_EQ(Received()[0].size(), 1u);
    EXPECT_STREQ(Received()[0][0], "int");
    EXPECT_EQ(Received()[1].size(), 3u);
    EXPECT_EQ(Received()[2].size(), 1u);
    EXPECT_STREQ(Received()[1][2], "int");
    EXPECT_STREQ(Received()[2][0], "int");
    EXPECT_TRUE(Received()[3].empty());
}

}  // namespace
