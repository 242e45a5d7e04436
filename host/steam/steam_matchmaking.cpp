/*
 * Serves the matchmaking and server-ping calls from files shared by every process on the machine:
 * each lobby is a file named by its decimal id, and each registered server is a file holding its
 * id. Calls that change a lobby take gMatchmakingLock and then the folder lock, in that order,
 * then read, change and write the file. State().joined keeps this process's last view of each
 * joined lobby. Pump rereads those files, drops silent members and posts the callbacks for what
 * changed, while a background thread writes this user's presence every interval.
 */
#include "host/steam/steam_matchmaking.h"

#include "host/steam/steam_lobby_file.h"
#include "host/steam/steam_networking.h"
#include "host/steam/steam_user.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <utility>

namespace {

namespace fs = std::filesystem;

// Milliseconds after a member's last seen time before another member's refresh removes it as
// disconnected; an environment variable or SetMemberSilenceMs can replace it.
constexpr int64_t kDefaultSilenceMs = 3000;
// How often this user's presence is written into the lobbies it is in.
constexpr int64_t kPresenceIntervalMs = 500;
// A lobby's id: universe 1, account type 8 (chat), instance flag 0x40000 (lobby).
constexpr uint64_t kLobbyIdBase = uint64_t{1} << 56 | uint64_t{8} << 52 | uint64_t{0x40000} << 32;

struct cFilter {
    std::string key;
    int value;
    int comparison;
};

// A ping waits here until the next Pump, so response must stay valid until then or until
// CancelServerQuery removes it.
struct cPing {
    int query;
    uint32_t ip;
    uint16_t port;
    cSteamMatchmakingPingResponse* response;
};

// All matchmaking state of the process, accessed only under gMatchmakingLock; ResetMatchmaking
// swaps in a fresh one, which rereads the environment.
struct cMatchmakingState {
    cMatchmakingState()
    {
        if (const char* value = std::getenv("ZARNITH_HOST_STEAM_SILENCE_MS"))
            silenceMs = std::strtoll(value, nullptr, 10);
    }

