#include "host/steam/steam_leaderboards.h"

#include "host/steam/steam_networking.h"
#include "host/steam/steam_user.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kBoardMagic = "zarnith-board";
// Detail words a board file may hold per entry; more marks the line unreadable.
constexpr int kMaxStoredDetails = 256;
// Downloads kept for GetDownloadedLeaderboardEntry; older ones are forgotten.
constexpr std::size_t kKeptDownloads = 8;

struct cBoardEntry {
    uint64_t user = 0;
    int32_t score = 0;
    std::vector<int32_t> details;
};

struct cBoard {
    int sort = kSteamLeaderboardSortDescending;
    std::vector<cBoardEntry> entries;   // in first-upload order
};

struct cDownload {
    SteamLeaderboardEntries_t handle = 0;
    std::vector<cSteamLeaderboardEntry> rows;
    std::vector<std::vector<int32_t>> details;
};

struct cLeaderboardState {
    std::vector<std::string> boardNames;    // handle = index + 1
    std::deque<cDownload> downloads;
    SteamLeaderboardEntries_t lastDownload = 0;
    int failCalls = 0;
    std::string personaRead;                // the text GetFriendPersonaName returned last
};

std::mutex gBoardLock;

cLeaderboardState& Boards()
{
    static cLeaderboardState state;
    return state;
}

fs::path BoardFolder()
{
    return fs::path(steam_host::StorageRoot()) / "leaderboards";
}

fs::path PersonaFile(uint64_t user)
{
    return BoardFolder() / "personas" / std::to_string(user);
}

