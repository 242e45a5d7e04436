/*
 * Drives Steam's leaderboard calls as two separate asynchronous chains. A write walks the pending
 * request entry by entry: WriteNext encodes the entry and finds its board, OnFoundForWrite uploads
 * with keep-best, and OnUploaded moves the cursor on; EndWriteChain reports the final code. A read
 * finds the board, downloads the range DownloadRange chooses, and FillRows turns the entries into
 * rows of the requested columns. m_steamBusy and m_readState track where each chain stands, and
 * each cResult member forwards one kind of call result to its handler.
 */
#include "engine/online/leaderboard_win32.h"

#include "engine/core/reflection/attribute.h"
#include "engine/online/leaderboard_details.h"
#include "engine/online/player_profile_win32.h"
#include "engine/online/profile_system.h"
#include "host/steam/steam_user.h"

#include <algorithm>

BRISOLT_REGISTER_CLASS(cLeaderboard_Win32);

namespace {

cPlayerProfile* CurrentProfile()
{
    const cProfileSystem* profiles = cProfileSystem::Instance();
    return profiles != nullptr ? profiles->CurrentProfile() : nullptr;
}

cPlayerProfile_Win32* CurrentSteamProfile()
{
    // Null when there is no current profile or when it is not a Steam profile.
    return dynamic_cast<cPlayerProfile_Win32*>(CurrentProfile());
}

// The value of a requested column of a downloaded entry: the decoded column with that index,
// else for the score column the score as an int64, else none; converted to the requested type
// (none when it does not convert).
LeaderboardValue RequestedValue(const LeaderboardColumn& requested, const LeaderboardDefinition& board, int32_t score,
                                const std::vector<LeaderboardColumnValue>& decoded)
{
    LeaderboardValue value;
    const auto found = std::ranges::find(decoded, requested.column, &LeaderboardColumnValue::column);
    if (found != decoded.end())
        value = found->value;
    else if (requested.column == board.scoreColumn)
        value = LeaderboardValue::Int64(score);
    LeaderboardValue converted;
    // A value that does not convert gives none, never a partial value.
    return ConvertLeaderboardValue(value, uint8_t(requested.type), converted) ? converted : LeaderboardValue{};
}

}  // namespace

// ---- writing ----

int32_t cLeaderboard_Win32::PlatformStartWrite()
{
    if (SteamUserStats() == nullptr)
        return kNotAvailable;
    // The checks run in order: a missing Steam, then a chain already running, then the lack of a
    // profile.
    if (m_steamBusy != kSteamIdle)
        return kBusy;
    if (CurrentProfile() == nullptr)
        return kNotAvailable;
    // The cursor starts at the first entry of the first group, and WriteNext indexes the request
    // there directly.
    m_groupIndex = 0;
    m_entryIndex = 0;
    return WriteNext();
}

int32_t cLeaderboard_Win32::WriteNext()
{
    const LeaderboardEntry& entry = PendingRequest()[std::size_t(m_groupIndex)].entries[std::size_t(m_entryIndex)];
    const LeaderboardDefinition* board = FindLeaderboard(entry.key);
    if (board == nullptr)
        return kNoLeaderboard;
    // The encoded details and score are kept in members until the find result arrives and the
    // upload uses them.
    if (!BuildLeaderboardDetails(*board, entry.values, m_details, m_score))
        return kFailed;
    cSteamUserStats* stats = SteamUserStats();
    const SteamAPICall_t call = stats != nullptr ? stats->FindLeaderboard(board->name.CStr()) : k_uAPICallInvalid;
    if (call == k_uAPICallInvalid)
        return kFailed;
    // Set first unregisters any earlier call on this result, so only the latest find reaches
    // OnFoundForWrite.
    m_foundForWrite.Set(call);
    m_steamBusy = kSteamFindingForWrite;
    return kStarted;
}

// Every end of the write chain leaves Steam idle, so that the next write can start.
void cLeaderboard_Win32::EndWriteChain(int32_t code)
{
    // Steam is set idle before OnWriteFinished runs, so a new write can start from that point.
    m_steamBusy = kSteamIdle;
    OnWriteFinished(code);
}

void cLeaderboard_Win32::OnFoundForWrite(const cSteamLeaderboardFindResult& found, bool ioFailure)
{
    // I/O or find failures are checked before the state, so they report kFailed even when the
    // chain is in the wrong state.
    if (ioFailure || found.found == 0) {
        EndWriteChain(kFailed);
        return;
    }
    if (m_steamBusy != kSteamFindingForWrite) {
        EndWriteChain(kWrongState);
        return;
    }
    // Steam takes the details as int32 words, so the byte form is converted here.
    const std::vector<int32_t> words = LeaderboardDetailsWords(m_details);
    cSteamUserStats* stats = SteamUserStats();
    const SteamAPICall_t call = stats != nullptr ? stats->UploadLeaderboardScore(found.leaderboard, kSteamLeaderboardUploadKeepBest,
                                                                                m_score, words.data(), int(words.size()))
                                                 : k_uAPICallInvalid;
    if (call == k_uAPICallInvalid) {
        EndWriteChain(kFailed);
        return;
    }
    m_uploaded.Set(call);
    m_steamBusy = kSteamUploading;
}