    int64_t silenceMs = kDefaultSilenceMs;
    bool listWithoutData = false;
    // Lets tests make StartCall refuse calls, and make the next completed call report an I/O
    // failure.
    int failCalls = 0;
    bool failNextResult = false;
    // The lobbies this user is in, as last seen, and what this process knows of other lobbies.
    std::map<uint64_t, cLobbyFile> joined;
    std::map<uint64_t, cLobbyFile> known;
    // For each joined lobby, when this user's presence was last written, so that MarkPresent
    // writes at most once per interval.
    std::map<uint64_t, int64_t> presenceWritten;
    std::vector<cFilter> filters;
    std::vector<std::string> lastFilters;
    // The sorted ids from the last list request, read by GetLobbyByIndex.
    std::vector<uint64_t> listed;
    std::vector<cPing> pings;
    std::vector<uint64_t> dataRequests;
    std::vector<std::string> pingRecord;
    int lastQuery = 0;
};

std::mutex gMatchmakingLock;

cMatchmakingState& State()
{
    // Built on first use; C++ makes that first construction race-free across threads.
    static cMatchmakingState state;
    return state;
}

cSteamMatchmaking gMatchmaking;
cSteamMatchmakingServers gServers;

int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

fs::path LobbyFolder()
{
    return fs::path(steam_host::StorageRoot()) / "lobbies";
}

fs::path LobbyPath(uint64_t lobby)
{
    return LobbyFolder() / std::to_string(lobby);
}

fs::path ServerPath(uint32_t ip, uint16_t port)
{
    return fs::path(steam_host::StorageRoot()) / "servers" / (std::to_string(ip) + "_" + std::to_string(port));
}

// Under the lock: the call's handle, or the invalid one when a failure was asked for.
SteamAPICall_t StartCall()
{
    // Example: after FailMatchmakingCalls(2), the next two calls return k_uAPICallInvalid and
    // complete nothing; the third call gets a real handle.
    if (State().failCalls > 0) {
        --State().failCalls;
        return k_uAPICallInvalid;
    }
    return steam_host::NewCallHandle();
}

template <typename Payload>
void Complete(SteamAPICall_t call, const Payload& payload)
{
    // The flag is consumed by the first completion, so one FailNextCallResult affects exactly one
    // result.
    const bool ioFailure = std::exchange(State().failNextResult, false);
    steam_host::CompleteCall(call, &payload, sizeof(payload), ioFailure);
}

// Under the lock: the lobby as this user sees it.
const cLobbyFile* View(uint64_t lobby)
{
    // A joined lobby's view, kept current by WatchLobbies, takes precedence over a copy from a
    // list or data request.
    if (const auto found = State().joined.find(lobby); found != State().joined.end())
        return &found->second;
    if (const auto found = State().known.find(lobby); found != State().known.end())
        return &found->second;
    return nullptr;
}

bool Compare(int64_t left, int right, int comparison)
{
    switch (comparison) {
    case k_ELobbyComparisonEqualToOrLessThan: return left <= right;
    case k_ELobbyComparisonLessThan: return left < right;
    case k_ELobbyComparisonEqual: return left == right;
    case k_ELobbyComparisonGreaterThan: return left > right;
    case k_ELobbyComparisonEqualToOrGreaterThan: return left >= right;
    case k_ELobbyComparisonNotEqual: return left != right;
    // An unknown comparison matches nothing, so a filter that uses one excludes every lobby.
    default: return false;
    }
}

bool Matches(const cLobbyFile& lobby, const std::vector<cFilter>& filters)
{
    for (const cFilter& filter : filters) {
        const auto value = lobby.data.find(filter.key);
        // A missing key fails the filter. The stored text is parsed with strtoll, so non-numeric
        // text counts as 0 and "12abc" counts as 12.
        if (value == lobby.data.end() || !Compare(std::strtoll(value->second.c_str(), nullptr, 10), filter.value, filter.comparison))
            return false;
    }
    return true;
}

void PostChatUpdate(uint64_t lobby, uint64_t member, uint32_t change)
{
    cSteamLobbyChatUpdate update{lobby, member, member, change};
    steam_host::PostCallback(kSteamLobbyChatUpdateCallback, &update, sizeof(update));
}

void PostDataUpdate(uint64_t lobby, bool success)
{
    cSteamLobbyDataUpdate update{lobby, lobby, static_cast<uint8_t>(success ? 1 : 0)};
    steam_host::PostCallback(kSteamLobbyDataUpdateCallback, &update, sizeof(update));
}

// Under both locks: marks this user present, unless that was written less than the presence
// interval ago.
bool MarkPresent(cLobbyFile& lobby, uint64_t lobbyId, uint64_t user, int64_t now)
{
    bool changed = false;
    for (cLobbyMember& member : lobby.members) {
        // operator[] inserts 0 for a lobby not yet written. Example: if presence was written at
        // 1000 and it is now 1400, the gap of 400 is below 500 and nothing changes; at 1500 the
        // seen time is updated.
        if (member.id == user && now - State().presenceWritten[lobbyId] >= kPresenceIntervalMs) {
            member.seenMs = now;
            State().presenceWritten[lobbyId] = now;
            changed = true;
        }
    }
    return changed;
}

// Under both locks: marks this user present and drops the members silent for too long.
bool Refresh(cLobbyFile& lobby, uint64_t lobbyId, uint64_t user, int64_t now)
{
    bool changed = MarkPresent(lobby, lobbyId, user, now);
    std::vector<uint64_t> silent;
    // Ids are collected first because Remove erases from members during this loop otherwise. This
    // user is never dropped. With a silence of 3000, a member seen at 10000 stays at 13000 and
    // goes at 13001.
    for (const cLobbyMember& member : lobby.members) {
        if (member.id != user && now - member.seenMs > State().silenceMs)
            silent.push_back(member.id);
    }
    for (uint64_t id : silent)
        changed |= lobby.Remove(id, k_EChatMemberStateChangeDisconnected);
    return changed;
}

// Under the lock: raises the callbacks for what changed between the seen lobby and its file.
void Announce(uint64_t lobbyId, const cLobbyFile& seen, const cLobbyFile& now)
{
    for (const cLobbyMember& member : now.members) {
        if (seen.Find(member.id) == nullptr)
            PostChatUpdate(lobbyId, member.id, k_EChatMemberStateChangeEntered);
    }
    for (const cLobbyMember& member : seen.members) {
        if (now.Find(member.id) == nullptr) {
            const uint32_t state = now.GoneState(member.id);
            // A departure that has fallen out of the kept list is reported as a plain leave.
            PostChatUpdate(lobbyId, member.id, state != 0 ? state : k_EChatMemberStateChangeLeft);
        }
    }
    // A member change or a change to joinable on its own raises no data update.
    if (seen.data != now.data || seen.owner != now.owner || seen.limit != now.limit)
        PostDataUpdate(lobbyId, true);
}

// Compares each lobby this user is in with its file.
void WatchLobbies()
{
    const uint64_t user = steam_host::UserSteamId();
    const int64_t now = NowMs();
    std::lock_guard<std::mutex> guard(gMatchmakingLock);
    // With no joined lobby, the folder lock is not taken at all.
    if (State().joined.empty())
        return;
    cLobbyFolderLock folderLock(LobbyFolder());
    for (auto it = State().joined.begin(); it != State().joined.end();) {
        std::optional<cLobbyFile> file = ReadLobbyFile(LobbyPath(it->first));
        // If the file is deleted or unparseable, or this user was removed from it, the membership
        // ends locally with a kicked callback.
        if (!file || file->Find(user) == nullptr) {
            cSteamLobbyKicked kicked{it->first, 0, 0};
            steam_host::PostCallback(kSteamLobbyKickedCallback, &kicked, sizeof(kicked));
            it = State().joined.erase(it);
            continue;
        }
        // The file is written back only when presence or a drop changed it.
        if (Refresh(*file, it->first, user, now))
            WriteLobbyFile(LobbyPath(it->first), *file);
        // Compares against the previous view before it is replaced, so each change is posted once.
        Announce(it->first, it->second, *file);
        it->second = std::move(*file);
        ++it;
    }
}

// Writes this user's presence into the lobbies it is in, as the Steam client does beside the
// game: a member stays in its lobbies while its game goes without frames (a level loading on a
// loaded machine), and falls silent only once its process is gone. The callbacks stay with
// SteamAPI_RunCallbacks.
class cPresenceWriter {
public:
    // Runs at process exit for the static writer; it stops the loop and waits for any write in
    // progress.
    ~cPresenceWriter()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void Start()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Run(); });
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // wait_for returns true only once m_stop is set, which ends the loop; each timeout writes
        // presence. m_mutex is not held during the write, so Start and the stop flag are not held
        // up by the disk or the folder lock.
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(kPresenceIntervalMs), [this] { return m_stop; })) {
            lock.unlock();
            WritePresence();
            lock.lock();
        }
    }

    static void WritePresence()
    {
        const uint64_t user = steam_host::UserSteamId();
        std::lock_guard<std::mutex> guard(gMatchmakingLock);
        if (State().joined.empty())
            return;
        cLobbyFolderLock folderLock(LobbyFolder());
        // The time the presence is written, however long the locks took.
        const int64_t now = NowMs();
        for (const auto& joined : State().joined) {
            std::optional<cLobbyFile> file = ReadLobbyFile(LobbyPath(joined.first));
            // Only presence is written here; dropping silent members and posting callbacks stay
            // with Pump.
            if (file && MarkPresent(*file, joined.first, user, now))
                WriteLobbyFile(LobbyPath(joined.first), *file);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

// Under the lock: this user is in a lobby, so its presence is written from now on.
void KeepPresence()
{
    // One writer per process, started by the first lobby created or joined. It runs until exit and
    // idles while joined is empty.
    static cPresenceWriter writer;
    writer.Start();
}

// Answers the pings started since the last run.
void AnswerPings()
{
    // Pings are moved out under the lock and answered without it, so a response handler can call
    // these functions without deadlocking on the non-recursive mutex.
    std::vector<cPing> pings;
    {
        std::lock_guard<std::mutex> guard(gMatchmakingLock);
        pings.swap(State().pings);
    }
    for (const cPing& ping : pings) {
        std::ifstream file(ServerPath(ping.ip, ping.port));
        uint64_t steamId = 0;
        // The server file holds the decimal id that RegisterGameServer wrote; a missing file or a
        // missing number counts as no response.
        if (file >> steamId)
            ping.response->ServerResponded({ping.ip, ping.port, steamId});
        else
            ping.response->ServerFailedToRespond();
    }
}

// Fetches the data of the lobbies asked for since the last run.
void AnswerDataRequests()
{
    std::lock_guard<std::mutex> guard(gMatchmakingLock);
    if (State().dataRequests.empty())
        return;
    cLobbyFolderLock folderLock(LobbyFolder());
    for (uint64_t lobbyId : std::exchange(State().dataRequests, {})) {
        std::optional<cLobbyFile> lobby = ReadLobbyFile(LobbyPath(lobbyId));
        // A joined lobby's view is left to WatchLobbies. The update is still posted, with success
        // 0 when the file is missing.
        if (lobby && State().joined.count(lobbyId) == 0)
            State().known[lobbyId] = *lobby;
        PostDataUpdate(lobbyId, lobby.has_value());
    }
}

void Pump()
{
    // Membership is refreshed before data requests and pings are answered.
    WatchLobbies();
    AnswerDataRequests();
    AnswerPings();
}

uint64_t NewLobbyId()
{
    static std::mt19937_64 random{std::random_device{}()};
    for (;;) {
        // Keeps the fixed high bits and takes 32 random low bits. A zero low half, or an id whose
        // file already exists, is drawn again. Callers hold the folder lock, so no other process
        // can take the id before it is written.
        const uint64_t id = kLobbyIdBase | (random() & 0xFFFFFFFFu);
        if ((id & 0xFFFFFFFFu) != 0 && !fs::exists(LobbyPath(id)))
            return id;
    }
}

}  // namespace

// The first argument is not used.
SteamAPICall_t cSteamMatchmaking::CreateLobby(int, int maxMembers)
{
    std::lock_guard<std::mutex> guard(gMatchmakingLock);
    const SteamAPICall_t call = StartCall();
    if (call == k_uAPICallInvalid)
        return call;
    const uint64_t user = steam_host::UserSteamId();
    cLobbyFile lobby;
    lobby.owner = user;
    lobby.limit = maxMembers;
    lobby.Add(user, NowMs());
    cLobbyFolderLock folderLock(LobbyFolder());
    const uint64_t id = NewLobbyId();
    const bool written = WriteLobbyFile(LobbyPath(id), lobby);
    // On a failed write the result is Fail with id 0, and nothing is joined.
    if (written) {
        State().joined[id] = lobby;
        KeepPresence();
    }
    Complete(call, cSteamLobbyCreated{written ? k_EResultOK : k_EResultFail, written ? id : 0});
    return call;
}

SteamAPICall_t cSteamMatchmaking::JoinLobby(uint64_t lobbyId)
{
    std::lock_guard<std::mutex> guard(gMatchmakingLock);
    const SteamAPICall_t call = StartCall();
    if (call == k_uAPICallInvalid)
        return call;
    cLobbyFolderLock folderLock(LobbyFolder());
    std::optional<cLobbyFile> lobby = ReadLobbyFile(LobbyPath(lobbyId));
    uint32_t response = k_EChatRoomEnterResponseSuccess;
    // Checked in order: missing, closed, then full. A limit of 0 or less makes every lobby full; a
    // limit of 4 with 4 members answers Full.
    if (!lobby)
        response = k_EChatRoomEnterResponseDoesntExist;
    else if (!lobby->joinable)
        response = k_EChatRoomEnterResponseNotAllowed;
    else if (static_cast<int>(lobby->members.size()) >= lobby->limit)
        response = k_EChatRoomEnterResponseFull;
    if (response == k_EChatRoomEnterResponseSuccess) {
        // Add leaves an already listed user as it was, so rejoining succeeds with the old join
        // order.
        lobby->Add(steam_host::UserSteamId(), NowMs());
        // A failed write answers NotAllowed and leaves the lobby unjoined.
        if (WriteLobbyFile(LobbyPath(lobbyId), *lobby)) {
            State().joined[lobbyId] = *lobby;
            KeepPresence();
        } else
            response = k_EChatRoomEnterResponseNotAllowed;
    }
    Complete(call, cSteamLobbyEnter{lobbyId, 0, 0, response});
    return call;
}

void cSteamMatchmaking::LeaveLobby(uint64_t lobbyId)
{
    std::lock_guard<std::mutex> guard(gMatchmakingLock);
    // The local view is dropped first, so even when the file is gone, no later Pump reports a
    // kick.
    State().joined.erase(lobbyId);
    State().presenceWritten.erase(lobbyId);
    cLobbyFolderLock folderLock(LobbyFolder());
    std::optional<cLobbyFile> lobby = ReadLobbyFile(LobbyPath(lobbyId));
    // Remove also passes ownership on and records Left for the other members' announcements.
    if (!lobby || !lobby->Remove(steam_host::UserSteamId(), k_EChatMemberStateChangeLeft))
        return;
    std::error_code error;
    // The last member out deletes the file instead of writing an empty lobby.
    if (lobby->members.empty())
        fs::remove(LobbyPath(lobbyId), error);
    else
        WriteLobbyFile(LobbyPath(lobbyId), *lobby);
}

bool cSteamMatchmaking::SetLobbyData(uint64_t lobbyId, const char* key, const char* value)
{
    if (key == nullptr || value == nullptr)
        return false;
    std::lock_guard<std::mutex> guard(gMatchmakingLock);
    const auto seen = State().joined.find(lobbyId);
    if (seen == State().joined.end())
        return false;
    cLobbyFolderLock folderLock(LobbyFolder());
    std::optional<cLobbyFile> lobby = ReadLobbyFile(LobbyPath(lobbyId));
    // Ownership is checked against the file, not the local view, so an owner change made by
    // another process is respected.
    if (!lobby || lobby->owner != steam_host::UserSteamId())
        return false;
    lobby->data[key] = value;
    if (!WriteLobbyFile(LobbyPath(lobbyId), *lobby))
        return false;
    // This user's own change raises no update here.
    seen->second.data = lobby->data;
    return true;
}

const char* cSteamMatchmaking::GetLobbyData(uint64_t lobbyId, const char* key)
{
    std::lock_guard<std::mutex> guard(gMatchmakingLock);
    const cLobbyFile* lobby = View(lobbyId);
    if (lobby == nullptr || key == nullptr)
        return "";
    const auto value = lobby->data.find(key);
    // The pointer refers into the view's map. It stays valid only until that entry or the view is
    // replaced, for example by the next Pump.
    return value != lobby->data.end() ? value->second.c_str() : "";
}

void cSteamMatchmaking::AddRequestLobbyListNumericalFilter(const char* key, int value, int comparison)
{
    std::lock_guard<std::mutex> guard(gMatchmakingLock);
    // Filters accumulate until the next RequestLobbyList takes them; a null key becomes the empty
    // key.
    State().filters.push_back({key != nullptr ? key : "", value, comparison});
}

SteamAPICall_t cSteamMatchmaking::RequestLobbyList()
{
    std::lock_guard<std::mutex> guard(gMatchmakingLock);
    const SteamAPICall_t call = StartCall();
    // A refused call returns before the filters are taken, so they stay queued for the next
    // request.
    if (call == k_uAPICallInvalid)
        return call;
    const std::vector<cFilter> filters = std::exchange(State().filters, {});
    State().lastFilters.clear();
    for (const cFilter& filter : filters)
        State().lastFilters.push_back(filter.key + " " + std::to_string(filter.value) + " " + std::to_string(filter.comparison));
    State().listed.clear();
    cLobbyFolderLock folderLock(LobbyFolder());
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(LobbyFolder(), error)) {
        const std::string name = entry.path().filename().string();
        // Only all-digit names are lobbies; this skips the .lock file.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::optional<cLobbyFile> lobby = ReadLobbyFile(entry.path());
        if (!lobby || !lobby->joinable || !Matches(*lobby, filters))
            continue;
        const uint64_t id = std::strtoull(name.c_str(), nullptr, 10);
        // Dropping the data makes GetLobbyData answer empty until RequestLobbyData fetches it.
        if (State().listWithoutData)
            lobby->data.clear();
        State().known[id] = std::move(*lobby);
        State().listed.push_back(id);
    }
    // Sorting by id keeps the index order independent of the directory order.
    std::sort(State().listed.begin(), State().listed.end());
    Complete(call, cSteamLobbyMatchList{static_cast<uint32_t>(State().listed.size())});
    return call;
}