bool IsBoardName(const char* name)
{
    if (name == nullptr || name[0] == '\0' || name[0] == '.' || std::strlen(name) > 128)
        return false;
    return std::all_of(name, name + std::strlen(name), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// The sort a board gets when a find creates it; 0 when a find does not create it.
int CreatedSort(const std::string& name)
{
    if (name == "lb_driverscore")
        return kSteamLeaderboardSortDescending;
    return name.rfind("lb_tt_", 0) == 0 ? kSteamLeaderboardSortAscending : 0;
}

// The folder's lock file, held while the object lives.
class cFolderLock {
public:
    explicit cFolderLock(bool exclusive)
    {
        std::error_code error;
        fs::create_directories(BoardFolder() / "personas", error);
        m_fd = ::open((BoardFolder() / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd >= 0)
            ::flock(m_fd, exclusive ? LOCK_EX : LOCK_SH);
    }
    ~cFolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);     // closing releases the lock
    }
    cFolderLock(const cFolderLock&) = delete;
    cFolderLock& operator=(const cFolderLock&) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// An entry line: "<user> <score> <n> <n detail words>"; false when it does not read whole.
bool ReadEntry(const std::string& line, cBoardEntry& entry)
{
    std::istringstream in(line);
    int count = 0;
    if (!(in >> entry.user >> entry.score >> count) || count < 0 || count > kMaxStoredDetails)
        return false;
    entry.details.resize(std::size_t(count));
    for (int32_t& word : entry.details) {
        if (!(in >> word))
            return false;
    }
    return true;
}

// The board file; false when it does not exist or its first line is not a board's. Entry
// lines that do not read are skipped, and a user's later lines are ignored.
bool ReadBoard(const fs::path& path, cBoard& board)
{
    std::ifstream file(path);
    std::string magic;
    if (!(file >> magic >> board.sort) || magic != kBoardMagic)
        return false;
    if (board.sort != kSteamLeaderboardSortAscending)
        board.sort = kSteamLeaderboardSortDescending;
    std::string line;
    std::getline(file, line);
    while (std::getline(file, line)) {
        cBoardEntry entry;
        if (ReadEntry(line, entry) &&
            std::none_of(board.entries.begin(), board.entries.end(), [&](const cBoardEntry& e) { return e.user == entry.user; }))
            board.entries.push_back(std::move(entry));
    }
    return true;
}

bool WriteBoard(const fs::path& path, const cBoard& board)
{
    std::ostringstream out;
    out << kBoardMagic << ' ' << board.sort << '\n';
    for (const cBoardEntry& entry : board.entries) {
        out << entry.user << ' ' << entry.score << ' ' << entry.details.size();
        for (int32_t word : entry.details)
            out << ' ' << word;
        out << '\n';
    }
    const std::string text = out.str();
    return steam_host::WriteFileReplacing(path.string(), text.data(), text.size());
}

// The entries in rank order: best score first, equal scores in upload order.
std::vector<const cBoardEntry*> Ranked(const cBoard& board)
{
    std::vector<const cBoardEntry*> ranked;
    for (const cBoardEntry& entry : board.entries)
        ranked.push_back(&entry);
    std::stable_sort(ranked.begin(), ranked.end(), [&](const cBoardEntry* a, const cBoardEntry* b) {
        return board.sort == kSteamLeaderboardSortAscending ? a->score < b->score : a->score > b->score;
    });
    return ranked;
}

bool Better(const cBoard& board, int32_t score, int32_t than)
{
    return board.sort == kSteamLeaderboardSortAscending ? score < than : score > than;
}

int32_t RankOf(const cBoard& board, uint64_t user)
{
    const std::vector<const cBoardEntry*> ranked = Ranked(board);
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        if (ranked[i]->user == user)
            return int32_t(i + 1);
    }
    return 0;
}

// The name of a board handle of this process; empty for an unknown one.
std::string BoardName(SteamLeaderboard_t handle)
{
    const auto& names = Boards().boardNames;
    return handle >= 1 && handle <= names.size() ? names[std::size_t(handle - 1)] : std::string();
}

SteamLeaderboard_t HandleOf(const std::string& name)
{
    auto& names = Boards().boardNames;
    const auto found = std::find(names.begin(), names.end(), name);
    if (found != names.end())
        return SteamLeaderboard_t(found - names.begin() + 1);
    names.push_back(name);
    return names.size();
}

bool TakeFailure()
{
    if (Boards().failCalls <= 0)
        return false;
    --Boards().failCalls;
    return true;
}

template <class Record>
SteamAPICall_t Complete(const Record& record, bool ioFailure)
{
    const SteamAPICall_t call = steam_host::NewCallHandle();
    steam_host::CompleteCall(call, &record, sizeof record, ioFailure);
    return call;
}

// The rows of a download: ranks first to last (1-based, inclusive) of the ranked entries.
void AddRankRange(cDownload& download, const std::vector<const cBoardEntry*>& ranked, int first, int last)
{
    first = std::max(first, 1);
    last = std::min(last, int(ranked.size()));
    for (int rank = first; rank <= last; ++rank) {
        const cBoardEntry& entry = *ranked[std::size_t(rank - 1)];
        download.rows.push_back({entry.user, rank, entry.score, int32_t(entry.details.size())});
        download.details.push_back(entry.details);
    }
}

cDownload Download(const cBoard& board, int request, int start, int end)
{
    cDownload download;
    const std::vector<const cBoardEntry*> ranked = Ranked(board);
    const uint64_t self = steam_host::UserSteamId();
    if (request == kSteamLeaderboardRequestGlobal) {
        AddRankRange(download, ranked, start, end);
    } else if (request == kSteamLeaderboardRequestAroundUser) {
        if (const int32_t rank = RankOf(board, self); rank > 0)
            AddRankRange(download, ranked, rank + start, rank + end);
    } else {
        std::vector<uint64_t> users{self};
        if (cSteamFriends* friends = SteamFriends()) {
            for (int i = 0; i < friends->GetFriendCount(kSteamFriendFlagImmediate); ++i)
                users.push_back(friends->GetFriendByIndex(i, kSteamFriendFlagImmediate));
        }
        for (std::size_t i = 0; i < ranked.size(); ++i) {
            if (std::find(users.begin(), users.end(), ranked[i]->user) != users.end())
                AddRankRange(download, ranked, int(i + 1), int(i + 1));
        }
    }
    return download;
}

void WritePersona(uint64_t user)
{
    if (cSteamFriends* friends = SteamFriends()) {
        const char* persona = friends->GetPersonaName();
        steam_host::WriteFileReplacing(PersonaFile(user).string(), persona, std::strlen(persona));
    }
}

}  // namespace

SteamAPICall_t cSteamUserStats::FindLeaderboard(const char* name)
{
    if (!IsBoardName(name))
        return k_uAPICallInvalid;
    std::lock_guard<std::mutex> guard(gBoardLock);
    cSteamLeaderboardFindResult result{0, 0};
    if (TakeFailure())
        return Complete(result, true);
    cFolderLock lock(true);
    const fs::path path = BoardFolder() / name;
    cBoard board;
    bool exists = ReadBoard(path, board);
    if (!exists && lock.Held()) {
        board.sort = CreatedSort(name);
        exists = board.sort != 0 && WriteBoard(path, board);
    }
    if (exists)
        result = {HandleOf(name), 1};
    return Complete(result, false);
}

