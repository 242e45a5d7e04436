#include "host/steam/steam_matchmaking.h"

#include "host/steam/steam_lobby_file.h"
#include "host/steam/steam_networking.h"
#include "host/steam/steam_user.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// kMe is the same value as the default user id in steam_networking.cpp, and the other two follow
// it, so the three members are told apart only by their last digit.
constexpr uint64_t kMe = 76561197960265729ull;
constexpr uint64_t kOther = 76561197960265730ull;
constexpr uint64_t kThird = 76561197960265731ull;

// One recorder type serves as both a callback, through the one-argument Run, and a call result,
// through the two-argument Run. Payload must be the struct belonging to the callback number it is
// registered for, since the cast is not checked. An input/output failure still copies the payload
// and is also counted.
template <typename Payload>
class cRecorder : public cSteamCallback, public cSteamCallResult {
public:
    void Run(void* payload) override { seen.push_back(*static_cast<Payload*>(payload)); }
    void Run(void* payload, bool ioFailure) override
    {
        seen.push_back(*static_cast<Payload*>(payload));
        failures += ioFailure ? 1 : 0;
    }
    std::vector<Payload> seen;
    int failures = 0;
};

class SteamMatchmakingTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Naming the folder after the process id keeps test processes running side by side out of
        // each other's lobby files; removing it first clears anything a crashed earlier run left
        // behind.
        root = std::filesystem::temp_directory_path() / ("steam_mm_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        steam_host::Reset();
        steam_host::ResetUser();
        steam_host::ResetMatchmaking();
        steam_host::SetStorageRoot(root.string());
        steam_host::SetUserSteamId(kMe);
        // SteamMatchmaking() is null until Steam runs, so every test depends on this assertion.
        ASSERT_TRUE(SteamAPI_Init());
        SteamAPI_RegisterCallback(&chat, kSteamLobbyChatUpdateCallback);
        SteamAPI_RegisterCallback(&data, kSteamLobbyDataUpdateCallback);
        SteamAPI_RegisterCallback(&kicked, kSteamLobbyKickedCallback);
    }
    void TearDown() override
    {
        SteamAPI_UnregisterCallback(&chat);
        SteamAPI_UnregisterCallback(&data);
        SteamAPI_UnregisterCallback(&kicked);
        steam_host::ResetMatchmaking();
        // A test's SetUserSteamId changes the id held by the networking state, and ResetNetworking
        // reads the ids back from the environment, so the next test again starts as the default
        // user.
        steam_host::ResetNetworking();
        steam_host::Reset();
        std::filesystem::remove_all(root);
    }

    // Creates a public lobby as the current user and completes the call with a single run. It
    // returns 0 when no result arrived, which lets callers stop on ASSERT_NE.
    uint64_t Create(int limit)
    {
        cRecorder<cSteamLobbyCreated> created;
        const SteamAPICall_t call = SteamMatchmaking()->CreateLobby(k_ELobbyTypePublic, limit);
        SteamAPI_RegisterCallResult(&created, call);
        SteamAPI_RunCallbacks();
        EXPECT_EQ(created.seen.size(), 1u);
        EXPECT_EQ(created.seen.empty() ? 0 : created.seen[0].result, k_EResultOK);
        return created.seen.empty() ? 0 : created.seen[0].lobbyId;
    }

    std::filesystem::path root;
    cRecorder<cSteamLobbyChatUpdate> chat;
    cRecorder<cSteamLobbyDataUpdate> data;
    cRecorder<cSteamLobbyKicked> kicked;
};

