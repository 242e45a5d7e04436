// net_lan_session_tests host KIND PORT | join KIND PORT [HOST_STEAM_ID]
//
// One machine of a LAN session through the game's network API, for the two-process test
// (net_lan_session.sh). The host hosts on PORT with transport KIND ("hosting" on standard error
// once it listens) and waits for two clients;
// each client sends a test message on channels 0, 1 and 2; once the host has all six it sends
// one to everybody, and the clients leave when it arrives; the host then stops politely. A
// UDP client (KIND 0) finds the host by browsing the LAN; a Steam client (KIND 4) joins the
// host's Steam ID. Exit code 0 when everything happened within the time limit, 1 otherwise.

#include "engine/core/app/scheduler.h"
#include "engine/core/app/thread_system.h"
#include "engine/core/io/memory_stream.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_int.h"
#include "engine/net/finder/net_server_finder.h"
#include "engine/net/game/net_game_api.h"
#include "engine/net/game/net_game_client.h"
#include "engine/net/message/net_message.h"
#include "engine/net/transport/net_transport.h"
#include "host/steam/steam_api.h"

#include "tools/process_test.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

// A test message: `Mark` is the sender's client id x 10 + the channel.
class cLanTestMessage : public cNetMessage {
    BRISOLT_CLASS(cLanTestMessage, cNetMessage);

public:
    static void DeclareProperties(cClassRecord& record);
    void Execute() override;
    int32_t mark = 0;
};

namespace {

constexpr auto kTimeLimit = std::chrono::seconds(30);
std::vector<int32_t> g_marks;       // of the messages executed here
std::vector<cMessage> g_messages;   // the API's engine messages, in order
const char* g_role = "";

void Say(const char* text, int value = 0)
{
    std::fprintf(stderr, "%s: %s %d\n", g_role, text, value);
}

bool Seen(int32_t code)
{
    for (const cMessage& message : g_messages) {
        if (message.type.b == code)
            return true;
    }
    return false;
}

int SeenCount(int32_t code)
{
    int count = 0;
    for (const cMessage& message : g_messages)
        count += message.type.b == code ? 1 : 0;
    return count;
}

bool HasMark(int32_t mark)
{
    for (int32_t seen : g_marks) {
        if (seen == mark)
            return true;
    }
    return false;
}

class cSession {
public:
    cSession()
    {
        system = new cThreadSystem();
        scheduler.SetClockSource(&SteadyMilliseconds);
        scheduler.Init();
        for (int32_t code = 0; code <= cNetAPI::NET_SERVERS_FOUND; ++code)
            messages.Subscribe(&listener, &Record, cMessageType{cNetAPI::Class()->Index(), code});
        api = new cNetAPI_Game();
        api->Init();
    }
    ~cSession()
    {
        delete api;
        system->Destroy();
    }

    // Runs the scheduler until `done` holds; false after the time limit.
    bool RunUntil(const char* what, const std::function<bool()>& done, const WaitEnd& lost = {})
    {
        return PumpUntil(g_role, what, kTimeLimit, std::chrono::milliseconds(2), done, [this] { scheduler.RunDueTicks(); },
                         lost);
    }

    NetResult SendOnChannel(int32_t mark, uint8_t channel)
    {
        cLanTestMessage message;
        message.mark = mark;
        if (channel == 0)
            return api->SendMessage(message);
        cMemoryStream stream;
        NetResult serialized = cNetMessage::Serialize(stream, message);
        if (serialized != NetResult::OK)
            return serialized;
        cThreadLockGuard guard(api->Client()->lock);
        return api->Client()->SendData(0, static_cast<uint32_t>(stream.GetBytes().GetLength()),
                                       stream.GetBytes().GetData(), true, channel);
    }

