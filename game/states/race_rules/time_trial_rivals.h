#pragma once
// TimeTrialRivals: the look-up of three rival times on the time-trial leaderboards of the race,
// run by the race HUD once per tick and shown beside the player's own time: the leader of the
// global board (top), a friend ranked just above the player or else the rival at about half the
// player's rank (friend), and the entry just above the player (next).
//
// States: 1 asks the friends board (only for a player whose best time beats gold), 2 reads the
// player's rank and the friend above, 3 reads the global leader and asks for the friend slot's
// row, 4 reads it, 5 reads the next row, 6 done. A refused request, an empty download or rows
// that do not fit (a row index, rank or count outside the download, a negative or absurd score)
// end the look-up with the slots found so far. A leaderboard request made by other code clears
// the slots and starts again at state 1. Main thread only.

#include <cstdint>
#include <string>

class GameStatsManager;
struct GameStatsRow;
struct RaceData;
struct RaceSettings;

struct TimeTrialRivalSlot {
    std::string name;
    uint32_t rank = 0;      // global rank; 0 = empty slot
    int32_t score = 0;      // milliseconds
};

// The time-trial board of a race: (class AND 3, OR track x 24) + (layout variant mod 6) x 4 + 1.
uint32_t TimeTrialBoard(const RaceSettings& race);

class TimeTrialRivals {
public:
    enum State : int32_t {
        kAskFriends = 1,
        kReadFriends = 2,
        kReadTop = 3,
        kReadFriendSlot = 4,
        kReadNext = 5,
        kDone = 6,
    };

    // One step of the look-up for the playlist's current race, against the current profile's best
    // time and the race's gold time; nothing without a GameStatsManager.
    void Update(const RaceData& data);
    // The same on the given manager and race (null: no race, or not a time trial), and the best
    // time and gold time in seconds. The run report shows the slots when a time trial's look-up
    // ends: "race rivals: top <name> #<rank> <time>, friend ..., next ..." ("-" for an empty one).
    void Update(GameStatsManager& manager, const RaceSettings* race, float bestTime, float goldTime);

    int32_t state = kAskFriends;
    TimeTrialRivalSlot top;
    TimeTrialRivalSlot friendSlot;
    TimeTrialRivalSlot next;
    TimeTrialRivalSlot friendAbove;
    uint32_t playerRank = 0;
    uint32_t requestCountSeen = 0;

private:
    // One step of a time trial's look-up.
    void Step(GameStatsManager& manager, const RaceSettings& race, float bestTime, float goldTime);
    // Asks for one row of the race's board; the state becomes `onAccepted`, else kDone.
    void Request(GameStatsManager& manager, int32_t kind, int32_t start, int32_t onAccepted);
    // The downloaded row at `index`, checked; null (and the look-up ends) when it does not fit.
    const GameStatsRow* Row(const GameStatsManager& manager, int32_t index);

    uint32_t m_board = 0;
};
