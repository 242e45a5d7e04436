#include "game/states/race_flow/race_messages_before_start.h"

#include "engine/platform/string_hash.h"
#include "game/race/systems/progress_system.h"
#include "game/session/peer_session.h"
#include "game/session/player.h"
#include "game/session/sync_point.h"
#include "game/states/race_flow/race_entry_steps.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_flow/race_rules_task.h"
#include "game/states/race_rules/race_lap_policy.h"
#include "game/states/race_rules/standard_race.h"

#include <algorithm>
#include <utility>

namespace {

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
    const std::vector<std::shared_ptr<SyncPoint>>& points = session->syncPoints_;
    const auto stage = std::find_if(points.begin(), points.end(), [](const std::shared_ptr<SyncPoint>& point) {
        return point->id_ == StringHash(kSyncPreloadStage1);
    });
    return stage != points.end() && (*stage)->waiting_.empty();
}

bool SamePlayer(const KeptLeave& leave, const std::string& onlineId, const std::u16string& name)
{
    return leave.onlineId == onlineId && leave.name == name;
}

}  // namespace

void KeepRaceMessagesFromTheGrid()
{
    Kept() = KeptMessages{true, {}};
    InstallRaceMessageHooks();
}

bool KeepRaceMessage(KeptRaceMessage message)
{
    if (!Kept().keeping || !GridAgreed())
        return false;
    Kept().messages.push_back(std::move(message));
    return true;
}

bool KeepPlayerLeft(const Player& player)
{
    if (player.record == nullptr)
        return false;
    const std::vector<KeptRaceMessage>& kept = Kept().messages;
    if (std::any_of(kept.begin(), kept.end(), [&](const KeptRaceMessage& message) {
            const KeptLeave* leave = std::get_if<KeptLeave>(&message);
            return leave != nullptr && SamePlayer(*leave, player.entry_.onlineId_, player.entry_.name_);
        }))
        return Kept().keeping;
    ProgressEntry unmoved;
    unmoved.playerKey = int32_t(player.record->playerId);
    unmoved.playerName = player.entry_.name_;
    unmoved.recordName = player.record->carName;
    return KeepRaceMessage(KeptLeave{RecordOfEntry(unmoved), player.entry_.onlineId_, player.entry_.name_});
}

std::vector<KeptRaceMessage> TakeKeptRaceMessages()
{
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
