#pragma once
// cCampaignManager: starts campaign events as playlists, takes the result of each race of the
// running event, turns a finished event into the current profile's stored results (best place and
// time, win, podium and finish counts) and grants the unlocks that the campaign data ties to those
// counts, plus the fixed skin and career rewards. A server of the stub content whose member object
// "ZNTCampaign" is the campaign (campaign_data.h); the newest one is the instance.
//
// Race results: the game state sets racePending when a race starts; the first report after that
// (OnRaceFinished, from the race rules, or CollectRaceResult from the race data) is taken, later
// ones are ignored. A one-race event is recorded at once, a championship after its last race with
// the player's standings place and the summed race time. The last race is reported when the
// player finishes, before that race's points reach the standings, so the championship waits for
// the race rules to settle the standings (FinishPendingChampionship). Results are grown to the
// campaign's shape first (EnsureResultSlots) and never shrink. Without a current profile nothing
// is read or written. Each step goes to the run report ("campaign <ID> ...").
//
// Indices that the menu scripts pass (stageIndex, eventIndex) are not trusted: a stage or event
// past the end of its list addresses the last one (an empty list: nothing). Main thread only.

#include "engine/core/object/stub_content.h"
#include "game/frontend/campaign_data.h"

#include <cstdint>

class cPlayerCampaignResults;
class cPlayerEventResults;

// What the fixed rewards ask of the race in hand; set by the race code (null: false).
struct CampaignRaceChecks {
    // The car of the player reached its highest damage stage.
    bool (*carAtHighestDamage)(uint32_t playerId) = nullptr;
    // Every exploding, water and oil barrel of the track has been set off.
    bool (*allBarrelsSetOff)() = nullptr;
    // Draws new computer driver names for the next races.
    void (*pickBotNames)() = nullptr;
};
inline CampaignRaceChecks g_campaignRaceChecks;

class cCampaignManager : public cStubContent {
    BRISOLT_CLASS(cCampaignManager, cStubContent);

public:
    static constexpr float kNoTime = 3.4028235e38f;
    static constexpr int32_t kExtraDifficultyShift = 3;

    static void DeclareProperties(cClassRecord& record);

    cCampaignManager();
    ~cCampaignManager() override;

    // The server; null while none exists.
    static cCampaignManager* Instance();

    // The playlist of the selected event: one race per event item (a default race for an event
    // without items), raced at the extra difficulty once the event was won. Nothing when the
    // campaign has no event to select.
    void StartEvent();
    // The result of a finished race of the running event: the place 1 to 8, or a time trial's
    // medal grade 1 to 4, and the race time in seconds. Only the first call after a race start counts.
    void OnRaceFinished(int32_t place, float time);
    // Takes a pending result of the current player from the game state's race data; a
    // championship whose last race that was is recorded with the standings as they stand.
    void CollectRaceResult();
    // The standings hold the current race's points: a championship whose last race was taken is
    // recorded now. Nothing otherwise, and nothing a second time.
    void FinishPendingChampionship();
    void RecordEventResult(int32_t place, float time);
    void FinishChampionship();
    // Grows the results to at least the campaign's stages and events.
    void EnsureResultSlots(cPlayerCampaignResults& results) const;
    void AwardSpecialUnlocks(int32_t raceIndex, int32_t place, bool eventComplete, bool extraDifficulty);
    // The event's BestResult in the current profile's results; 1 without a profile.
    int32_t GetEventResult(int32_t stage, int32_t event);
    // The first event of the selected stage with BestResult above 3 among all but the last; the
    // last when there is none; 0 without a profile.
    int32_t GetNextStageEvent();

    // The selected stage and event by the index rule; null when the campaign has none.
    ZNTCampaignStage* SelectedStage() const;
    ZNTCampaignEvent* SelectedEvent() const;
    // The stage and event of the campaign by the index rule; null when the list is empty.
    ZNTCampaignStage* StageAt(int32_t stage) const;
    ZNTCampaignEvent* EventAt(int32_t stage, int32_t event) const;

    ZNTCampaign campaign;               // member object "ZNTCampaign"
    int32_t stageIndex = 0;
    int32_t eventIndex = 0;
    float eventTime = 0.0f;
    bool allRacesWon = false;
    int32_t barrelsHit = 0;
    bool racePending = false;

private:
    // The results object of the selected event in the current profile, grown first; null without
    // a profile or selected event.
    cPlayerEventResults* SelectedEventResults();
    void AwardStageReward(int32_t raceIndex, bool podium, bool eventComplete, bool extraDifficulty, int32_t place);
    void AwardPodiumStreak(bool podium);

    bool m_championshipPending = false;   // the last race was taken, the standings not yet settled
};
