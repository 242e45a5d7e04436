#pragma once
// The callback interfaces of the online services: the profile system and the leaderboard call
// the notification operation of the callback object registered with them. An event may carry an
// argument record, whose presence mask says which of its two values are given.

#include "engine/core/object/object.h"

#include <cstdint>

struct OnlineEventArgument {
    static constexpr uint32_t kTruthGiven = 1;
    static constexpr uint32_t kIntegerGiven = 2;

    uint32_t presenceMask = 0;
    bool truth = false;
    int32_t integer = 0;
};

class cProfileSystemCallback : public cObject {
    BRISOLT_CLASS(cProfileSystemCallback, cObject);

public:
    // `argument` is null when the event has none; `profileIndex` is -1 for the list event.
    virtual void OnProfileEvent(int32_t code, int32_t profileIndex, const OnlineEventArgument* argument) = 0;
};

class cLeaderboardCallback : public cObject {
    BRISOLT_CLASS(cLeaderboardCallback, cObject);

public:
    virtual void OnLeaderboardEvent(int32_t code, const OnlineEventArgument* argument) = 0;
};
