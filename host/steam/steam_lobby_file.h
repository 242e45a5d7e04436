#pragma once
// One lobby of the Steam stand-in as its file in the shared folder holds it, and the folder's
// lock. Text lines: "owner <id>", "limit <n>", "joinable <0|1>", "next <join order>",
// "member <id> <last seen ms> <join order>", "gone <id> <state change>" (the latest departures,
// so that every process reports the same reason), "data <hex key> <hex value>".

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct cLobbyMember {
    uint64_t id = 0;
    int64_t seenMs = 0;
    uint64_t order = 0;
};

struct cLobbyFile {
    uint64_t owner = 0;
    int limit = 0;
    bool joinable = true;
    uint64_t nextOrder = 0;
    std::vector<cLobbyMember> members;
    std::vector<std::pair<uint64_t, uint32_t>> gone;
    std::map<std::string, std::string> data;

    const cLobbyMember* Find(uint64_t id) const;
    void Add(uint64_t id, int64_t nowMs);
    // Removes the member with the state change for the others; the member that joined first
    // becomes the owner when the owner goes. False when not a member.
    bool Remove(uint64_t id, uint32_t stateChange);
    uint32_t GoneState(uint64_t id) const;
};

std::string FormatLobbyFile(const cLobbyFile& lobby);
// Nothing for text that is not a lobby file.
std::optional<cLobbyFile> ParseLobbyFile(const std::string& text);

// The lobby folder's lock, held while the object lives (an advisory lock on "<folder>/.lock").
class cLobbyFolderLock {
public:
    explicit cLobbyFolderLock(const std::filesystem::path& folder);
    ~cLobbyFolderLock();
    cLobbyFolderLock(const cLobbyFolderLock&) = delete;
    cLobbyFolderLock& operator=(const cLobbyFolderLock&) = delete;

private:
    int m_fd = -1;
};

std::optional<cLobbyFile> ReadLobbyFile(const std::filesystem::path& file);
// Through steam_host::WriteFileReplacing, unsynced: a reader sees the old lobby or the new one;
// a lobby lives only while its members run, and a sync, which can take seconds on a busy disk,
// would hold the folder's lock that long and keep every member's presence from being written.
bool WriteLobbyFile(const std::filesystem::path& file, const cLobbyFile& lobby);
