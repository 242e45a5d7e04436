/*
 * Keeps one lobby's members, recent departures and data, and converts it to and from the
 * line-based text that processes share in the lobby folder. Add and Remove keep the member list
 * free of duplicates, keep the latest departures with their state changes, and pass ownership to
 * the earliest joiner. Data keys and values are hex-coded so that spaces and newlines in them
 * survive. cLobbyFolderLock serializes processes on an advisory lock; callers read, change and
 * write a lobby file while holding it.
 */
#include "host/steam/steam_lobby_file.h"

#include "host/steam/steam_user.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The most departures kept in gone; past this the oldest one is dropped.
constexpr std::size_t kGoneKept = 16;

// Writes each byte as two lowercase hex digits after an 'x' marker, so a key or value never holds
// the whitespace that splits fields and lines; for example "ab" becomes "x6162".
std::string Hex(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out = "x";
    for (unsigned char c : text) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// Reverses Hex: the text must start with 'x' and have an odd length (a marker plus two digits per
// byte), and only lowercase digits are accepted. Anything else gives nothing, which rejects the
// whole file.
std::optional<std::string> Unhex(const std::string& text)
{
    if (text.empty() || text[0] != 'x' || text.size() % 2 == 0)
        return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i < text.size(); i += 2) {
        const auto nibble = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
        const int high = nibble(text[i]);
        const int low = nibble(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out.push_back(static_cast<char>(high << 4 | low));
    }
    return out;
}

}

const cLobbyMember* cLobbyFile::Find(uint64_t id) const
{
    const auto found = std::find_if(members.begin(), members.end(), [id](const cLobbyMember& m) { return m.id == id; });
    return found != members.end() ? &*found : nullptr;
}

// An id already present is ignored, so it keeps its first seen time and join order. Otherwise the
// id gets the next join order, and any earlier departure of it is forgotten so GoneState cannot
// report a stale reason.
void cLobbyFile::Add(uint64_t id, int64_t nowMs)
{
    if (Find(id) != nullptr)
        return;
    members.push_back({id, nowMs, nextOrder++});
    std::erase_if(gone, [id](const auto& entry) { return entry.first == id; });
}

bool cLobbyFile::Remove(uint64_t id, uint32_t stateChange)
{
    if (std::erase_if(members, [id](const cLobbyMember& m) { return m.id == id; }) == 0)
        return false;
    // The newest departure is at the back; at seventeen entries the front one, the oldest, is
    // erased.
    gone.emplace_back(id, stateChange);
    if (gone.size() > kGoneKept)
        gone.erase(gone.begin());
    // Ownership goes to the smallest join order among those left, not to the first in the vector;
    // with no one left, the owner becomes 0.
    if (owner == id) {
        const auto first = std::min_element(members.begin(), members.end(),
                                            [](const cLobbyMember& a, const cLobbyMember& b) { return a.order < b.order; });
        owner = first != members.end() ? first->id : 0;
    }
    return true;
}

// Searches newest first, so the latest of several departures of one id wins; returns 0 when the id
// is not kept.
uint32_t cLobbyFile::GoneState(uint64_t id) const
{
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
        if (it->first == id)
            return it->second;
    }
    return 0;
}

std::string FormatLobbyFile(const cLobbyFile& lobby)
{
    std::ostringstream out;
    out << "owner " << lobby.owner << "\nlimit " << lobby.limit << "\njoinable " << (lobby.joinable ? 1 : 0)
        << "\nnext " << lobby.nextOrder << "\n";
    for (const cLobbyMember& member : lobby.members)
        out << "member " << member.id << " " << member.seenMs << " " << member.order << "\n";
    for (const auto& [id, state] : lobby.gone)
        out << "gone " << id << " " << state << "\n";
    for (const auto& [key, value] : lobby.data)
        out << "data " << Hex(key) << " " << Hex(value) << "\n";
    return out.str();
}

std::optional<cLobbyFile> ParseLobbyFile(const std::string& text)
{
    cLobbyFile lobby;
    std::istringstream in(text);
    bool owned = false;
    // The first word of each line picks the field. Blank lines and unknown words are skipped, but
    // a known word with missing or non-numeric fields rejects the whole text.
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        bool ok = true;
        if (kind == "owner") {
            ok = static_cast<bool>(fields >> lobby.owner);
            // Only text with an owner line counts as a lobby file, so an empty or foreign file
            // gives nothing.
            owned = true;
        } else if (kind == "limit") {
            ok = static_cast<bool>(fields >> lobby.limit);
        } else if (kind == "joinable") {
            int joinable = 0;
            ok = static_cast<bool>(fields >> joinable);
            lobby.joinable = joinable != 0;
        } else if (kind == "next") {
            ok = static_cast<bool>(fields >> lobby.nextOrder);
        } else if (kind == "member") {
            cLobbyMember member;
            ok = static_cast<bool>(fields >> member.id >> member.seenMs >> member.order);
            lobby.members.push_back(member);
        } else if (kind == "gone") {
            std::pair<uint64_t, uint32_t> entry;
            ok = static_cast<bool>(fields >> entry.first >> entry.second);
            lobby.gone.push_back(entry);
        } else if (kind == "data") {
            std::string key;
            std::string value;
            fields >> key >> value;
            const auto plainKey = Unhex(key);
            const auto plainValue = Unhex(value);
            ok = plainKey && plainValue;
            if (ok)
                lobby.data[*plainKey] = *plainValue;
        }
        if (!ok)
            return std::nullopt;
    }
    if (!owned)
        return std::nullopt;
    return lobby;
}

// Creates the folder first so that the lock file can be made in a fresh storage root. flock waits
// until no other open descriptor holds the lock, and O_CLOEXEC keeps the descriptor out of
// programs this process executes.
cLobbyFolderLock::cLobbyFolderLock(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    m_fd = ::open((folder / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd >= 0)
        ::flock(m_fd, LOCK_EX);
}

cLobbyFolderLock::~cLobbyFolderLock()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}

// A missing file and a file that is not a lobby both give nothing; callers treat either one as the
// lobby being gone.
std::optional<cLobbyFile> ReadLobbyFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return ParseLobbyFile(text.str());
}

bool WriteLobbyFile(const std::filesystem::path& file, const cLobbyFile& lobby)
{
    const std::string text = FormatLobbyFile(lobby);
    return steam_host::WriteFileReplacing(file.string(), text.data(), text.size(), steam_host::Durability::Unsynced);
}
