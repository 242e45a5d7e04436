// lobby_session_tests DIR host | join | invite LOBBY_ID
//
// One machine of the Steam lobby session test (lobby_session.sh): match-making through the
// front end and the Steam stand-in, whose lobbies live in the shared folder and whose packets
// travel between processes over loopback. Progress goes to standard error and, as marker files,
// to DIR:
//   host    hosts a lobby (DIR/lobby holds its id), waits for two players (DIR/hosted), then stops
//           abruptly when DIR/stop_host appears (once both have joined), leaving the others to
//           migrate;
//   join    finds the lobby by a filtered search and joins it (DIR/<steam id>.joined), then
//           follows the host migration (DIR/<steam id>.migrated);
//   invite  joins LOBBY_ID through "+connect_lobby" and the invitation message.
// The joiners wait for three members, write them to DIR/<steam id>.members (sorted Steam ids)
// and leave once DIR/done appears. Exit code 0 when all happened within the time limit.

#include "engine/core/app/scheduler.h"
#include "engine/core/app/stub.h"
#include "engine/core/app/thread_system.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/variant_stack.h"
#include "engine/net/game/net_game_api.h"
#include "engine/online/match_api.h"
#include "engine/online/profile_system.h"
#include "engine/online/steam/match_api_slave_win32.h"
#include "host/steam/steam_api.h"
#include "host/steam/steam_networking.h"

#include "tools/process_test.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

// Runs one process of a three-process lobby test through cMatchAPI. Each process goes online, then
// hosts a lobby, finds and joins it by a filtered search, or joins it by invitation, and writes
// marker files to the shared folder so that a script can order the processes. cMachine owns the
// thread system, message server, scheduler, net API, profiles and match API, and its pump drives
// them all. Every cMatchAPI message is logged and recorded in g_codes, and each wait counts those
// codes. The profile system subclass overrides BuildFileNames with an empty body.
class cLobbySessionProfiles : public cProfileSystem {
    BRISOLT_CLASS(cLobbySessionProfiles, cProfileSystem);

public:
    void BuildFileNames() override {}
};

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cLobbySessionProfiles);

namespace {

// Passed to every wait, so each RunUntil has its own budget.
constexpr auto kTimeLimit = std::chrono::seconds(40);
// Host and joiner share these values: the host creates its lobby with kGameMode and
// {kTrackContext, kTrack}, and the joiner searches with the same ones, so the filter matches.
constexpr int32_t kSearchType = 1;
constexpr int32_t kGameMode = 1;
constexpr uint32_t kTrackContext = 0;
constexpr uint32_t kTrack = 7;

std::string g_role;
std::filesystem::path g_dir;
std::vector<int32_t> g_codes;       // the cMatchAPI messages seen, in order

// This machine in the log: its role and Steam id.
std::string Who()
{
    return g_role + " " + std::to_string(steam_host::UserSteamId());
}

void Say(const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", Who().c_str(), text.c_str());
}

// Waits compare this count exactly (== 1, == 2), so a duplicated message makes that wait run until
// the time limit.
int Seen(int32_t code)
{
    return static_cast<int>(std::count(g_codes.begin(), g_codes.end(), code));
}

// A payload, when present, is read as a cVariantStack: each entry prints as true or false if its
// type is Bool, and is otherwise read as an int32_t.
void Record(cObject*, const cMessage& message)
{
    g_codes.push_back(message.type.b);
    std::string text = "message " + std::to_string(message.type.b);
    if (const auto* stack = static_cast<const cVariantStack*>(message.payload.Get())) {
        for (int32_t i = 0; i < stack->Count(); ++i) {
            if (&stack->TypeAt(i) == &ValueType(eValueType::Bool))
                text += *static_cast<const bool*>(stack->ValueAt(i)) ? " true" : " false";
            else
                text += " " + std::to_string(*static_cast<const int32_t*>(stack->ValueAt(i)));
        }
    }
    Say(text);
}

// Writes to name.tmp and then renames it, so a process polling for the marker never reads a
// half-written file.
void Mark(const std::string& name, const std::string& text = "")
{
    std::ofstream(g_dir / (name + ".tmp")) << text;
    std::filesystem::rename(g_dir / (name + ".tmp"), g_dir / name);
}

class cMachine {
public:
    // The profile is flagged online and signed in, and the "+connect_lobby <id>" arguments are
    // pushed, all before the match API is made and initialised.
    explicit cMachine(const char* invitation)
    {
        threads = new cThreadSystem();
        scheduler.SetClockSource(&SteadyMilliseconds);
        scheduler.Init();
        // Record is subscribed to every cMatchAPI code from 0 through kMsgInvitationReceived.
        for (int32_t code = 0; code <= cMatchAPI::kMsgInvitationReceived; ++code)
            messages.Subscribe(&listener, &Record, {cMatchAPI::Class()->Index(), code});
        net = new cNetAPI_Game();
        net->Init();
        auto* profile = new cPlayerProfile;
        profile->stateFlags = cMatchAPISlave_Win32::kProfileOnline | cMatchAPISlave_Win32::kProfileSignedIn;
        profiles.AddProfile(profile);
        if (invitation != nullptr) {
            stub.Arguments.PushBack(cString("+connect_lobby"));
            stub.Arguments.PushBack(cString(invitation));
        }
        match = new cMatchAPI();
        match->Init();
        // Registers the search type that Join's FindSessions names, with the track context as its
        // filter.
        match->AddSearchDescription({kSearchType, {{kTrackContext, 0, 0, 0}}});
    }
    // Deletes in reverse order of creation: match API, then net API, then the thread system.
    ~cMachine()
    {
        delete match;
        delete net;
        threads->Destroy();
    }

