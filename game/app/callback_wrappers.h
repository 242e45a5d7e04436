#pragma once
// The game's callback objects of the online services: each turns a notification into an engine
// message, so that the game subscribes to them like to any other event. The message carries an
// argument stack: the profile wrapper's holds the event's value ("int"), then, when the event has
// a flag record, its first value ("bool") when bit 1 is set and its second when bit 2 is set; the
// leaderboard wrapper's holds only the flag values. Messages go out as {cProfileSystem, code}
// from the profile system and {cLeaderboard, code} from the leaderboard service (null while none
// exists).

#include "engine/online/online_callbacks.h"

class cProfileSystemCallbackWrapper : public cProfileSystemCallback {
    BRISOLT_CLASS(cProfileSystemCallbackWrapper, cProfileSystemCallback);

public:
    void OnProfileEvent(int32_t code, int32_t value, const cOnlineEventFlags* flags) override;
};

class cLeaderboardCallbackWrapper : public cLeaderboardCallback {
    BRISOLT_CLASS(cLeaderboardCallbackWrapper, cLeaderboardCallback);

public:
    void OnLeaderboardEvent(int32_t code, const cOnlineEventFlags* flags) override;
};