uint64_t cSteamMatchmaking::GetLobbyByIndex(int index)
{
    std::lock_guard<std::mutex> guard(gMatchmakingLock);
    return index >= 0 && index < static_cast<int>(State().listed.size()) ? State().listed[index] : 0;
}

bool cSteamMatchmaking::RequestLobbyData(uint64_t lobbyId)
{
    std::lock_guard<std::mutex> guard(gMatchmakingLock);
    // Always accepted; each request, even for a repeated id, is answered at the next Pump.
    State().dataRequests.push_back(lobbyId);
    return true;
}

int cSteamMatchmaking::GetNumLobbyMembers(uint64_t lobbyId)
{
    std::lock_guard<std::mutex> guard(gMatchmakingLock);
    const cLobbyFile* lobby = View(lobbyId);
    return lobby != nullptr ? static_cast<int>(lobby->members.size()) : 0;
}

int cSteamMatchmaking::GetLobbyMemberLimit(uint64_t lobbyId)
{
    std::lock_guard<std::mutex> guard(gMatchmakingLock);
    const cLobbyFile* lobby = View(lobbyId);
    return lobby != nullptr ? lobby->limit : 0;
}

uint64_t cSteamMatchmaking::GetLobbyMemberByIndex(uint64_t lobbyId, int index)
{
    std::lock_guard<std::mutex> guard(gMatchmakingLock);
    const cLobbyFile* lobby = View(lobbyId);
    // The index follows the file's member order, which is join order because Add appends and
    // Remove keeps the rest in order.
    return lobby != nullptr && index >= 0 && index < static_cast<int>(lobby->members.size()) ? lobby->members[index].id : 0;
}

