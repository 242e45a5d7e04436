/*
 * Implements the campaign manager behind the single instance that the constructor records.
 * StartEvent turns the selected event into a playlist and resets the per-event totals. Each race
 * result comes in through OnRaceFinished, either called directly or through CollectRaceResult, and
 * is gated by racePending. A result ends in RecordEventResult, which updates the profile's event
 * results and then judges the unlock conditions in order: event, stage, campaign, then the fixed
 * rewards, and saves at the end. Every stage or event index passes through ClampedIndex, and the
 * results are grown with EnsureResultSlots before they are indexed.
 */
#include "game/frontend/campaign_manager.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_object.h"
#include "engine/platform/string_hash.h"
#include "game/frontend/enum_znt_levels.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/playlist_system.h"
#include "game/frontend/unlock_manager.h"
#include "game/frontend/unlock_table.h"
#include "game/frontend/user_save_data.h"
#include "game/states/game_state.h"
#include "game/ui/game_system.h"
#include "game/ui/state/run_report.h"

#include <algorithm>
#include <string>

BRISOLT_REGISTER_CLASS(cCampaignManager);

namespace {

cCampaignManager* s_campaignManager = nullptr;

// The largest int32_t. GetEventResult returns it when the addressed stage has no events, so it
// compares above every podium place.
constexpr int32_t kNoResult = 2147483647;
// The place given to an unfinished race, and to a championship player missing from the playlist's
// Players list.
constexpr int32_t kLastPlace = 8;
constexpr int32_t kPodiumPlaces = 3;
// The podium streak needs the first 18 event result slots, walked in stage order, to each have a
// podium.
constexpr int32_t kStreakEvents = 18;
// The streak is only checked while racing stage index 0, 1 or 2 and event index below 7.
constexpr int32_t kStreakStages = 3;
constexpr int32_t kStreakEventLimit = 7;
// In stage 0, event 3 grants kSkin1 only with barrelsHit at least this on a podium. StartEvent
// resets barrelsHit to 0.
constexpr int32_t kSkin1Barrels = 5;
constexpr const char* kSkin3Car = "TruenoGT";

// The index rule of the scripts' indices: past the end (negative too) the last entry; -1 for an
// empty list.
int32_t ClampedIndex(int32_t index, int32_t count)
{
    // Example with count 4: index 2 gives 2, index 7 gives 3, and index -1 becomes a huge unsigned
    // value, so it also gives 3. Count 0 gives -1, which Stage and Event answer with null.
    if (count <= 0)
        return -1;
    return uint32_t(index) < uint32_t(count) ? index : count - 1;
}

bool IsPodium(int32_t place)
{
    // Also true for a time trial medal grade of 1 to 3. Grade 4 is not a podium.
    return place <= kPodiumPlaces;
}

// The medal that a place earns an event: gold, silver and bronze for the podium.
const char* MedalOfPlace(int32_t place)
{
    switch (place) {
    case 1:
        return "gold medal";
    case 2:
        return "silver medal";
    case 3:
        return "bronze medal";
    default:
        return "no medal";
    }
}

// How the run report names an event: its ID, or "event" for one without.
std::string CampaignEventName(const ZNTCampaignEvent* event)
{
    return event != nullptr && event->ID.Length() > 0 ? std::string(event->ID.CStr()) : std::string("event");
}

std::string UnlockName(int32_t index)
{
    const std::string_view name = unlock::Name(index);
    return name.empty() ? std::string("Invalid") : std::string(name);
}

// The player id of the current player's statistics record; 0 when there is none.
uint32_t CurrentPlayerId()
{
    const PlayerStatsRecord* current = GameStatsRecorder::Get().GetCurrentPlayerRecord();
    return current != nullptr ? current->playerId : 0;
}

RaceData* GameStateRaceData()
{
    GameSystem* game = GameSystem::Instance();
    // The state registered as "GameState" must really be a GameState; the dynamic_cast yields null
    // otherwise, and so does the race data.
    auto* state = game != nullptr ? dynamic_cast<GameState*>(game->States().GetState(StringHash("GameState")).get()) : nullptr;
    return state != nullptr ? state->GetRaceData() : nullptr;
}

// The three counts of a set of event results: events won, on the podium and finished at least once.
struct ResultTally {
    int32_t wins = 0;
    int32_t podiums = 0;
    int32_t finishes = 0;