    // Each 5 ms turn runs due scheduler ticks, then Steam callbacks, then the match API's update.
    bool RunUntil(const std::string& what, const std::function<bool()>& done)
    {
        return PumpUntil(Who().c_str(), what.c_str(), kTimeLimit, std::chrono::milliseconds(5), done, [this] {
            scheduler.RunDueTicks();
            SteamAPI_RunCallbacks();
            match->Update();
        });
    }
    cMatchAPISlave_Win32& Slave() { return *cMatchAPISlave_Win32::Instance(); }
    // Sorting makes the text depend only on the set of members: ids 30, 10, 20 become
    // "10\n20\n30\n" on every machine, so the .members files can be compared.
    std::string MemberList()
    {
        std::vector<uint64_t> ids;
        for (const cMatchAPISlave_Win32::Member& member : Slave().Members())
            ids.push_back(member.steamId);
        std::sort(ids.begin(), ids.end());
        std::string text;
        for (uint64_t id : ids)
            text += std::to_string(id) + "\n";
        return text;
    }

    cThreadSystem* threads;
    cMessageServer messages;
    cScheduler scheduler;
    cObject listener;
    cStub stub;
    cLobbySessionProfiles profiles;
    cNetAPI_Game* net;
    cMatchAPI* match;
};

bool GoOnline(cMachine& machine)
{
    // Initialize must answer kOnlineInProgress, and exactly one kMsgInitialized must follow.
    return machine.match->Initialize(0) == kOnlineInProgress &&
           machine.RunUntil("online", [] { return Seen(cMatchAPI::kMsgInitialized) == 1; });
}

bool Host(cMachine& machine)
{
    if (!GoOnline(machine) || machine.Slave().CreateSession({0x10, 4, 0, kGameMode, {{kTrackContext, kTrack}}}) != kOnlineInProgress)
        return false;
    // The kMsgSessionCreated message alone is not enough; the slave must also report kHosting.
    if (!machine.RunUntil("hosting", [] { return Seen(cMatchAPI::kMsgSessionCreated) == 1; }) ||
        machine.Slave().State() != cMatchAPISlave_Win32::kHosting)
        return false;
    // The lobby id is written for the invite process, which takes it as LOBBY_ID.
    Mark("lobby", std::to_string(machine.Slave().SessionId()));
    // Two joins: the searching joiner and the invited one.
    if (!machine.RunUntil("two players joined", [] { return Seen(cMatchAPI::kMsgPlayerJoined) == 2; }))
        return false;
    Mark("hosted");
    if (!machine.RunUntil("told to stop", [] { return std::filesystem::exists(g_dir / "stop_host"); }))
        return false;
    // Stops without leaving: the others see this machine fall silent.
    Say("stopping");
    // _exit does not flush stdio, so stderr is flushed first. It also skips the destructors and
    // SteamAPI_Shutdown, so the lobby is never left.
    std::fflush(stderr);
    _exit(0);
}

bool FinishAsMember(cMachine& machine)
{
    // After migration one of these machines may host, so kHosting is accepted as well as kJoined;
    // every member must also carry a player id of zero or more.
    if (!machine.RunUntil("three members", [&] {
            return machine.Slave().Members().size() == 3 &&
                   (machine.Slave().State() == cMatchAPISlave_Win32::kHosting || machine.Slave().State() == cMatchAPISlave_Win32::kJoined) &&
                   std::all_of(machine.Slave().Members().begin(), machine.Slave().Members().end(),
                               [](const auto& member) { return member.playerId >= 0; });
        }))
        return false;
    Mark(std::to_string(steam_host::UserSteamId()) + ".members", machine.MemberList());
    if (!machine.RunUntil("done", [] { return std::filesystem::exists(g_dir / "done"); }))
        return false;
    // Leaves only after DIR/done appears, so both members stay until the script has read the
    // .members files.
    machine.Slave().LeaveSession();
    return true;
}

bool Join(cMachine& machine)
{
    if (!GoOnline(machine) || machine.Slave().FindSessions({kSearchType, 0, kGameMode, {{kTrackContext, kTrack}}}) != kOnlineInProgress)
        return false;
    // Exactly one search result must come back, and that one is joined.
    if (!machine.RunUntil("found", [] { return Seen(cMatchAPI::kMsgSearchFinished) == 1; }) || machine.Slave().SearchResults().size() != 1)
        return false;
    if (machine.Slave().JoinSession(machine.Slave().SearchResults()[0]) != kOnlineInProgress ||
        !machine.RunUntil("joined", [] { return Seen(cMatchAPI::kMsgSessionJoined) == 1; }) ||
        machine.Slave().State() != cMatchAPISlave_Win32::kJoined)
        return false;
    Mark(std::to_string(steam_host::UserSteamId()) + ".joined");
    // Both migration messages must arrive exactly once; the wait starts after the joined marker,
    // which the script waits for before it creates stop_host.
    if (!machine.RunUntil("host migrated", [] {
            return Seen(cMatchAPI::kMsgHostMigrationStarted) == 1 && Seen(cMatchAPI::kMsgHostMigrationFinished) == 1;
        }))
        return false;
    Mark(std::to_string(steam_host::UserSteamId()) + ".migrated");
    return FinishAsMember(machine);
}

bool Invite(cMachine& machine)
{
    if (!GoOnline(machine))
        return false;
    // The gate is opened first, and then the wait is for the invitation that the "+connect_lobby"
    // arguments bring.
    machine.match->SetInvitationGate(true);
    if (!machine.RunUntil("invited", [] { return Seen(cMatchAPI::kMsgInvitationReceived) == 1; }))
        return false;
    if (machine.Slave().JoinInvitedSession() != kOnlineInProgress ||
        !machine.RunUntil("joined", [] { return Seen(cMatchAPI::kMsgSessionJoined) == 1; }) ||
        machine.Slave().State() != cMatchAPISlave_Win32::kJoined)
        return false;
    return FinishAsMember(machine);
}

}  // namespace