uint64_t cSteamMatchmaking::GetLobbyOwner(uint64_t lobbyId)
{
    std::lock_guard<std::mutex> guard(gMatchmakingLock);
    const cLobbyFile* lobby = View(lobbyId);
    return lobby != nullptr ? lobby->owner : 0;
}

bool cSteamMatchmaking::SetLobbyJoinable(uint64_t lobbyId, bool joinable)
{
    std::lock_guard<std::mutex> guard(gMatchmakingLock);
    // Unlike SetLobbyData, the caller need not have joined; only the owner check on the file
    // applies.
    cLobbyFolderLock folderLock(LobbyFolder());
    std::optional<cLobbyFile> lobby = ReadLobbyFile(LobbyPath(lobbyId));
    if (!lobby || lobby->owner != steam_host::UserSteamId())
        return false;
    lobby->joinable = joinable;
    return WriteLobbyFile(LobbyPath(lobbyId), *lobby);
}

int cSteamMatchmakingServers::PingServer(uint32_t ip, uint16_t port, cSteamMatchmakingPingResponse* response)
{
    std::lock_guard<std::mutex> guard(gMatchmakingLock);
    // Query ids count up from 1 and start over when the state is reset.
    const int query = ++State().lastQuery;
    State().pings.push_back({query, ip, port, response});
    State().pingRecord.push_back(std::to_string(ip & 0xFF) + "." + std::to_string(ip >> 8 & 0xFF) + "." +
                                 std::to_string(ip >> 16 & 0xFF) + "." + std::to_string(ip >> 24) + ":" + std::to_string(port));
    return query;
}

