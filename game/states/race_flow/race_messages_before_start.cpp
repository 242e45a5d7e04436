/*
 * Holds back race messages that arrive after the grid is agreed but before this machine's race
 * starts, then replays them. KeepRaceMessagesFromTheGrid resets one process-wide store and starts
 * keeping; KeepRaceMessage and KeepPlayerLeft add to it only once GridAgreed holds, with Needed
 * capping and dropping repeats of each kind. TakeKeptRaceMessages empties the store and stops
 * keeping. StartWithPlayersWhoLeft then folds the kept leaves into the race data, and
 * ApplyKeptRaceMessages dispatches every kept message in the order it was kept.
 */
#include "game/states/race_flow/race_messages_before_start.h"

#include "engine/platform/string_hash.h"
#include "game/race/car_body.h"
#include "game/race/systems/progress_system.h"
#include "game/session/game/network_race.h"
#include "game/session/peer_session.h"
#include "game/session/player.h"
#include "game/session/sync_point.h"
#include "game/states/race_flow/race_entry_steps.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_flow/race_grid.h"
#include "game/states/race_flow/race_rules_task.h"
#include "game/states/race_rules/elimination.h"
#include "game/states/race_rules/race_lap_policy.h"
#include "game/states/race_rules/race_rules_support.h"
#include "game/states/race_rules/standard_race.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// A race has a player per grid slot at most.
constexpr std::size_t kMostPlayers = std::size_t(kGridSlotCount);
// The laps a car can complete before a slow machine's race starts, by far.
constexpr int32_t kMostLapsOfACar = 100;

// The store shared by every function here: whether messages are being kept, and the kept messages
// in arrival order.
struct KeptMessages {
    bool keeping = false;
    std::vector<KeptRaceMessage> messages;
};

KeptMessages& Kept()
{
    static KeptMessages kept;
    return kept;
}

// This machine has handled the signal of its race's preload stage 1: its own players wait there
// from the race's entry until the signal empties the list. A session without the stage is not
// the race's.
bool GridAgreed()
{
    const std::shared_ptr<PeerSession> session = CurrentRaceSession();
    if (session == nullptr)
        return false;
    // The grid counts as agreed when the session has the preload stage 1 sync point and nobody is
    // waiting at it.
    const std::vector<std::shared_ptr<SyncPoint>>& points = session->syncPoints_;
    const auto stage = std::find_if(points.begin(), points.end(), [](const std::shared_ptr<SyncPoint>& point) {
        return point->id_ == StringHash(kSyncPreloadStage1);
    });
    return stage != points.end() && (*stage)->waiting_.empty();
}

// A leave matches a player only when both the online id and the name are equal.
bool SamePlayer(const KeptLeave& leave, const std::string& onlineId, const std::u16string& name)
{
    return leave.onlineId == onlineId && leave.name == name;
}

// The kept messages of the kind, and whether one of them is like the message.
template <typename T>
std::size_t CountKept(const std::vector<KeptRaceMessage>& kept)
{
    return std::size_t(std::count_if(kept.begin(), kept.end(), [](const KeptRaceMessage& message) {
        return std::holds_alternative<T>(message);
    }));
}

template <typename T, typename Like>
bool AnyKept(const std::vector<KeptRaceMessage>& kept, Like like)
{
    return std::any_of(kept.begin(), kept.end(), [&](const KeptRaceMessage& message) {
        const T* other = std::get_if<T>(&message);
        return other != nullptr && like(*other);
    });
}

// True when the two messages share any session player id.
bool NamesAPlayerOf(const RaceOver& over, const RaceOver& other)
{
    return std::any_of(over.records.begin(), over.records.end(), [&](const RaceOverRecord& record) {
        return std::any_of(other.records.begin(), other.records.end(), [&](const RaceOverRecord& named) {
            return named.sessionPlayerId == record.sessionPlayerId;
        });
    });
}