    // Counts events, not races. An event won five times adds 1 to wins, so a stage tally is the
    // number of distinct events won, on the podium or finished.
    void Add(const cPlayerEventResults& results)
    {
        wins += results.WinCount > 0 ? 1 : 0;
        podiums += results.PodiumCount > 0 ? 1 : 0;
        finishes += results.FinishCount > 0 ? 1 : 0;
    }
};

void TallyEventResults(const cPlayerStageResults& stage, ResultTally& tally)
{
    // Null slots are skipped, so they count as events with no result.
    for (const cObject* results : stage.EventResults) {
        if (results != nullptr)
            tally.Add(*static_cast<const cPlayerEventResults*>(results));
    }
}

bool HasUnlock(int32_t index)
{
    const cUnlockManager* unlocks = cUnlockManager::Instance();
    return unlocks != nullptr && unlocks->IsUnlocked(index);
}

// Grants each condition's item whose count (by Type: wins, podiums, finishes) reaches CountNeeded.
// Each check goes to the run report under `scope` (the event, stage or campaign judged).
void EvaluateUnlocks(const cMPtrArray<ZNTCampaignUnlock>& conditions, const ResultTally& tally, const std::string& scope)
{
    // Indexed only when Type is 0 to 2. The `known` check below guards it.
    static constexpr const char* kCountNames[] = {"wins", "podiums", "finishes"};
    cUnlockManager* unlocks = cUnlockManager::Instance();
    for (const cObject* object : conditions) {
        const auto* condition = static_cast<const ZNTCampaignUnlock*>(object);
        // Without an unlock manager every condition is skipped, and none is reported.
        if (condition == nullptr || unlocks == nullptr)
            continue;
        const bool known = condition->Type >= 0 && condition->Type <= 2;
        // A Type outside 0 to 2 counts 0, so it is met only when CountNeeded is 0 or less.
        const int32_t count = condition->Type == 0   ? tally.wins
                              : condition->Type == 1 ? tally.podiums
                              : condition->Type == 2 ? tally.finishes
                                                     : 0;
        const bool met = count >= condition->CountNeeded;
        // Read before Unlock, so the report can tell an item already owned from one granted now.
        // "not granted" means Unlock left it locked.
        const bool had = HasUnlock(condition->Unlock);
        if (met)
            unlocks->Unlock(condition->Unlock);
        const char* outcome = !met ? "not yet" : had ? "already unlocked" : HasUnlock(condition->Unlock) ? "unlocked" : "not granted";
        ReportRun("campaign unlock check %s: %s at %d of %d %s: %s", scope.c_str(), UnlockName(condition->Unlock).c_str(),
                  count, condition->CountNeeded, known ? kCountNames[condition->Type] : "of no count", outcome);
    }
}

// A fixed reward; one newly granted goes to the run report.
void GrantUnlock(int32_t index)
{
    cUnlockManager* unlocks = cUnlockManager::Instance();
    if (unlocks == nullptr || unlocks->IsUnlocked(index))
        return;
    unlocks->Unlock(index);
    // Checked again so the run report only names an item the manager really unlocked.
    if (unlocks->IsUnlocked(index))
        ReportRun("campaign reward: %s unlocked", UnlockName(index).c_str());
}

RaceSettings CampaignRace(const char* className, int32_t classIndex)
{
    RaceSettings settings;
    settings.name = className;
    // The car class is the raw stage index, while StageClassName clamps its own stage.
    settings.carClass = uint32_t(classIndex);
    return settings;
}

}  // namespace