    cThreadSystem* system;
    cMessageServer messages;
    cScheduler scheduler;
    cObject listener;
    cNetAPI_Game* api;

private:
    static void Record(cObject*, const cMessage& message)
    {
        g_messages.push_back(message);
        SayConnectionEnd(g_role, message);
    }
};

bool Host(cSession& session, int32_t kind)
{
    NetHostParams params;
    params.maxClients = 4;
    params.transportKind = kind;
    if (session.api->Host(&params) != NetResult::OK)
        return false;
    Say("hosting");
    if (!session.RunUntil("two clients joined", [&] { return session.api->PeerCount() == 3; }))
        return false;
    if (!session.RunUntil("six messages arrived", [] {
            for (int32_t mark : {10, 11, 12, 20, 21, 22}) {
                if (!HasMark(mark))
                    return false;
            }
            return true;
        }))
        return false;
    if (session.SendOnChannel(0, 0) != NetResult::OK)
        return false;
    if (!session.RunUntil("both clients left", [] { return SeenCount(cNetAPI::NET_PEER_LEFT) == 2; }))
        return false;
    session.api->StopHosting(false);
    return session.RunUntil("hosting stopped", [] { return Seen(cNetAPI::NET_HOST_STOPPED); });
}

bool FindHost(cSession& session, cNetAddress& host)
{
    if (session.api->StartBrowsing() != NetResult::OK)
        return false;
    bool found = session.RunUntil("found the host", [&] {
        if (!Seen(cNetAPI::NET_SERVERS_FOUND))
            return false;
        cThreadLockGuard guard(session.api->Finder()->lock);
        for (int32_t i = 0; i < session.api->Finder()->RecordCount(); ++i) {
            if (session.api->Finder()->Record(i).valid) {
                host = MakeNetAddress(session.api->Finder()->Record(i).address.ipv4, NetTuning().DefaultPort);
                return true;
            }
        }
        return false;
    });
    session.api->StopBrowsing();
    return found;
}

bool Join(cSession& session, int32_t kind, uint64_t hostSteamId)
{
    cNetAddress host = MakeSteamAddress(hostSteamId);
    if (kind != kNetTransportSteam && !FindHost(session, host))
        return false;
    if (session.api->Connect(kind) != NetResult::OK || session.api->ConnectTo(host) != NetResult::OK)
        return false;
    const WaitEnd lost = [] { return JoinerConnectionEnd(&Seen); };
    if (!session.RunUntil("connected", [] { return Seen(cNetAPI::NET_CONNECTED); }, lost))
        return false;
    int32_t own = session.api->Client()->OwnClientId();
    for (uint8_t channel = 0; channel < 3; ++channel) {
        if (session.SendOnChannel(own * 10 + channel, channel) != NetResult::OK)
            return false;
    }
    if (!session.RunUntil("the host's message arrived", [] { return HasMark(0); }, lost))
        return false;
    // The goodbye tells the host at once, which need not find this client gone by a ping.
    session.api->DisconnectClient(NetReason(NetDisconnectReason::Quit), false);
    if (!session.RunUntil("said goodbye", [] { return Seen(cNetAPI::NET_DISCONNECTED); }))
        return false;
    session.api->Disconnect(false);
    return session.RunUntil("left", [] { return Seen(cNetAPI::NET_CLIENT_STOPPED); });
}

}  // namespace

void cLanTestMessage::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyInt>("Mark", &cLanTestMessage::mark);
}

void cLanTestMessage::Execute()
{
    g_marks.push_back(mark);
}

BRISOLT_REGISTER_CLASS(cLanTestMessage);

int main(int argc, char** argv)
{
    if (argc < 4 || (std::strcmp(argv[1], "host") != 0 && std::strcmp(argv[1], "join") != 0)) {
        std::fprintf(stderr, "usage: %s host|join KIND PORT [HOST_STEAM_ID]\n", argv[0]);
        return 1;
    }
    g_role = argv[1];
    int32_t kind = std::atoi(argv[2]);
    if (!cClassRegistry::Global().FinalizeHierarchy())
        return 1;
    bool steam = kind == kNetTransportSteam || kind == kNetTransportSteamGameServer;
    if (steam && !SteamAPI_Init())
        return 1;
    bool passed = false;
    {
        cSession session;
        NetTuning().DefaultPort = static_cast<uint16_t>(std::atoi(argv[3]));
        TuneSessionTestProcess();
        if (g_role[0] == 'h')
            TuneSessionTestHost();
        uint64_t hostSteamId = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 0;
        passed = g_role[0] == 'h' ? Host(session, kind) : Join(session, kind, hostSteamId);
    }
    if (steam)
        SteamAPI_Shutdown();
    Say(passed ? "passed" : "FAILED");
    return passed ? 0 : 1;
}