// Whether the race can need the message beside those kept.
bool Needed(const std::vector<KeptRaceMessage>& kept, const KeptRaceMessage& message)
{
    // At most one leave per grid slot, eight in all.
    if (std::holds_alternative<KeptLeave>(message))
        return CountKept<KeptLeave>(kept) < kMostPlayers;
    if (const KeptLap* lap = std::get_if<KeptLap>(&message)) {
        // A lap counts only from 1 to 100, with at most 800 laps kept and one per car and lap
        // number; for example a second lap-2 report for the same car entity is dropped.
        const int32_t laps = lap->report.lapsCompleted;
        return laps >= 1 && laps <= kMostLapsOfACar && CountKept<KeptLap>(kept) < kMostPlayers * kMostLapsOfACar &&
               !AnyKept<KeptLap>(kept, [&](const KeptLap& other) {
                   return other.carEntityId == lap->carEntityId && other.report.lapsCompleted == laps;
               });
    }
    // An empty race-over is dropped, as is one naming a player that a kept race-over already
    // names; at most eight are kept.
    if (const RaceOver* over = std::get_if<RaceOver>(&message))
        return !over->records.empty() && CountKept<RaceOver>(kept) < kMostPlayers &&
               !AnyKept<RaceOver>(kept, [&](const RaceOver& other) { return NamesAPlayerOf(*over, other); });
    // Only the first start of the elimination is kept.
    if (std::holds_alternative<KeptStartElimination>(message))
        return CountKept<KeptStartElimination>(kept) == 0;
    if (const HotSpotUpdate* update = std::get_if<HotSpotUpdate>(&message)) {
        // The cap grows with the network race's hot spots: with 3 spots, 8 x 4 = 32 updates; an
        // update equal to a kept one in endpoint, number and flag is dropped.
        const std::size_t spots = GetNetworkRace().hotSpots.size();
        return CountKept<HotSpotUpdate>(kept) < kMostPlayers * (spots + 1) &&
               !AnyKept<HotSpotUpdate>(kept, [&](const HotSpotUpdate& other) {
                   return other.endpointId == update->endpointId && other.number == update->number &&
                          other.flag == update->flag;
               });
    }
    // One elimination per session player, eight at most.
    if (const EliminateCar* elimination = std::get_if<EliminateCar>(&message))
        return CountKept<EliminateCar>(kept) < kMostPlayers &&
               !AnyKept<EliminateCar>(kept, [&](const EliminateCar& other) {
                   return other.sessionPlayerId == elimination->sessionPlayerId;
               });
    // Any other kind, such as FadeCar, is always kept.
    return true;
}

}  // namespace

void KeepRaceMessagesFromTheGrid()
{
    // Whatever an earlier race left in the store is dropped before keeping begins.
    Kept() = KeptMessages{true, {}};
    InstallRaceMessageHooks();
    TakeHostWordsFromTheGrid(CurrentRaceSession());
}

bool KeepRaceMessage(KeptRaceMessage message)
{
    // False tells the caller the message was not taken and must be handled now; true means it was
    // taken, even when Needed drops it.
    if (!Kept().keeping || !GridAgreed())
        return false;
    std::vector<KeptRaceMessage>& kept = Kept().messages;
    // Only the newest fade is kept: every earlier FadeCar is removed first.
    if (std::holds_alternative<FadeCar>(message))
        std::erase_if(kept, [](const KeptRaceMessage& other) { return std::holds_alternative<FadeCar>(other); });
    if (Needed(kept, message))
        kept.push_back(std::move(message));
    return true;
}

