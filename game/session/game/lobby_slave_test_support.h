/*
 * The slave answers each match API call with a fixed code: lobby creation, searches and joins
 * report in progress, dialogs and game start or end fail, and Update succeeds. Tests read the log
 * vector it appends to and set its public fields to steer GetLocalPlayerId, LeaveSession and
 * SessionId.
 */
#pragma once
// Test support for the match-making flow: a slave that logs the flow's calls, starts every search
// and join, and finds two lobbies.

#include "engine/online/match_api.h"

#include <string>
#include <vector>

namespace lobby_test {

class cLobbySlave : public iMatchAPISlave {
public:
    // The log is held by reference, so the vector must outlive the slave.
    explicit cLobbySlave(std::vector<std::string>& log) : m_log(log) {}
    int32_t Initialize(const int32_t*) override { return kOnlineInProgress; }
    int32_t Terminate() override { return kOnlineInProgress; }
    int32_t GetSessionJoinable(uint8_t*) override { return kOnlineNoSession; }
    int32_t GetLocalPlayerId(int32_t* id) override
    {
        *id = localPlayerId;
        // The id is written out even when it is negative; with the default -1 the call reports no
        // session, and with 0 it reports kOnlineOK.
        return localPlayerId < 0 ? kOnlineNoSession : kOnlineOK;
    }
    int32_t CreateSession(const MatchSessionParameters& parameters) override
    {
        // For 3 public and 1 private slots this logs "create 3+1".
        m_log.push_back("create " + std::to_string(parameters.publicSlots) + "+" + std::to_string(parameters.privateSlots));
        return kOnlineInProgress;
    }
    int32_t JoinSession(const MatchSearchResult& result) override
    {
        m_log.push_back("join " + std::to_string(result.lobbyId));
        // The slave enters the chosen lobby at once, so SessionId reports it before any join
        // message arrives.
        lobbyId = result.lobbyId;
        return kOnlineInProgress;
    }
    int32_t JoinInvitedSession() override
    {
        m_log.push_back("join invited");
        return kOnlineInProgress;
    }
    int32_t ShowInviteDialog() override { return kOnlineFailed; }
    int32_t StartGame() override { return kOnlineFailed; }
    int32_t EndGame() override { return kOnlineFailed; }
    int32_t LeaveSession() override
    {
        m_log.push_back("leave");
        // Only an immediate leave clears the lobby; with leaveResult set to kOnlineInProgress,
        // SessionId keeps reporting the lobby.
        if (leaveResult == kOnlineOK)
            lobbyId = 0;
        return leaveResult;
    }
    int32_t ShowPlayerProfile(int32_t) override { return kOnlineFailed; }
    int32_t FindSessions(const MatchSearchParameters& parameters) override
    {
        m_log.push_back("find " + std::to_string(parameters.searchTypeId));
        MatchSearchResult first;
        first.name = cStringW(u"Ann's game");
        first.members = 1;
        first.freeSlots = 3;
        first.lobbyId = 7;
        // The two lobbies differ only in their ids, 7 and 8.
        MatchSearchResult second = first;
        second.lobbyId = 8;
        // Each search replaces the results of the one before.
        m_searchResults = {first, second};
        return kOnlineInProgress;
    }
    int32_t RefreshSearch() override { return kOnlineFailed; }
    int32_t ClearSearchResults() override { return kOnlineFailed; }
    int32_t Update() override { return kOnlineOK; }
    uint64_t SessionId() const override { return lobbyId; }

    int32_t localPlayerId = -1;   // the network API's id of this machine in the lobby; -1 none
    uint64_t lobbyId = 0;         // the lobby this machine is in; 0 none
    int32_t leaveResult = kOnlineOK;   // kOnlineOK: the lobby is left at once

private:
    std::vector<std::string>& m_log;
};

}  // namespace lobby_test