void cCampaignManager::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    // Declared as a member object so the stub content loads the campaign data into `campaign`.
    declare.Add<cPropertyMObj>("ZNTCampaign", &cCampaignManager::campaign).Flag(kPropAttrMemberObject);
}

cCampaignManager::cCampaignManager()
{
    campaign.MarkMemberOwned();
    // The newest manager becomes the instance. An older one keeps running but is no longer
    // reachable through Instance.
    s_campaignManager = this;
}

cCampaignManager::~cCampaignManager()
{
    // Only clears the pointer if it still points here, so destroying an older manager leaves the
    // newest one registered.
    if (s_campaignManager == this)
        s_campaignManager = nullptr;
}

cCampaignManager* cCampaignManager::Instance()
{
    return s_campaignManager;
}

ZNTCampaignStage* cCampaignManager::StageAt(int32_t stage) const
{
    return campaign.Stage(ClampedIndex(stage, campaign.Stages.Count()));
}

ZNTCampaignEvent* cCampaignManager::EventAt(int32_t stage, int32_t event) const
{
    const ZNTCampaignStage* found = StageAt(stage);
    // The stage is clamped again because Event takes indices that must already be in range. The
    // clamped event index is taken from the stage StageAt found.
    return found != nullptr ? campaign.Event(ClampedIndex(stage, campaign.Stages.Count()),
                                             ClampedIndex(event, found->Events.Count()))
                            : nullptr;
}

ZNTCampaignStage* cCampaignManager::SelectedStage() const
{
    return StageAt(stageIndex);
}

ZNTCampaignEvent* cCampaignManager::SelectedEvent() const
{
    return EventAt(stageIndex, eventIndex);
}

void cCampaignManager::StartEvent()
{
    // Campaign events have one player. The extra slots are dropped even when no event is selected
    // and nothing else happens.
    if (PlayerSettingsSystem* players = PlayerSettingsSystem::Instance(); players != nullptr && players->Slots.size() > 1)
        players->Slots.resize(1);
    PlaylistSystem* playlist = PlaylistSystem::Instance();
    const ZNTCampaignEvent* event = SelectedEvent();
    if (playlist == nullptr || event == nullptr)
        return;
    // Clears the old playlist first, so races from a previous event never remain.
    playlist->Clear();
    const int32_t itemCount = event->EventItems.Count();
    playlist->isCampaignEvent = true;
    playlist->Data.valueA = 0;      // the SINGLE game type
    playlist->Data.valueC = 1;      // one human
    // An event made of a single time trial gets valueB 1. A time trial mixed with other items
    // still gets 8.
    const bool timeTrialAlone = itemCount == 1 && event->EventItems[0]->ModeIndex() == int32_t(kRaceModeTimeTrial);
    playlist->Data.valueB = timeTrialAlone ? 1 : 8;
    const char* className = ZNTCampaign::StageClassName(stageIndex);
    // Read once before the loop, so every race of the event gets the same difficulty choice.
    const cPlayerEventResults* results = SelectedEventResults();
    for (int32_t i = 0; i < itemCount; ++i) {
        const ZNTCampaignEventItem& item = *event->EventItems[i];
        RaceSettings settings = CampaignRace(className, stageIndex);
        settings.raceMode = uint32_t(item.ModeIndex());
        settings.lapCount = uint32_t(item.Laps);
        settings.reverse = item.Reverse;
        settings.shortLayout = item.Short;
        settings.shortcuts = item.Shortcuts;
        settings.barrels = item.Barrels;
        settings.difficulty = item.Difficulty;
        // BestResult of 1 or less means the event was won. A win at extra difficulty is stored as
        // 1 - 3 = -2, so the event stays at the extra difficulty.
        if (results != nullptr && results->BestResult <= 1) {
            settings.difficulty = item.DifficultyExtra;
            // Marks the race as raced at extra difficulty. RecordEventResult reads this flag back
            // from the current race to shift the stored result.
            settings.finalByte = 1;
        }
        playlist->AddRace(settings, LevelName(item.LevelIndex()), uint32_t(item.LevelIndex()));
    }
    // The default race for an event without items: level 0, 3 laps, with other settings left at
    // RaceSettings defaults.
    if (itemCount == 0) {
        RaceSettings settings = CampaignRace(className, stageIndex);
        settings.lapCount = 3;
        playlist->AddRace(settings, LevelName(0), 0);
    }
    eventTime = 0.0f;
    allRacesWon = true;
    barrelsHit = 0;
    // Cleared so a championship left pending by an abandoned event is never recorded against the
    // new one.
    m_championshipPending = false;
    if (g_campaignRaceChecks.pickBotNames != nullptr)
        g_campaignRaceChecks.pickBotNames();
}

