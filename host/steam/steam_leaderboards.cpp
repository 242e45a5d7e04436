#include "host/steam/steam_leaderboards.h"

#include "host/steam/steam_leaderboards_writer.h"
#include "host/steam/steam_networking.h"
#include "host/steam/steam_user.h"
#include "host/win32/stepped_clock.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
    uint32_t firstWord = 0;     // the entry's detail words: words[firstWord, firstWord + wordCount)
    uint32_t wordCount = 0;
};

struct cBoard {
    int sort = kSteamLeaderboardSortDescending;
    std::vector<cBoardEntry> entries;   // in first-upload order
    std::vector<int32_t> words;         // every entry's detail words, in one block

    const int32_t* Details(const cBoardEntry& entry) const { return words.data() + entry.firstWord; }
    void SetDetails(cBoardEntry& entry, const int32_t* details, int count)
    {
        entry.firstWord = uint32_t(words.size());
        entry.wordCount = uint32_t(count);
        words.insert(words.end(), details, details + count);
    }
};

// What tells one version of a board file from another: every writer replaces the file (a new
// inode), and its size and times change with it.
struct cFileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
    timespec changed{};

    bool operator==(const cFileStamp& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

// A board as this process last read or changed it, with the stamp of its file; shared with the
// writer while a write of it is queued.
struct cCachedBoard {
    cFileStamp stamp;
    std::shared_ptr<cBoard> board = std::make_shared<cBoard>();
};

struct cDownload {
    SteamLeaderboardEntries_t handle = 0;
    std::vector<cSteamLeaderboardEntry> rows;
    std::vector<std::vector<int32_t>> details;
};

// An upload whose result waits for its files to reach the disk.
struct cPendingUpload {
    SteamAPICall_t call = 0;
    cSteamLeaderboardScoreUploaded result{};
    uint64_t failuresBefore = 0;    // board writes that had failed before it
    uint64_t lastWrite = 0;         // the writer's number of its last file
};

struct cLeaderboardState {
    std::vector<std::string> boardNames;    // handle = index + 1
    std::deque<cDownload> downloads;
    SteamLeaderboardEntries_t lastDownload = 0;
    int failCalls = 0;
    std::string personaRead;                // the text GetFriendPersonaName returned last
    std::map<std::string, cCachedBoard> cache;  // by board name
    std::map<uint64_t, std::string> personas;   // the persona names this process has written
    uint64_t writeFailures = 0;                 // board writes that failed, ever
    std::vector<cPendingUpload> uploads;       // in the order made
    std::string readText;                       // the last board file read, kept for its room
    std::vector<uint64_t> userSlots;            // the user set of the last read, kept likewise
};

std::mutex gBoardLock;

cLeaderboardState& Boards()
{
    static cLeaderboardState state;
    return state;
}

cBoardFileWriter& Writer()
{
    static cBoardFileWriter writer;
    return writer;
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

// The board folder for one call: the folder's lock file (exclusive for a change, shared for a
// read), held while the object lives; or, while the writer holds the lock for this process's
// writes, the writer pinned to keep holding it: this process's copies of its boards are then the
// current ones, and no board file needs reading.
class cBoardAccess {
public:
    explicit cBoardAccess(bool exclusive)
    {
        m_pinned = Writer().PinIfHolding();
        if (m_pinned)
            return;
        std::error_code error;
        fs::create_directories(BoardFolder() / "personas", error);
        m_fd = ::open((BoardFolder() / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd >= 0)
            ::flock(m_fd, exclusive ? LOCK_EX : LOCK_SH);
    }
    ~cBoardAccess()
    {
        if (m_pinned)
            Writer().Unpin();
        if (m_fd >= 0)
            ::close(m_fd);     // closing releases the lock
    }
    cBoardAccess(const cBoardAccess&) = delete;
    cBoardAccess& operator=(const cBoardAccess&) = delete;

    bool Held() const { return m_pinned || m_fd >= 0; }
    bool CopiesCurrent() const { return m_pinned; }
    // Queues the file with the writer (an exclusive access only), handing it the lock.
    void Write(const fs::path& path, std::function<std::string()> text)
    {
        Writer().Write(path.string(), std::move(text), m_pinned ? -1 : std::exchange(m_fd, -1));
        m_pinned = true;
    }

private:
    int m_fd = -1;
    bool m_pinned = false;
};

// Reads one number at `at` after any blanks; false when there is none.
template <class Number>
bool ReadNumber(std::string_view line, std::size_t& at, Number& number)
{
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r'))
        ++at;
    const char* first = line.data() + at;
    const char* last = line.data() + line.size();
    if (first != last && *first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc() || (end != last && *end != ' ' && *end != '\t' && *end != '\r'))
        return false;
    at = std::size_t(end - line.data());
    return true;
}

// An entry line: "<user> <score> <n> <n detail words>", its words added to the board's; false
// (the words dropped again) when it does not read whole.
bool ReadEntry(std::string_view line, cBoard& board, cBoardEntry& entry)
{
    std::size_t at = 0;
    int count = 0;
    if (!ReadNumber(line, at, entry.user) || !ReadNumber(line, at, entry.score) || !ReadNumber(line, at, count) || count < 0 ||
        count > kMaxStoredDetails)
        return false;
    entry.firstWord = uint32_t(board.words.size());
    entry.wordCount = uint32_t(count);
    for (int word = 0; word < count; ++word) {
        int32_t value = 0;
        if (!ReadNumber(line, at, value)) {
            board.words.resize(entry.firstWord);
            return false;
        }
        board.words.push_back(value);
    }
    return true;
}

// A set of user ids in one block, open-addressed, for up to the count it is made for; the block
// is the caller's, kept from read to read so that a long board's read touches no new memory.
class cUserSet {
public:
    cUserSet(std::vector<uint64_t>& slots, std::size_t count) : m_slots(slots)
    {
        m_slots.assign(std::bit_ceil(count * 2 + 2), kEmpty);
    }
    // False when the user is in the set already.
    bool Insert(uint64_t user)
    {
        if (user == kEmpty)
            return !std::exchange(m_hasEmptyId, true);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = std::size_t(user * 0x9E3779B97F4A7C15ull >> 20) & mask;; slot = (slot + 1) & mask) {
            if (m_slots[slot] == user)
                return false;
            if (m_slots[slot] == kEmpty) {
                m_slots[slot] = user;
                return true;
            }
        }
    }

private:
    static constexpr uint64_t kEmpty = ~uint64_t(0);
    std::vector<uint64_t>& m_slots;
    bool m_hasEmptyId = false;
};

// The board in a file's text; false when its first line is not a board's. Entry lines that do
// not read are skipped, and a user's later lines are ignored.
bool ParseBoard(std::string_view text, cBoard& board)
{
    std::size_t lineEnd = text.find('\n');
    std::string_view line = text.substr(0, lineEnd);
    const std::string_view magic(kBoardMagic);
    std::size_t at = magic.size();
    if (line.substr(0, magic.size()) != magic || at >= line.size() || (line[at] != ' ' && line[at] != '\t') ||
        !ReadNumber(line, at, board.sort))
        return false;
    if (board.sort != kSteamLeaderboardSortAscending)
        board.sort = kSteamLeaderboardSortDescending;
    const std::size_t lines = std::size_t(std::count(text.begin(), text.end(), '\n')) + 1;
    board.entries.clear();
    board.entries.reserve(lines);
    board.words.clear();
    cUserSet users(Boards().userSlots, lines);
    while (lineEnd != std::string_view::npos) {
        const std::size_t lineStart = lineEnd + 1;
        lineEnd = text.find('\n', lineStart);
        line = text.substr(lineStart, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - lineStart);
        cBoardEntry entry;
        if (!ReadEntry(line, board, entry))
            continue;
        if (users.Insert(entry.user))
            board.entries.push_back(entry);
        else
            board.words.resize(entry.firstWord);
    }
    return true;
}

cFileStamp StampOf(const struct stat& status)
{
    return {status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

// What the writer has written since the last call: a board's copy takes the stamp of its file,
// or is forgotten when the write failed (its file is the older board), a failure its upload
// reports.
void TakeWrittenBoards()
{
    auto& state = Boards();
    for (const cBoardFileWriter::cWritten& written : Writer().TakeWritten()) {
        const fs::path path(written.path);
        if (path.parent_path() != BoardFolder())
            continue;
        const auto cached = state.cache.find(path.filename().string());
        if (written.ok && cached != state.cache.end()) {
            cached->second.stamp = StampOf(written.status);
        } else if (!written.ok) {
            if (cached != state.cache.end())
                state.cache.erase(cached);
            ++state.writeFailures;
        }
    }
}

// The board of that name as its file holds it now, read again only when the file has changed
// since this process last saw it; null when there is no board file or it is not a board's. The
// board is this process's copy: a change to it is written by WriteBoard.
cBoard* ReadBoard(const std::string& name, const cBoardAccess& access)
{
    auto& cache = Boards().cache;
    if (const auto cached = cache.find(name); access.CopiesCurrent() && cached != cache.end())
        return cached->second.board.get();
    const int fd = ::open((BoardFolder() / name).c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        if (fd >= 0)
            ::close(fd);
        cache.erase(name);
        return nullptr;
    }
    const cFileStamp stamp = StampOf(status);
    if (const auto cached = cache.find(name); cached != cache.end() && cached->second.stamp == stamp) {
        ::close(fd);
        return cached->second.board.get();
    }
    std::string& text = Boards().readText;
    text.resize(std::size_t(std::max<off_t>(stamp.size, 0)));
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    ::close(fd);
    text.resize(got);
    // A board no queued write holds is read into again, keeping its room.
    cCachedBoard& read = cache[name];
    if (read.board.use_count() > 1)
        read.board = std::make_shared<cBoard>();
    read.stamp = stamp;
    if (!ParseBoard(text, *read.board)) {
        cache.erase(name);
        return nullptr;
    }
    return read.board.get();
}

// This process's copy of a board it has read, to change: copied first when a queued write still
// holds it (the writer's hold ends on this thread, in TakeWrittenBoards).
cBoard& BoardToChange(const std::string& name)
{
    std::shared_ptr<cBoard>& board = Boards().cache.at(name).board;
    if (board.use_count() > 1)
        board = std::make_shared<cBoard>(*board);
    return *board;
}

template <class Number>
char* PutNumber(char* at, Number number)
{
    return std::to_chars(at, at + 24, number).ptr;
}

// The board file's text.
std::string BoardText(const cBoard& board)
{
    std::string text(std::strlen(kBoardMagic) + 16 + board.entries.size() * 60 + board.words.size() * 12, '\0');
    char* at = text.data();
    at = std::copy_n(kBoardMagic, std::strlen(kBoardMagic), at);
    *at++ = ' ';
    at = PutNumber(at, board.sort);
    *at++ = '\n';
    for (const cBoardEntry& entry : board.entries) {
        at = PutNumber(at, entry.user);
        *at++ = ' ';
        at = PutNumber(at, entry.score);
        *at++ = ' ';
        at = PutNumber(at, entry.wordCount);
        for (const int32_t* word = board.Details(entry); word != board.Details(entry) + entry.wordCount; ++word) {
            *at++ = ' ';
            at = PutNumber(at, *word);
        }
        *at++ = '\n';
    }
    text.resize(std::size_t(at - text.data()));
    return text;
}

// Queues this process's copy of the board to be written over its file; the writer makes its text.
void WriteBoard(const std::string& name, cBoardAccess& access)
{
    access.Write(BoardFolder() / name, [board = std::shared_ptr<const cBoard>(Boards().cache.at(name).board)] {
        return BoardText(*board);
    });
}

bool Better(const cBoard& board, int32_t score, int32_t than)
{
    return board.sort == kSteamLeaderboardSortAscending ? score < than : score > than;
}

// An entry's place in the ranking as one number: its score, best first, then its upload order.
// Smaller keys rank higher; every key of a board is different.
uint64_t RankKey(const cBoard& board, std::size_t index)
{
    const uint32_t ascending = uint32_t(board.entries[index].score) ^ 0x80000000u;   // order-keeping
    const uint32_t order = board.sort == kSteamLeaderboardSortAscending ? ascending : ~ascending;
    return uint64_t(order) << 32 | uint64_t(index);
}

// The 1-based rank of the entry at `index`: one more than the number of entries ahead of it.
int32_t RankAt(const cBoard& board, std::size_t index)
{
    const uint64_t key = RankKey(board, index);
    int32_t ahead = 0;
    for (std::size_t other = 0; other < board.entries.size(); ++other)
        ahead += RankKey(board, other) < key ? 1 : 0;
    return ahead + 1;
}

// The index of the user's entry, or -1.
std::ptrdiff_t EntryOf(const cBoard& board, uint64_t user)
{
    const auto found = std::find_if(board.entries.begin(), board.entries.end(), [&](const cBoardEntry& e) { return e.user == user; });
    return found == board.entries.end() ? -1 : found - board.entries.begin();
}

int32_t RankOf(const cBoard& board, uint64_t user)
{
    const std::ptrdiff_t index = EntryOf(board, user);
    return index < 0 ? 0 : RankAt(board, std::size_t(index));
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

// Whether this call fails: an injected failure.
bool TakeFailure()
{
    int& failures = Boards().failCalls;
    if (failures <= 0)
        return false;
    --failures;
    return true;
}

template <class Record>
SteamAPICall_t Complete(const Record& record, bool ioFailure)
{
    const SteamAPICall_t call = steam_host::NewCallHandle();
    steam_host::CompleteCall(call, &record, sizeof record, ioFailure);
    return call;
}

// Completes, in order, the uploads whose files the writer has written: an upload is reported
// finished only when another process can read it, and failed when a write since it failed. The
// calling (main) thread does not wait for the disk: an upload still being written completes at a
// later call. Under the stepped clock, whose runs must repeat exactly, the writer is given the
// pass instead (the game's time does not move meanwhile), so that every upload completes at the
// first callbacks after it, as on a disk faster than a frame.
void CompleteUploads()
{
    std::lock_guard<std::mutex> guard(gBoardLock);
    auto& uploads = Boards().uploads;
    if (uploads.empty())
        return;
    if (win32_host::IsClockStepped())
        steam_host::WaitForLeaderboardWrites();
    const uint64_t written = Writer().LastWritten();
    TakeWrittenBoards();
    const auto unwritten = std::find_if(uploads.begin(), uploads.end(), [&](const auto& upload) { return upload.lastWrite > written; });
    for (auto upload = uploads.begin(); upload != unwritten; ++upload)
        steam_host::CompleteCall(upload->call, &upload->result, sizeof upload->result, Boards().writeFailures > upload->failuresBefore);
    uploads.erase(uploads.begin(), unwritten);
}

void AddRow(cDownload& download, const cBoard& board, std::size_t index, int32_t rank)
{
    const cBoardEntry& entry = board.entries[index];
    download.rows.push_back({entry.user, rank, entry.score, int32_t(entry.wordCount)});
    download.details.emplace_back(board.Details(entry), board.Details(entry) + entry.wordCount);
}

// The rows of a download: ranks first to last (1-based, inclusive). Only the entries of those
// ranks are put in order, so that a short range of a long board stays cheap.
void AddRankRange(cDownload& download, const cBoard& board, int first, int last)
{
    first = std::max(first, 1);
    last = std::min(last, int(board.entries.size()));
    if (first > last)
        return;
    std::vector<uint64_t> keys(board.entries.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        keys[i] = RankKey(board, i);
    const auto begin = keys.begin() + (first - 1);
    const auto end = keys.begin() + last;
    std::nth_element(keys.begin(), begin, keys.end());
    std::partial_sort(begin, end, keys.end());
    for (auto key = begin; key != end; ++key)
        AddRow(download, board, std::size_t(*key & 0xFFFFFFFFu), first + int32_t(key - begin));
}

cDownload Download(const cBoard& board, int request, int start, int end)
{
    cDownload download;
    const uint64_t self = steam_host::UserSteamId();
    if (request == kSteamLeaderboardRequestGlobal) {
        AddRankRange(download, board, start, end);
    } else if (request == kSteamLeaderboardRequestAroundUser) {
        if (const int32_t rank = RankOf(board, self); rank > 0)
            AddRankRange(download, board, rank + start, rank + end);
    } else {
        std::vector<uint64_t> users{self};
        if (cSteamFriends* friends = SteamFriends()) {
            for (int i = 0; i < friends->GetFriendCount(kSteamFriendFlagImmediate); ++i)
                users.push_back(friends->GetFriendByIndex(i, kSteamFriendFlagImmediate));
        }
        std::vector<std::pair<int32_t, std::size_t>> ranked;     // rank, entry
        for (std::size_t i = 0; i < board.entries.size(); ++i) {
            if (std::find(users.begin(), users.end(), board.entries[i].user) != users.end())
                ranked.emplace_back(RankAt(board, i), i);
        }
        std::sort(ranked.begin(), ranked.end());
        for (const auto& [rank, index] : ranked)
            AddRow(download, board, index, rank);
    }
    return download;
}

void WritePersona(uint64_t user, cBoardAccess& access)
{
    if (cSteamFriends* friends = SteamFriends()) {
        std::string persona = friends->GetPersonaName();
        if (auto& written = Boards().personas[user]; written != persona) {
            written = persona;
            access.Write(PersonaFile(user), [persona] { return persona; });
        }
    }
}

}  // namespace

SteamAPICall_t cSteamUserStats::FindLeaderboard(const char* name)
{
    if (!IsBoardName(name))
        return k_uAPICallInvalid;
    std::lock_guard<std::mutex> guard(gBoardLock);
    cSteamLeaderboardFindResult result{0, 0};
    cBoardAccess access(true);
    TakeWrittenBoards();
    if (TakeFailure())
        return Complete(result, true);
    bool exists = ReadBoard(name, access) != nullptr;
    if (const int sort = CreatedSort(name); !exists && access.Held() && sort != 0) {
        Boards().cache[name].board->sort = sort;
        WriteBoard(name, access);
        exists = true;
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
    cBoardAccess access(true);
    TakeWrittenBoards();
    if (TakeFailure())
        return Complete(result, true);
    const uint64_t self = steam_host::UserSteamId();
    if (!access.Held() || ReadBoard(name, access) == nullptr)
        return Complete(result, false);
    cBoard* board = &BoardToChange(name);
    std::ptrdiff_t own = EntryOf(*board, self);
    result.globalRankPrevious = own < 0 ? 0 : RankAt(*board, std::size_t(own));
    if (own < 0) {
        board->entries.push_back({self, score, 0, 0});
        own = std::ptrdiff_t(board->entries.size() - 1);
        result.scoreChanged = 1;
    } else if (method == kSteamLeaderboardUploadForceUpdate || Better(*board, score, board->entries[std::size_t(own)].score)) {
        board->entries[std::size_t(own)].score = score;
        result.scoreChanged = 1;
    }
    if (result.scoreChanged) {
        board->SetDetails(board->entries[std::size_t(own)], details, detailCount);
        result.globalRankNew = RankAt(*board, std::size_t(own));
        WriteBoard(name, access);
    } else {
        result.globalRankNew = result.globalRankPrevious;
    }
    result.success = 1;
    WritePersona(self, access);
    const SteamAPICall_t call = steam_host::NewCallHandle();
    Boards().uploads.push_back({call, result, Boards().writeFailures, Writer().LastQueued()});
    steam_host::AddRunCallbacksPump(&CompleteUploads);
    return call;
}

SteamAPICall_t cSteamUserStats::DownloadLeaderboardEntries(SteamLeaderboard_t handle, int request, int start, int end)
{
    std::lock_guard<std::mutex> guard(gBoardLock);
    const std::string name = BoardName(handle);
    if (name.empty() || request < kSteamLeaderboardRequestGlobal || request > kSteamLeaderboardRequestFriends)
        return k_uAPICallInvalid;
    cSteamLeaderboardScoresDownloaded result{handle, 0, 0};
    cDownload download;
    {
        cBoardAccess access(false);
        TakeWrittenBoards();
        if (TakeFailure())
            return Complete(result, true);
        if (const cBoard* board = ReadBoard(name, access))
            download = Download(*board, request, start, end);
    }
    cLeaderboardState& state = Boards();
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
    cBoardAccess access(false);
    TakeWrittenBoards();
    const cBoard* board = ReadBoard(name, access);
    return board != nullptr ? int(board->entries.size()) : 0;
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
    std::string& persona = Boards().personaRead;
    persona.clear();
    if (const auto written = Boards().personas.find(steamId); written != Boards().personas.end()) {
        persona = written->second;
    } else {
        std::ifstream file(PersonaFile(steamId));
        std::getline(file, persona);
    }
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
    WaitForLeaderboardWrites();
    std::lock_guard<std::mutex> guard(gBoardLock);
    Writer().TakeWritten();
    Boards() = cLeaderboardState();
}

void WaitForLeaderboardWrites()
{
    Writer().Flush();
}

void HoldLeaderboardWrites(bool held)
{
    Writer().Hold(held);
}

}  // namespace steam_host