void cSteamMatchmakingServers::CancelServerQuery(int query)
{
    std::lock_guard<std::mutex> guard(gMatchmakingLock);
    // This takes effect only until the next Pump moves the ping out.
    std::erase_if(State().pings, [query](const cPing& ping) { return ping.query == query; });
}

cSteamMatchmaking* SteamMatchmaking()
{
    if (!steam_host::IsRunning())
        return nullptr;
    // Returns null while the host is not running; otherwise Pump is registered before the
    // interface is handed out.
    steam_host::AddRunCallbacksPump(&Pump);
    return &gMatchmaking;
}

cSteamMatchmakingServers* SteamMatchmakingServers()
{
    if (!steam_host::IsRunning())
        return nullptr;
    steam_host::AddRunCallbacksPump(&Pump);
    return &gServers;
}

namespace steam_host {

void ResetMatchmaking()
{
    std::lock_guard<std::mutex> guard(gMatchmakingLock);
    // The presence writer keeps running but idles, because joined is now empty.
    State() = cMatchmakingState();
}

void SetMemberSilenceMs(int64_t milliseconds)
{
    std::lock_guard<std::mutex> guard(gMatchmakingLock);
    State().silenceMs = milliseconds;
}

void SetLobbyListWithoutData(bool withoutData)
{
    std::lock_guard<std::mutex> guard(gMatchmakingLock);
    State().listWithoutData = withoutData;
}

void FailMatchmakingCalls(int n)
{
    std::lock_guard<std::mutex> guard(gMatchmakingLock);
    State().failCalls = n;
}

void FailNextCallResult()
{
    std::lock_guard<std::mutex> guard(gMatchmakingLock);
    State().failNextResult = true;
}

void RegisterGameServer(uint32_t ip, uint16_t port, uint64_t steamId)
{
    const std::string text = std::to_string(steamId) + "\n";
    // Writes the file that AnswerPings reads to answer pings to this address.
    steam_host::WriteFileReplacing(ServerPath(ip, port).string(), text.data(), text.size());
}

std::vector<std::string> TakePings()
{
    std::lock_guard<std::mutex> guard(gMatchmakingLock);
    return std::exchange(State().pingRecord, {});
}

void PostGameLobbyJoinRequested(uint64_t lobbyId, uint64_t friendId)
{
    cSteamGameLobbyJoinRequested request{lobbyId, friendId};
    PostCallback(kSteamGameLobbyJoinRequestedCallback, &request, sizeof(request));
}

std::vector<std::string> LastLobbyListFilters()
{
    std::lock_guard<std::mutex> guard(gMatchmakingLock);
    return State().lastFilters;
}

uint64_t CreateLobbyAs(uint64_t owner, int limit, const std::vector<std::pair<std::string, std::string>>& data)
{
    std::lock_guard<std::mutex> guard(gMatchmakingLock);
    cLobbyFile lobby;
    lobby.owner = owner;
    lobby.limit = limit;
    lobby.Add(owner, NowMs());
    for (const auto& [key, value] : data)
        lobby.data[key] = value;
    cLobbyFolderLock folderLock(LobbyFolder());
    const uint64_t id = NewLobbyId();
    return WriteLobbyFile(LobbyPath(id), lobby) ? id : 0;
}

void EnterLobbyAs(uint64_t lobbyId, uint64_t member)
{
    std::lock_guard<std::mutex> guard(gMatchmakingLock);
    cLobbyFolderLock folderLock(LobbyFolder());
    std::optional<cLobbyFile> lobby = ReadLobbyFile(LobbyPath(lobbyId));
    if (!lobby)
        return;
    // A member already listed is left as it was; joined processes announce the entry at their next
    // Pump.
    lobby->Add(member, NowMs());
    WriteLobbyFile(LobbyPath(lobbyId), *lobby);
}

void RemoveLobbyMember(uint64_t lobbyId, uint64_t member, uint32_t stateChange)
{
    std::lock_guard<std::mutex> guard(gMatchmakingLock);
    cLobbyFolderLock folderLock(LobbyFolder());
    std::optional<cLobbyFile> lobby = ReadLobbyFile(LobbyPath(lobbyId));
    // The given state change is kept in gone, so joined processes report that reason instead of a
    // plain leave.
    if (lobby && lobby->Remove(member, stateChange))
        WriteLobbyFile(LobbyPath(lobbyId), *lobby);
}

}  // namespace steam_host