int main(int argc, char** argv)
{
    // Only invite needs the third argument, LOBBY_ID.
    if (argc < 3 || (std::strcmp(argv[2], "invite") == 0 && argc < 4)) {
        std::fprintf(stderr, "usage: %s DIR host|join|invite LOBBY_ID\n", argv[0]);
        return 1;
    }
    g_dir = argv[1];
    g_role = argv[2];
    // Both the class hierarchy and the Steam API must be ready before cMachine is built.
    if (!cClassRegistry::Global().FinalizeHierarchy() || !SteamAPI_Init())
        return 1;
    NetTuning().DefaultPort = 27015;
    bool passed = false;
    {
        cMachine machine(g_role == "invite" ? argv[3] : nullptr);
        passed = g_role == "host" ? Host(machine) : g_role == "join" ? Join(machine) : Invite(machine);
        // Host never returns true, since it either fails or exits, so only joiners reach this wait
        // for kIdle; its result does not change passed.
        if (passed)
            machine.RunUntil("left", [&] { return machine.Slave().State() == cMatchAPISlave_Win32::kIdle; });
    }
    // Runs after the scope has destroyed the machine and its match API.
    SteamAPI_Shutdown();
    Say(passed ? "passed" : "FAILED");
    return passed ? 0 : 1;
}