void cCampaignManager::OnRaceFinished(int32_t place, float time)
{
    if (!racePending)
        return;
    // Cleared first, so a second report for the same race is ignored. This includes further rows
    // from the same loop in CollectRaceResult.
    racePending = false;
    PlaylistSystem* playlist = PlaylistSystem::Instance();
    // A non-campaign race still consumes racePending.
    if (playlist == nullptr || !playlist->isCampaignEvent)
        return;
    const int32_t raceCount = int32_t(playlist->Data.races.size());
    const int32_t raceIndex = int32_t(playlist->Data.currentRaceIndex);
    // raceIndex 2 of 3 races is the last race. For a one-race event, index 0 is the last.
    const bool lastRace = raceIndex >= raceCount - 1;
    const ZNTCampaignEvent* event = SelectedEvent();
    const std::string name = CampaignEventName(event);
    // Null when the current race has no event item, as with an event's default race. Such a race
    // is never labelled a time trial and unlocks no race content.
    const ZNTCampaignEventItem* item =
        event != nullptr && raceIndex >= 0 && raceIndex < event->EventItems.Count() ? event->EventItems[raceIndex] : nullptr;
    const bool timeTrial = item != nullptr && item->ModeIndex() == int32_t(kRaceModeTimeTrial);
    ReportRun("campaign %s race %d of %d: %s %d in %s", name.c_str(), raceIndex + 1, raceCount,
              timeTrial ? "medal grade" : "place", place, RunReportTime(time).c_str());
    cUnlockManager* unlocks = cUnlockManager::Instance();
    if (item != nullptr && unlocks != nullptr) {
        // The list size is taken before the call, so only the entries this race added are
        // reported.
        const std::size_t listed = unlocks->CurrentRaceUnlocks().size();
        unlocks->UnlockRaceContent(item->LevelIndex(), item->ModeIndex(), item->Reverse, item->Short, item->Shortcuts);
        for (std::size_t i = listed; i < unlocks->CurrentRaceUnlocks().size(); ++i)
            ReportRun("campaign %s race %d unlocked %s", name.c_str(), raceIndex + 1,
                      UnlockName(unlocks->CurrentRaceUnlocks()[i]).c_str());
    }
    allRacesWon = allRacesWon && place == 1;
    eventTime += time;
    // A one-race event is recorded at once, with no championship step.
    if (raceCount == 1)
        RecordEventResult(place, time);
    // From stage index 2 onward, each non-final championship race is judged for the fixed rewards
    // with eventComplete false. The stage 2 fourth-race reward can only come from this path.
    if (stageIndex >= 2 && !lastRace) {
        AwardSpecialUnlocks(raceIndex, place, false, false);
        return;
    }
    // Only multi-race events wait for the standings. FinishPendingChampionship records them later.
    if (lastRace && raceCount > 1)
        m_championshipPending = true;
}

void cCampaignManager::FinishPendingChampionship()
{
    if (!m_championshipPending)
        return;
    // Cleared before recording, so the championship is recorded at most once.
    m_championshipPending = false;
    FinishChampionship();
}

