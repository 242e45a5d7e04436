#pragma once
// The callback interfaces of the online services: the profile system and the leaderboard call
// the notification operation of the callback object registered with them. An event may carry a
// flag record, whose bits say which of its two values are given.
//
// cLeaderboard is the leaderboard service; so far only its class, whose index is the message
// class of the leaderboard's events.

#include "engine/core/object/stub_content.h"

#include <cstdint>

struct cOnlineEventFlags {
    static constexpr uint32_t kFirstGiven = 1;
    static constexpr uint32_t kSecondGiven = 2;

    uint32_t given = 0;
    bool first = false;
    bool second = false;
};

class cProfileSystemCallback : public cObject {
    BRISOLT_CLASS(cProfileSystemCallback, cObject);

public:
    // `flags` is null when the event has no flag record.
    virtual void OnProfileEvent(int32_t code, int32_t value, const cOnlineEventFlags* flags) = 0;
};

class cLeaderboardCallback : public cObject {
    BRISOLT_CLASS(cLeaderboardCallback, cObject);

public:
    virtual void OnLeaderboardEvent(int32_t code, const cOnlineEventFlags* flags) = 0;
};

class cLeaderboard : public cStubContent {
    BRISOLT_CLASS(cLeaderboard, cStubContent);
};