TEST_F(SteamMatchmakingTest, ALobbyIsFoundByItsDataAndJoinedUpToItsLimit)
{
    const uint64_t lobby = Create(2);
    ASSERT_NE(lobby, 0u);
    cSteamMatchmaking& mm = *SteamMatchmaking();
    EXPECT_TRUE(mm.SetLobbyData(lobby, "context_gamemode", "3"));
    EXPECT_EQ(mm.GetLobbyOwner(lobby), kMe);
    EXPECT_STREQ(mm.GetLobbyData(lobby, "context_gamemode"), "3");
    EXPECT_STREQ(mm.GetLobbyData(lobby, "missing"), "");

    // Another user finds it: filters compare the lobby's value with the filter's.
    steam_host::SetUserSteamId(kOther);
    steam_host::ResetMatchmaking();
    struct Case {
        int value;
        int comparison;
        uint32_t found;
    } cases[] = {
        {3, k_ELobbyComparisonEqual, 1},         {2, k_ELobbyComparisonEqual, 0},
        {3, k_ELobbyComparisonNotEqual, 0},      {4, k_ELobbyComparisonLessThan, 1},
        {3, k_ELobbyComparisonEqualToOrLessThan, 1}, {2, k_ELobbyComparisonGreaterThan, 1},
        {3, k_ELobbyComparisonEqualToOrGreaterThan, 1}, {4, k_ELobbyComparisonEqualToOrGreaterThan, 0},
    };
    for (const Case& c : cases) {
        cRecorder<cSteamLobbyMatchList> list;
        mm.AddRequestLobbyListNumericalFilter("context_gamemode", c.value, c.comparison);
        SteamAPI_RegisterCallResult(&list, mm.RequestLobbyList());
        SteamAPI_RunCallbacks();
        ASSERT_EQ(list.seen.size(), 1u);
        EXPECT_EQ(list.seen[0].lobbiesMatching, c.found) << c.value << " " << c.comparison;
    }
    // A lobby that lacks the key fails a numerical filter of any comparison, including Equal to 0.
    mm.AddRequestLobbyListNumericalFilter("absent", 0, k_ELobbyComparisonEqual);
    cRecorder<cSteamLobbyMatchList> none;
    SteamAPI_RegisterCallResult(&none, mm.RequestLobbyList());
    SteamAPI_RunCallbacks();
    EXPECT_EQ(none.seen.at(0).lobbiesMatching, 0u) << "a lobby without the key does not match";

    cRecorder<cSteamLobbyEnter> entered;
    SteamAPI_RegisterCallResult(&entered, mm.JoinLobby(lobby));
    SteamAPI_RunCallbacks();
    ASSERT_EQ(entered.seen.size(), 1u);
    EXPECT_EQ(entered.seen[0].chatRoomEnterResponse, k_EChatRoomEnterResponseSuccess);
    // Members are indexed in the order they joined: the owner is at 0 and the newcomer at 1.
    EXPECT_EQ(mm.GetNumLobbyMembers(lobby), 2);
    EXPECT_EQ(mm.GetLobbyMemberByIndex(lobby, 1), kOther);

    // A third user against a limit of 2 gets the Full response instead of a failed call.
    steam_host::SetUserSteamId(kThird);
    steam_host::ResetMatchmaking();
    cRecorder<cSteamLobbyEnter> full;
    SteamAPI_RegisterCallResult(&full, mm.JoinLobby(lobby));
    SteamAPI_RunCallbacks();
    EXPECT_EQ(full.seen.at(0).chatRoomEnterResponse, k_EChatRoomEnterResponseFull);
}

// A lobby its owner makes unjoinable is neither listed nor entered, and only the owner changes
// that; made joinable again, it is both.
TEST_F(SteamMatchmakingTest, AnUnjoinableLobbyIsNeitherListedNorEntered)
{
    const uint64_t lobby = Create(4);
    ASSERT_NE(lobby, 0u);
    cSteamMatchmaking& mm = *SteamMatchmaking();
    // Switching the user also clears the view of lobbies, so each identity reads the lobby file
    // afresh.
    const auto asOther = [](uint64_t user) {
        steam_host::SetUserSteamId(user);
        steam_host::ResetMatchmaking();
    };
    const auto found = [&mm] {
        cRecorder<cSteamLobbyMatchList> list;
        SteamAPI_RegisterCallResult(&list, mm.RequestLobbyList());
        SteamAPI_RunCallbacks();
        // 99 stands for no result having arrived, so it cannot be mistaken for an empty list.
        return list.seen.empty() ? 99u : list.seen[0].lobbiesMatching;
    };
    const auto enter = [&mm, lobby] {
        cRecorder<cSteamLobbyEnter> entered;
        SteamAPI_RegisterCallResult(&entered, mm.JoinLobby(lobby));
        SteamAPI_RunCallbacks();
        return entered.seen.empty() ? 0u : entered.seen[0].chatRoomEnterResponse;
    };
    EXPECT_TRUE(mm.SetLobbyJoinable(lobby, false));

    asOther(kOther);
    EXPECT_EQ(found(), 0u);
    EXPECT_EQ(enter(), uint32_t(k_EChatRoomEnterResponseNotAllowed));
    // A member that is not the owner gets false, and the second found() shows the lobby stayed
    // unjoinable.
    EXPECT_FALSE(mm.SetLobbyJoinable(lobby, true)) << "not the owner";
    EXPECT_EQ(found(), 0u);

    asOther(kMe);
    EXPECT_TRUE(mm.SetLobbyJoinable(lobby, true));
    asOther(kThird);
    EXPECT_EQ(found(), 1u);
    EXPECT_EQ(enter(), uint32_t(k_EChatRoomEnterResponseSuccess));
    EXPECT_EQ(mm.GetNumLobbyMembers(lobby), 2);
}