void cLeaderboard_Win32::OnUploaded(const cSteamLeaderboardScoreUploaded& uploaded, bool ioFailure)
{
    // Steam is idle again as soon as the upload answers, whether it succeeded or failed.
    m_steamBusy = kSteamIdle;
    cPlayerProfile* profile = CurrentProfile();
    if (ioFailure || uploaded.success == 0 || profile == nullptr) {
        EndWriteChain(kFailed);
        return;
    }
    if (auto* steamProfile = dynamic_cast<cPlayerProfile_Win32*>(profile))
        steamProfile->MarkStatsForStoring();
    if (!AdvanceCursor()) {
        EndWriteChain(kDone);
        return;
    }
    // A next entry that cannot start ends the chain with its own code; for example, an unknown key
    // ends it with kNoLeaderboard.
    if (const int32_t result = WriteNext(); result != kStarted)
        EndWriteChain(result);
}

// The next entry of the group, else the first of the next group; false after the last group.
bool cLeaderboard_Win32::AdvanceCursor()
{
    const LeaderboardWriteRequest& request = PendingRequest();
    // With two groups of two entries, the cursor steps (0,0) → (0,1) → (1,0) → (1,1), and the next
    // call returns false.
    if (++m_entryIndex < int32_t(request[std::size_t(m_groupIndex)].entries.size()))
        return true;
    m_entryIndex = 0;
    return ++m_groupIndex < int32_t(request.size());
}

// ---- reading ----

cLeaderboard_Win32::RankRange cLeaderboard_Win32::DownloadRange(int32_t kind, int32_t start, int32_t count)
{
    switch (kind) {
    // Ranks are 1-based: start 20 with count 5 asks for ranks 21 to 25.
    case LeaderboardQuery::kGlobal: return {start + 1, start + count};
    case LeaderboardQuery::kAroundUser: {
        // Any odd extra slot goes after the user: a count of 10 gives 4 before and 5 after.
        const int32_t before = (count - 1) / 2;
        return {-before, count - before - 1};
    }
    case LeaderboardQuery::kFriends: return {0, 0};
    // {1, 0} is an empty range; Download refuses such kinds before using it.
    default: return {1, 0};
    }
}

int32_t cLeaderboard_Win32::PlatformStartRead()
{
    if (SteamUserStats() == nullptr)
        return kNotAvailable;
    // Only a find or a download in progress blocks a new read; a cancelled read does not.
    if (m_readState == kReadFinding || m_readState == kReadDownloading)
        return kBusy;
    const LeaderboardQuery& query = Query();
    if (query.count < 1 || query.count > kMaxReadCount)
        return kInvalid;
    if (CurrentProfile() == nullptr)
        return kNotAvailable;
    const SteamAPICall_t call = SteamUserStats()->FindLeaderboard(query.definition->name.CStr());
    if (call == k_uAPICallInvalid)
        return kFailed;
    m_foundForRead.Set(call);
    m_readState = kReadFinding;
    return kStarted;
}

void cLeaderboard_Win32::OnFoundForRead(const cSteamLeaderboardFindResult& found, bool ioFailure)
{
    // The read was cancelled while finding, so it returns to idle without any event.
    if (m_readState == kReadCancelled) {
        m_readState = kReadIdle;
        return;
    }
    if (ioFailure || found.found == 0) {
        m_readState = kReadIdle;
        OnReadFinished(kFailed);
        return;
    }
    // The board handle is kept for Download and for the entry count that FillRows reads.
    m_board = found.leaderboard;
    // A find result that arrives in any state other than finding ends the read with kWrongState.
    const int32_t result = m_readState == kReadFinding ? Download() : kWrongState;
    if (result == kStarted) {
        m_readState = kReadDownloading;
        return;
    }
    m_readState = kReadIdle;
    OnReadFinished(result);
}

int32_t cLeaderboard_Win32::Download()
{
    const LeaderboardQuery& query = Query();
    if (query.kind < LeaderboardQuery::kGlobal || query.kind > LeaderboardQuery::kFriends)
        return kFailed;
    const RankRange range = DownloadRange(query.kind, query.start, query.count);
    cSteamUserStats* stats = SteamUserStats();
    const SteamAPICall_t call =
        stats != nullptr ? stats->DownloadLeaderboardEntries(m_board, query.kind, range.first, range.last) : k_uAPICallInvalid;
    if (call == k_uAPICallInvalid)
        return kFailed;
    m_downloaded.Set(call);
    return kStarted;
}

