#pragma once
// The game's callback objects of the online services: each turns a notification into an engine
// message, so that the game subscribes to them like to any other event. The message carries an
// argument stack: the profile wrapper's holds the profile index ("int"), then, when the event has
// an argument, its truth value ("bool") when bit 1 of its mask is set and its integer ("int")
// when bit 2 is set; the leaderboard wrapper's holds only the argument's values. Messages go out as {cProfileSystem, code}
// from the profile system and {cLeaderboard, code} from the leaderboard service (null while none
// exists).

#include "engine/online/online_callbacks.h"

class cProfileSystemCallbackWrapper : public cProfileSystemCallback {
    BRISOLT_CLASS(cProfileSystemCallbackWrapper, cProfileSystemCallback);

public:
    void OnProfileEvent(int32_t code, int32_t profileIndex, const OnlineEventArgument* argument) override;
};

class cLeaderboardCallbackWrapper : public cLeaderboardCallback {
    BRISOLT_CLASS(cLeaderboardCallbackWrapper, cLeaderboardCallback);

public:
    void OnLeaderboardEvent(int32_t code, const OnlineEventArgument* argument) override;
};