TEST_F(SteamMatchmakingTest, MembersComingAndGoingRaiseChatUpdatesWithTheirReason)
{
    // The long silence keeps members from being removed as disconnected while the test runs.
    steam_host::SetMemberSilenceMs(60000);
    const uint64_t lobby = Create(4);
    steam_host::EnterLobbyAs(lobby, kOther);
    steam_host::EnterLobbyAs(lobby, kThird);
    // Both members written by EnterLobbyAs show up in one run as two Entered updates, in the order
    // they entered.
    SteamAPI_RunCallbacks();
    ASSERT_EQ(chat.seen.size(), 2u);
    EXPECT_EQ(chat.seen[0].userChanged, kOther);
    EXPECT_EQ(chat.seen[0].chatMemberStateChange, k_EChatMemberStateChangeEntered);

    steam_host::RemoveLobbyMember(lobby, kOther, k_EChatMemberStateChangeKicked);
    SteamAPI_RunCallbacks();
    ASSERT_EQ(chat.seen.size(), 3u);
    EXPECT_EQ(chat.seen[2].userChanged, kOther);
    EXPECT_EQ(chat.seen[2].chatMemberStateChange, k_EChatMemberStateChangeKicked);
    // The view now matches the file, so a second run raises nothing for the same removal.
    SteamAPI_RunCallbacks();
    EXPECT_EQ(chat.seen.size(), 3u) << "reported once";

    // When this user is the one removed, LobbyKicked is raised for the lobby.
    steam_host::RemoveLobbyMember(lobby, kMe, k_EChatMemberStateChangeKicked);
    SteamAPI_RunCallbacks();
    ASSERT_EQ(kicked.seen.size(), 1u) << "this user removed";
    EXPECT_EQ(kicked.seen[0].lobbyId, lobby);
}

TEST_F(SteamMatchmakingTest, ASilentMemberIsDisconnectedAndTheFirstToJoinBecomesOwner)
{
    steam_host::SetMemberSilenceMs(60000);
    const uint64_t lobby = steam_host::CreateLobbyAs(kOther, 4, {{"name", "x"}});
    steam_host::EnterLobbyAs(lobby, kThird);
    cRecorder<cSteamLobbyEnter> entered;
    SteamAPI_RegisterCallResult(&entered, SteamMatchmaking()->JoinLobby(lobby));
    SteamAPI_RunCallbacks();
    ASSERT_EQ(entered.seen.size(), 1u);
    // A silence of 0 plus a 2 ms sleep leaves kOther and kThird silent for too long, so the next
    // run removes both as disconnected. kMe stays, since this process marks its own presence, and
    // becomes owner as the first remaining member to join. The owner change is reported once, as
    // LobbyDataUpdate.
    steam_host::SetMemberSilenceMs(0);
    ::usleep(2000);
    SteamAPI_RunCallbacks();
    ASSERT_EQ(chat.seen.size(), 2u);
    EXPECT_EQ(chat.seen[0].chatMemberStateChange, k_EChatMemberStateChangeDisconnected);
    EXPECT_EQ(SteamMatchmaking()->GetLobbyOwner(lobby), kMe) << "the only one left";
    EXPECT_EQ(data.seen.size(), 1u) << "the owner changed";
}

TEST_F(SteamMatchmakingTest, ListsMayComeWithoutDataUntilRequested)
{
    // The name contains an apostrophe to show that a value with punctuation comes back exactly as
    // written.
    const uint64_t lobby = steam_host::CreateLobbyAs(kOther, 4, {{"name", "Ann's game"}});
    steam_host::SetLobbyListWithoutData(true);
    cRecorder<cSteamLobbyMatchList> list;
    SteamAPI_RegisterCallResult(&list, SteamMatchmaking()->RequestLobbyList());
    SteamAPI_RunCallbacks();
    ASSERT_EQ(SteamMatchmaking()->GetLobbyByIndex(0), lobby);
    EXPECT_STREQ(SteamMatchmaking()->GetLobbyData(lobby, "name"), "");
    EXPECT_TRUE(SteamMatchmaking()->RequestLobbyData(lobby));
    // RequestLobbyData only queues the fetch; the data and its LobbyDataUpdate come with the next
    // run.
    EXPECT_STREQ(SteamMatchmaking()->GetLobbyData(lobby, "name"), "") << "fetched by the next run";
    SteamAPI_RunCallbacks();
    ASSERT_EQ(data.seen.size(), 1u);
    EXPECT_EQ(data.seen[0].lobbyId, lobby);
    EXPECT_STREQ(SteamMatchmaking()->GetLobbyData(lobby, "name"), "Ann's game");
}