void cCampaignManager::CollectRaceResult()
{
    // With no pending race this returns before FinishPendingChampionship, so a pending
    // championship then waits for a direct FinishPendingChampionship call.
    if (!racePending)
        return;
    const RaceData* data = GameStateRaceData();
    if (data == nullptr)
        return;
    const uint32_t player = CurrentPlayerId();
    for (const RaceResultRow& row : data->resultRows) {
        if (row.playerKey != player)
            continue;
        // A row that did not finish reports last place and the largest float time. BestTime's min
        // therefore keeps any real time.
        if (row.status != RaceResultRow::kFinished)
            OnRaceFinished(kLastPlace, kNoTime);
        else
            OnRaceFinished(int32_t(row.place), row.raceValue);
    }
    FinishPendingChampionship();
}

void cCampaignManager::FinishChampionship()
{
    const PlaylistSystem* playlist = PlaylistSystem::Instance();
    // A one-race playlist was already recorded by OnRaceFinished.
    if (playlist == nullptr || playlist->Data.races.size() == 1)
        return;
    const uint32_t player = CurrentPlayerId();
    int32_t place = kLastPlace;
    // The player's position in the Players list, from 0, gives the place. Position 0 is place 1.
    // If the player is never found, the place stays 8.
    for (std::size_t i = 0; i < playlist->Players.size(); ++i) {
        if (playlist->Players[i].playerKey == player)
            place = int32_t(i) + 1;
    }
    RecordEventResult(place, eventTime);
}

cPlayerEventResults* cCampaignManager::SelectedEventResults()
{
    ZNTUserSaveData* save = FindCurrentProfileSaveData();
    const int32_t stage = ClampedIndex(stageIndex, campaign.Stages.Count());
    const ZNTCampaignStage* found = campaign.Stage(stage);
    if (save == nullptr || found == nullptr || found->Events.Count() == 0)
        return nullptr;
    EnsureResultSlots(save->PlayerCampaignResults);
    // The stage and event use the same clamping as SelectedEvent, so these results belong to the
    // event SelectedEvent returns.
    return save->PlayerCampaignResults.StageResults[stage]->EventResults[ClampedIndex(eventIndex, found->Events.Count())];
}

void cCampaignManager::RecordEventResult(int32_t place, float time)
{
    PlaylistSystem* playlist = PlaylistSystem::Instance();
    if (playlist == nullptr || !playlist->isCampaignEvent)
        return;
    cPlayerEventResults* results = SelectedEventResults();
    if (results == nullptr)
        return;
    const PlaylistRace* race = playlist->GetCurrentRace();
    // StartEvent sets the flag the same way for every race of an event, so reading it from the
    // current race stands for the whole event.
    const bool extraDifficulty = race != nullptr && race->settings.finalByte != 0;
    // Lower is better. At extra difficulty, place 1 is stored as -2 and place 3 as 0, so it ranks
    // ahead of any normal win.
    results->BestResult = std::min(results->BestResult, extraDifficulty ? place - kExtraDifficultyShift : place);
    results->BestTime = std::min(results->BestTime, time);
    ++results->FinishCount;
    results->PodiumCount += IsPodium(place) ? 1 : 0;
    results->WinCount += place == 1 ? 1 : 0;

    const ZNTCampaignEvent* event = SelectedEvent();
    const std::string name = CampaignEventName(event);
    ReportRun("campaign %s recorded: place %d in %s, %s; best result %d, wins %d, podiums %d, finishes %d", name.c_str(),
              place, RunReportTime(time).c_str(), MedalOfPlace(place), results->BestResult, results->WinCount,
              results->PodiumCount, results->FinishCount);
    // The event scope counts repeats of this one event: times won, placed on the podium and
    // finished. The stage and campaign tallies count distinct events instead.
    ResultTally eventTally;
    eventTally.wins = results->WinCount;
    eventTally.podiums = results->PodiumCount;
    eventTally.finishes = results->FinishCount;
    // The event is not null here: non-null results mean the selected stage has events, and
    // SelectedEvent clamps the same way.
    EvaluateUnlocks(event->EventUnlocks, eventTally, name);

    // A profile exists because SelectedEventResults just returned results from it. Its stage slots
    // were grown there too.
    const cPlayerCampaignResults& all = FindCurrentProfileSaveData()->PlayerCampaignResults;
    const int32_t stage = ClampedIndex(stageIndex, campaign.Stages.Count());
    ResultTally stageTally;
    TallyEventResults(*all.StageResults[stage], stageTally);
    // The stage is named from 1: stage index 0 reports as "stage 1".
    EvaluateUnlocks(campaign.Stages[stage]->StageUnlocks, stageTally, "stage " + std::to_string(stage + 1));

    ResultTally campaignTally;
    // Walks every stored stage, including slots kept from a campaign that once had more stages,
    // since results never shrink.
    for (const cObject* stageResults : all.StageResults) {
        if (stageResults != nullptr)
            TallyEventResults(*static_cast<const cPlayerStageResults*>(stageResults), campaignTally);
    }
    EvaluateUnlocks(campaign.CampaignUnlocks, campaignTally, "campaign");

    // The event's final race index is passed with eventComplete true. This lets stage 3 see a
    // championship.
    AwardSpecialUnlocks(int32_t(playlist->Data.currentRaceIndex), place, true, extraDifficulty);
    // Saved once, after every count and unlock has changed.
    RequestCurrentProfileSave();
}