void cLeaderboard_Win32::OnDownloaded(const cSteamLeaderboardScoresDownloaded& downloaded, bool ioFailure)
{
    m_readState = kReadIdle;
    // The query may have been reset while the download was in flight, so this checks that one is
    // still set.
    if (ioFailure || CurrentProfile() == nullptr || !HasQuery()) {
        OnReadFinished(kFailed);
        return;
    }
    FillRows(downloaded);
    OnReadFinished(kDone);
}

void cLeaderboard_Win32::FillRows(const cSteamLeaderboardScoresDownloaded& downloaded)
{
    LeaderboardQuery& query = MutableQuery();
    cSteamUserStats* stats = SteamUserStats();
    // The total is the board's whole entry count, not just the rows kept.
    query.total = stats != nullptr ? stats->GetLeaderboardEntryCount(m_board) : 0;
    query.ownRow = -1;
    query.rows.clear();
    const cPlayerProfile_Win32* profile = CurrentSteamProfile();
    const uint64_t self = profile != nullptr ? profile->SteamId() : 0;
    // At most the requested count is kept: four friends downloaded with a count of 3 keep 3 rows.
    const int32_t available = std::min(downloaded.entryCount, query.count);
    for (int32_t i = 0; stats != nullptr && i < available; ++i) {
        cSteamLeaderboardEntry entry{};
        int32_t words[kLeaderboardDetailsMaxWords] = {};
        // An entry that cannot be read is skipped, so there can be fewer rows than available.
        if (!stats->GetDownloadedLeaderboardEntry(downloaded.entries, i, &entry, words, kLeaderboardDetailsMaxWords))
            continue;
        // The reported detail count is clamped to the buffer, so 70 reported words are read as the
        // maximum.
        const std::size_t wordCount = std::size_t(std::clamp(entry.details, 0, kLeaderboardDetailsMaxWords));
        const std::vector<uint8_t> details = LeaderboardDetailsBytes(words, wordCount);
        // ownRow is the index of the user's row. It stays -1 when the user is not among the kept
        // rows or has no Steam ID.
        if (entry.steamIdUser == self && self != 0)
            query.ownRow = int32_t(query.rows.size());
        query.rows.push_back(MakeRow(entry, ReadLeaderboardDetails(details.data(), details.size())));
    }
    // For these kinds the count becomes the number of rows actually kept.
    if (query.kind == LeaderboardQuery::kAroundUser || query.kind == LeaderboardQuery::kFriends)
        query.count = int32_t(query.rows.size());
}

LeaderboardRow cLeaderboard_Win32::MakeRow(const cSteamLeaderboardEntry& entry,
                                           const std::vector<LeaderboardColumnValue>& decoded) const
{
    const LeaderboardQuery& query = Query();
    LeaderboardRow row;
    // The rank is the global rank, even in a friends read.
    row.rank = entry.globalRank;
    row.steamId = entry.steamIdUser;
    if (cSteamFriends* friends = SteamFriends())
        row.userName = cString(friends->GetFriendPersonaName(entry.steamIdUser));
    for (const LeaderboardColumn& requested : query.columns)
        row.values.push_back({requested.column, RequestedValue(requested, *query.definition, entry.score, decoded)});
    return row;
}

int32_t cLeaderboard_Win32::PlatformReadCheck()
{
    // Idle and cancelled both report done.
    return m_readState == kReadFinding || m_readState == kReadDownloading ? kBusy : kDone;
}

int32_t cLeaderboard_Win32::CancelRead()
{
    if (m_readState == kReadIdle)
        return kDone;
    // The cancelled state is not busy, so this returns kDone.
    m_readState = kReadCancelled;
    return PlatformReadCheck();
}

// ---- users ----

int32_t cLeaderboard_Win32::CollectUserIds()
{
    // A snapshot of ids in row order: ShowEntryUser indexes this snapshot, while ShowRowUser
    // indexes the current rows.
    m_userIds.clear();
    for (const LeaderboardRow& row : Query().rows)
        m_userIds.push_back(row.steamId);
    return kDone;
}

int32_t cLeaderboard_Win32::ShowEntryUser(int32_t index)
{
    cPlayerProfile_Win32* profile = CurrentSteamProfile();
    // An out-of-range index or a missing Steam profile gives kFailed.
    if (profile == nullptr || index < 0 || index >= int32_t(m_userIds.size()))
        return kFailed;
    return profile->ShowUserInOverlay(m_userIds[std::size_t(index)]) ? kDone : kFailed;
}

int32_t cLeaderboard_Win32::ShowRowUser(int32_t index)
{
    cPlayerProfile_Win32* profile = CurrentSteamProfile();
    const std::vector<LeaderboardRow>& rows = Query().rows;
    if (profile == nullptr || index < 0 || index >= int32_t(rows.size()))
        return kFailed;
    return profile->ShowUserInOverlay(rows[std::size_t(index)].steamId) ? kDone : kFailed;
}