SteamAPICall_t cSteamUserStats::UploadLeaderboardScore(SteamLeaderboard_t handle, int method, int32_t score,
                                                       const int32_t* details, int detailCount)
{
    std::lock_guard<std::mutex> guard(gBoardLock);
    const std::string name = BoardName(handle);
    if (name.empty() || detailCount < 0 || detailCount > kSteamLeaderboardDetailsMax || (detailCount > 0 && details == nullptr))
        return k_uAPICallInvalid;
    cSteamLeaderboardScoreUploaded result{0, handle, score, 0, 0, 0};
    if (TakeFailure())
        return Complete(result, true);
    const uint64_t self = steam_host::UserSteamId();
    cFolderLock lock(true);
    cBoard board;
    if (!lock.Held() || !ReadBoard(BoardFolder() / name, board))
        return Complete(result, false);
    result.globalRankPrevious = RankOf(board, self);
    auto own = std::find_if(board.entries.begin(), board.entries.end(), [&](const cBoardEntry& e) { return e.user == self; });
    if (own == board.entries.end()) {
        board.entries.push_back({self, score, {}});
        own = board.entries.end() - 1;
        result.scoreChanged = 1;
    } else if (method == kSteamLeaderboardUploadForceUpdate || Better(board, score, own->score)) {
        own->score = score;
        result.scoreChanged = 1;
    }
    if (result.scoreChanged)
        own->details.assign(details, details + detailCount);
    result.success = WriteBoard(BoardFolder() / name, board) ? 1 : 0;
    result.globalRankNew = RankOf(board, self);
    WritePersona(self);
    return Complete(result, false);
}

SteamAPICall_t cSteamUserStats::DownloadLeaderboardEntries(SteamLeaderboard_t handle, int request, int start, int end)
{
    std::lock_guard<std::mutex> guard(gBoardLock);
    const std::string name = BoardName(handle);
    if (name.empty() || request < kSteamLeaderboardRequestGlobal || request > kSteamLeaderboardRequestFriends)
        return k_uAPICallInvalid;
    cSteamLeaderboardScoresDownloaded result{handle, 0, 0};
    if (TakeFailure())
        return Complete(result, true);
    cBoard board;
    {
        cFolderLock lock(false);
        ReadBoard(BoardFolder() / name, board);
    }
    cLeaderboardState& state = Boards();
    cDownload download = Download(board, request, start, end);
    download.handle = ++state.lastDownload;
    result = {handle, download.handle, int32_t(download.rows.size())};
    state.downloads.push_back(std::move(download));
    if (state.downloads.size() > kKeptDownloads)
        state.downloads.pop_front();
    return Complete(result, false);
}

int cSteamUserStats::GetLeaderboardEntryCount(SteamLeaderboard_t handle)
{
    std::lock_guard<std::mutex> guard(gBoardLock);
    const std::string name = BoardName(handle);
    if (name.empty())
        return 0;
    cFolderLock lock(false);
    cBoard board;
    ReadBoard(BoardFolder() / name, board);
    return int(board.entries.size());
}

bool cSteamUserStats::GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t entries, int index,
                                                    cSteamLeaderboardEntry* entry, int32_t* details, int maxDetails)
{
    std::lock_guard<std::mutex> guard(gBoardLock);
    const auto& downloads = Boards().downloads;
    const auto found = std::find_if(downloads.begin(), downloads.end(), [&](const cDownload& d) { return d.handle == entries; });
    if (found == downloads.end() || entry == nullptr || index < 0 || std::size_t(index) >= found->rows.size())
        return false;
    *entry = found->rows[std::size_t(index)];
    const std::vector<int32_t>& words = found->details[std::size_t(index)];
    if (details != nullptr && maxDetails > 0)
        std::copy_n(words.begin(), std::min(words.size(), std::size_t(maxDetails)), details);
    return true;
}

const char* cSteamFriends::GetFriendPersonaName(uint64_t steamId)
{
    if (steamId == steam_host::UserSteamId())
        return GetPersonaName();
    std::lock_guard<std::mutex> guard(gBoardLock);
    std::ifstream file(PersonaFile(steamId));
    std::string& persona = Boards().personaRead;
    persona.clear();
    std::getline(file, persona);
    return persona.c_str();
}

namespace steam_host {

void FailLeaderboardCalls(int n)
{
    std::lock_guard<std::mutex> guard(gBoardLock);
    Boards().failCalls = n;
}

void ResetLeaderboards()
{
    std::lock_guard<std::mutex> guard(gBoardLock);
    Boards() = cLeaderboardState();
}

}  // namespace steam_host