TEST_F(SteamMatchmakingTest, FailedCallsAndResultsAreInjectable)
{
    // Only the single CreateLobby fails; the RequestLobbyList after it gets a valid handle whose
    // result then completes as an input/output failure.
    steam_host::FailMatchmakingCalls(1);
    EXPECT_EQ(SteamMatchmaking()->CreateLobby(k_ELobbyTypePublic, 4), k_uAPICallInvalid);
    steam_host::FailNextCallResult();
    cRecorder<cSteamLobbyMatchList> list;
    SteamAPI_RegisterCallResult(&list, SteamMatchmaking()->RequestLobbyList());
    SteamAPI_RunCallbacks();
    EXPECT_EQ(list.failures, 1);
}

// Records a steam id for each answer and 0 for each failure, in the order the answers come, so one
// vector checks both outcome and order.
class cPingRecorder : public cSteamMatchmakingPingResponse {
public:
    void ServerResponded(const cSteamGameServerItem& server) override { answers.push_back(server.steamId); }
    void ServerFailedToRespond() override { answers.push_back(0); }
    std::vector<uint64_t> answers;
};

TEST_F(SteamMatchmakingTest, ARegisteredServerAnswersAPingWithItsSteamId)
{
    const uint32_t ip = 127 | 0 << 8 | 0 << 16 | 2u << 24;
    steam_host::RegisterGameServer(ip, 27015, 90071992547409921ull);
    cPingRecorder ping;
    SteamMatchmakingServers()->PingServer(ip, 27015, &ping);
    SteamMatchmakingServers()->PingServer(ip, 27016, &ping);
    EXPECT_TRUE(ping.answers.empty());
    SteamAPI_RunCallbacks();
    EXPECT_EQ(ping.answers, (std::vector<uint64_t>{90071992547409921ull, 0}));
    EXPECT_EQ(steam_host::TakePings(), (std::vector<std::string>{"127.0.0.2:27015", "127.0.0.2:27016"}));
}

}

namespace {

// This user's last-seen time in the lobby's file; 0 when not a member.
int64_t SeenInFile(const std::filesystem::path& root, uint64_t lobby)
{
    // Reads the lobby file directly, as another process would, and returns kMe's last-seen time
    // from it.
    const std::optional<cLobbyFile> file = ReadLobbyFile(root / "lobbies" / std::to_string(lobby));
    const cLobbyMember* member = file ? file->Find(kMe) : nullptr;
    return member != nullptr ? member->seenMs : 0;
}

}  // namespace

TEST_F(SteamMatchmakingTest, AMemberStaysPresentWhileItsGameRunsNoCallbacks)
{
    steam_host::SetMemberSilenceMs(60000);
    const uint64_t lobby = steam_host::CreateLobbyAs(kOther, 4, {{"name", "x"}});
    cRecorder<cSteamLobbyEnter> entered;
    SteamAPI_RegisterCallResult(&entered, SteamMatchmaking()->JoinLobby(lobby));
    SteamAPI_RunCallbacks();
    ASSERT_EQ(entered.seen.size(), 1u);
    // No callbacks from here on, as in a game loading a level: the presence still moves on, twice
    // (the wait counts those writes; its bound only stops a broken build from hanging).
    int64_t seen = SeenInFile(root, lobby);
    ASSERT_NE(seen, 0);
    // wait counts milliseconds in 10 ms steps, up to 60 s. The presence thread writes every 500
    // ms, so two changes of seenMs normally come within about a second.
    int writes = 0;
    for (int wait = 0; writes < 2 && wait < 60000; wait += 10) {
        ::usleep(10000);
        const int64_t now = SeenInFile(root, lobby);
        writes += now != seen ? 1 : 0;
        seen = now;
    }
    EXPECT_EQ(writes, 2) << "the presence was written without SteamAPI_RunCallbacks";
    // kOther still counts as a member because the 60000 ms silence has not run out.
    EXPECT_EQ(SteamMatchmaking()->GetNumLobbyMembers(lobby), 2);
}
