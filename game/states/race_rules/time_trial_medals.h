#pragma once
// The medals of a time trial: 0 gold, 1 silver, 2 bronze. A finished run's best lap earns the
// medal of the best limit it is within; the best medal per event (the race's car class) and
// track is kept in the profile's statistics entry and in the player's statistics record, as
// stars 3 gold, 2 silver, 1 bronze, 0 none, and only ever rises. An event's level is the lowest
// star of its row, so it rises once every track of the event has the next medal. The HUD's medal
// icons pulse as new session bests earn medals: the HUD lends its icons through a
// MedalIconTarget. Main thread only.

#include <cstdint>

struct RaceData;
struct RaceProgressRecord;

enum : int32_t { kMedalGold = 0, kMedalSilver = 1, kMedalBronze = 2 };

// Stores the medal of the finished run's best lap (against the race's limits) for its player's profile
// and raises the event's level, setting the race's cupAwarded. A player without a local player
// slot or statistics entry, or a track outside the entry's grid, changes nothing; one without a
// statistics record changes only the profile's entry.
void RecordTimeTrialMedal(const RaceProgressRecord& run, RaceData& data);

// What the race HUD lends the rules for its medal icons.
class MedalIconTarget {
public:
    virtual ~MedalIconTarget() = default;
    // The rival times are shown (the top rival slot is filled).
    virtual bool RivalsShown() const = 0;
    // The item `pulsed` starts pulsing (amplitude (0.25, 0.25, 0), period 0.5 s) unless it has a
    // behaviour already; the behaviours of the two `stopped` items stop and are removed.
    virtual void PulseItem(const char* pulsed, const char* stopped, const char* alsoStopped) = 0;
};

// The HUD's target while it shows a race; null: none.
void SetMedalIconTarget(MedalIconTarget* target);

// The icon of the medal: "goldIcon", "silverIcon", "bronzeIcon", or while the rivals are shown
// "leaderTopIcon", "leaderFriendIcon", "leaderNextIcon"; null for another medal.
const char* MedalIconName(int32_t medal, bool rivalsShown);

// The medal's icon pulses and the other two stop; nothing without a target or for another medal.
void PulseMedalIcon(int32_t medal);