bool KeepPlayerLeft(const Player& player)
{
    // A player without a record is not kept.
    if (player.record == nullptr)
        return false;
    // A leave already kept for this player is not kept twice; the call reports only whether
    // keeping is on.
    if (AnyKept<KeptLeave>(Kept().messages, [&](const KeptLeave& leave) {
            return SamePlayer(leave, player.entry_.onlineId_, player.entry_.name_);
        }))
        return Kept().keeping;
    // A progress entry built from the key, name and car alone stands for a player who left before
    // moving.
    ProgressEntry unmoved;
    unmoved.playerKey = int32_t(player.record->playerId);
    unmoved.playerName = player.entry_.name_;
    unmoved.recordName = player.record->carName;
    return KeepRaceMessage(KeptLeave{RecordOfEntry(unmoved), player.entry_.onlineId_, player.entry_.name_});
}

std::vector<KeptRaceMessage> TakeKeptRaceMessages()
{
    // The store is reset to not keeping and empty, and the kept messages are handed to the caller.
    return std::exchange(Kept(), KeptMessages{}).messages;
}

std::vector<KeptLeave> PlayersWhoLeft(const std::vector<KeptRaceMessage>& kept)
{
    std::vector<KeptLeave> left;
    for (const KeptRaceMessage& message : kept) {
        if (const KeptLeave* leave = std::get_if<KeptLeave>(&message))
            left.push_back(*leave);
    }
    return left;
}

bool CameBack(const Player& player, const std::vector<KeptLeave>& left)
{
    return std::any_of(left.begin(), left.end(), [&](const KeptLeave& leave) {
        return SamePlayer(leave, player.entry_.onlineId_, player.entry_.name_);
    });
}

void StartWithPlayersWhoLeft(RaceData& race, const std::vector<KeptRaceMessage>& kept, ProgressSystem* progress)
{
    // A player still running in the progress system counts as an active human when its car is
    // human-driven; any other is added to the left cars, with one fewer elimination to run.
    for (const KeptLeave& leave : PlayersWhoLeft(kept)) {
        const ProgressEntry* entry = progress != nullptr ? FindRunningEntry(*progress, int32_t(leave.record.playerKey)) : nullptr;
        if (entry != nullptr) {
            race.activeHumans += IsHumanDriven(*entry->car) ? 1 : 0;
            continue;
        }
        race.leftCars.push_back(leave.record);
        race.eliminationsToRun -= 1;
    }
}

void ApplyKeptRaceMessages(const std::vector<KeptRaceMessage>& kept)
{
    // Messages are dispatched in the order they were kept.
    for (const KeptRaceMessage& message : kept) {
        if (const KeptLeave* leave = std::get_if<KeptLeave>(&message)) {
            ProgressSystem* progress = Progress();
            const int32_t key = int32_t(leave->record.playerKey);
            const ProgressEntry* entry = progress != nullptr ? FindRunningEntry(*progress, key) : nullptr;
            if (entry == nullptr)
                continue;
            // The car keeps its player: the session let go of it.
            if (const std::shared_ptr<Player> player = entry->car->player)
                DispatchPlayerLeft(*player);
            // The entry is looked up again after the dispatch rather than reusing the pointer from
            // before it, and the finish is recorded only if the car still runs.
            if ((entry = FindRunningEntry(*progress, key)) != nullptr)
                progress->RecordFinish(*entry->car);
        } else if (const KeptLap* lap = std::get_if<KeptLap>(&message)) {
            DispatchLapInfo(lap->report, lap->carEntityId);
        } else if (const RaceOver* over = std::get_if<RaceOver>(&message)) {
            DispatchRaceOver(*over);
        } else if (std::holds_alternative<KeptStartElimination>(message)) {
            DispatchStartElimination();
        } else if (const HotSpotUpdate* update = std::get_if<HotSpotUpdate>(&message)) {
            DispatchHotSpotUpdate(*update);
        } else if (const EliminateCar* elimination = std::get_if<EliminateCar>(&message)) {
            DispatchEliminateCar(*elimination);
        } else if (const FadeCar* fade = std::get_if<FadeCar>(&message)) {
            DispatchFadeCar(*fade);
        }
    }
}