void cCampaignManager::EnsureResultSlots(cPlayerCampaignResults& results) const
{
    // The first failed creation or PushBack stops all growth. The slots indexed later may then be
    // missing.
    while (results.StageResults.Count() < campaign.Stages.Count()) {
        auto* stage = static_cast<cPlayerStageResults*>(cClassRecord::CreateInstance(cPlayerStageResults::Class(), 0));
        if (stage == nullptr || !results.StageResults.PushBack(stage))
            return;
    }
    for (int32_t i = 0; i < campaign.Stages.Count(); ++i) {
        cPlayerStageResults* stage = results.StageResults[i];
        // A null stage slot is replaced in place, keeping the stage indices aligned with the
        // campaign.
        if (stage == nullptr) {
            stage = static_cast<cPlayerStageResults*>(cClassRecord::CreateInstance(cPlayerStageResults::Class(), 0));
            if (stage == nullptr)
                return;
            results.StageResults.StoreAt(i, stage);
            stage->MarkMemberOwned();
        }
        // Each stage is grown to its own event count. Extra stored events are kept.
        while (stage->EventResults.Count() < campaign.Stages[i]->Events.Count()) {
            auto* event = static_cast<cPlayerEventResults*>(cClassRecord::CreateInstance(cPlayerEventResults::Class(), 0));
            if (event == nullptr || !stage->EventResults.PushBack(event))
                return;
        }
    }
}

void cCampaignManager::AwardSpecialUnlocks(int32_t raceIndex, int32_t place, bool eventComplete, bool extraDifficulty)
{
    // Both rewards judge the same podium test of this place or medal grade.
    const bool podium = IsPodium(place);
    AwardStageReward(raceIndex, podium, eventComplete, extraDifficulty, place);
    AwardPodiumStreak(podium);
}

