#pragma once
// Test support for the match-making slaves: the Steam stand-in running with its files in a
// temporary folder, the message server with a recorder of every cMatchAPI message, and the
// front end.

#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/variant_stack.h"
#include "engine/online/match_api.h"
#include "host/steam/steam_api.h"
#include "host/steam/steam_matchmaking.h"
#include "host/steam/steam_networking.h"
#include "host/steam/steam_p2p.h"
#include "host/steam/steam_user.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace match_test {

constexpr uint64_t kMe = 76561197960265729ull;
constexpr uint64_t kOther = 76561197960265730ull;
constexpr uint64_t kThird = 76561197960265731ull;

// Compared whole with the defaulted ==, so tests can match exact message sequences.
struct cSeenMatchMessage {
    int32_t code;
    std::vector<int32_t> values;    // truth values as 0 or 1
    bool operator==(const cSeenMatchMessage&) const = default;
};

inline std::vector<cSeenMatchMessage> gSeen;

// Reads the code from message.type.b and, when there is a payload, each variant on its stack: a
// bool becomes 0 or 1, and any other value is read as an int32_t. A message without a payload is
// recorded with no values.
inline void RecordMatchMessage(cObject*, const cMessage& message)
{
    cSeenMatchMessage seen{message.type.b, {}};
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

inline int CountSeen(int32_t code)
{
    int count = 0;
    for (const cSeenMatchMessage& seen : gSeen)
        count += seen.code == code ? 1 : 0;
    return count;
}

// The stand-in runs as user kMe with its files in a fresh folder.
class cSteamFixture : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }
    void SetUp() override
    {
        // A folder per process id, emptied first so files from an earlier run do not carry over.
        root = std::filesystem::temp_directory_path() / ("match_test_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        steam_host::Reset();
        steam_host::ResetUser();
        steam_host::ResetMatchmaking();
        steam_host::ResetNetworking();
        steam_host::SetStorageRoot(root.string());
        steam_host::SetUserSteamId(kMe);
        steam_host::SetMemberSilenceMs(600000);
        // Drains peer-session calls left from an earlier test, so TakeP2PSessionCalls later
        // returns only this test's calls.
        steam_host::TakeP2PSessionCalls();
        ASSERT_TRUE(SteamAPI_Init());
        gSeen.clear();
        // Subscribes the recorder to each code from 0 through kMsgInvitationReceived.
        for (int32_t code = 0; code <= cMatchAPI::kMsgInvitationReceived; ++code)
            messages.Subscribe(&recorder, &RecordMatchMessage, {cMatchAPI::Class()->Index(), code});
    }
    void TearDown() override
    {
        steam_host::ResetMatchmaking();
        steam_host::ResetNetworking();
        steam_host::Reset();
        std::filesystem::remove_all(root);
    }

    std::filesystem::path root;
    cMessageServer messages;
    cObject recorder;
};

}  // namespace match_test