void cCampaignManager::AwardStageReward(int32_t raceIndex, bool podium, bool eventComplete, bool extraDifficulty,
                                        int32_t place)
{
    // Every fixed stage reward needs a podium.
    if (!podium)
        return;
    const uint32_t player = CurrentPlayerId();
    // The raw stageIndex and eventIndex choose the reward, not their clamped forms.
    switch (stageIndex) {
    case 0:
        if (eventIndex == 3 && barrelsHit >= kSkin1Barrels)
            GrantUnlock(unlock::kSkin1);
        break;
    case 1:
        if (eventIndex == 2 && g_campaignRaceChecks.carAtHighestDamage != nullptr &&
            g_campaignRaceChecks.carAtHighestDamage(player))
            GrantUnlock(unlock::kSkin2);
        if (eventIndex == 5) {
            const PlayerSettingsSystem* players = PlayerSettingsSystem::Instance();
            const PlayerSlot* slot = players != nullptr ? players->FindPlayerSlot(player) : nullptr;
            if (slot != nullptr && slot->carName == kSkin3Car)
                GrantUnlock(unlock::kSkin3);
        }
        break;
    case 2:
        if (raceIndex == 3 && g_campaignRaceChecks.allBarrelsSetOff != nullptr && g_campaignRaceChecks.allBarrelsSetOff())
            GrantUnlock(unlock::kSkin5);
        break;
    case 3: {
        // A championship is a multi-race event recorded past its first race. A one-race event has
        // race index 0 and never counts.
        const bool championship = raceIndex > 0 && eventComplete;
        // A win at extra difficulty gives kSkin6 for event 2, or kSkin7 for another championship.
        if (place == 1 && extraDifficulty) {
            if (eventIndex == 2)
                GrantUnlock(unlock::kSkin6);
            else if (championship)
                GrantUnlock(unlock::kSkin7);
        }
        if (championship)
            GrantUnlock(unlock::kCareerFinished);
        break;
    }
    default:
        break;
    }
}

void cCampaignManager::AwardPodiumStreak(bool podium)
{
    // Nothing is walked once kSkin4 is owned, or when this result is not a podium.
    if (stageIndex >= kStreakStages || eventIndex >= kStreakEventLimit || !podium || HasUnlock(unlock::kSkin4))
        return;
    const ZNTUserSaveData* save = FindCurrentProfileSaveData();
    if (save == nullptr)
        return;
    // The walk stops at the first null slot or event without a podium. The skin is granted only if
    // 18 events in a row from the first all have one.
    int32_t walked = 0;
    for (const cObject* stage : save->PlayerCampaignResults.StageResults) {
        if (stage == nullptr)
            return;
        for (const cObject* event : static_cast<const cPlayerStageResults*>(stage)->EventResults) {
            if (event == nullptr || static_cast<const cPlayerEventResults*>(event)->PodiumCount <= 0)
                return;
            if (++walked == kStreakEvents) {
                GrantUnlock(unlock::kSkin4);
                return;
            }
        }
    }
}

int32_t cCampaignManager::GetEventResult(int32_t stage, int32_t event)
{
    ZNTUserSaveData* save = FindCurrentProfileSaveData();
    // Without a profile this gives 1, the same value a win stores.
    if (save == nullptr)
        return 1;
    // Uses the passed stage, not stageIndex, clamped by the same rule.
    const int32_t stageSlot = ClampedIndex(stage, campaign.Stages.Count());
    const ZNTCampaignStage* found = campaign.Stage(stageSlot);
    if (found == nullptr || found->Events.Count() == 0)
        return kNoResult;
    EnsureResultSlots(save->PlayerCampaignResults);
    return save->PlayerCampaignResults.StageResults[stageSlot]->EventResults[ClampedIndex(event, found->Events.Count())]->BestResult;
}

int32_t cCampaignManager::GetNextStageEvent()
{
    ZNTUserSaveData* save = FindCurrentProfileSaveData();
    if (save == nullptr)
        return 0;
    EnsureResultSlots(save->PlayerCampaignResults);
    const cPlayerCampaignResults& all = save->PlayerCampaignResults;
    // Clamped against the grown results, which hold at least the campaign's stages.
    const int32_t stage = ClampedIndex(stageIndex, all.StageResults.Count());
    const cPlayerStageResults* results = stage >= 0 ? all.StageResults[stage] : nullptr;
    const int32_t count = results != nullptr ? results->EventResults.Count() : 0;
    // The last event is never tested. For best results [1, 2, 5, 4] this returns 2, and for [1, 1,
    // 1, 9] it returns 3.
    for (int32_t i = 0; i + 1 < count; ++i) {
        if (results->EventResults[i]->BestResult > kPodiumPlaces)
            return i;
    }
    // No events gives max(-1, 0) = 0.
    return std::max(count - 1, 0);
}
