/*
 * Turns a race's end into achievement events and builds the hot-spot race's player list. Both
 * achievement entry points go through one helper that finds achievements by their position in the
 * manager's condition table and posts one message per position present, in the order given, each
 * with a second argument of 0. CollectHotSpotPlayers rebuilds race.hotSpotPlayers from scratch:
 * first one entry per active car entity, then the race's leftCars merged in by player key.
 */
#include "game/states/race_flow/race_bookkeeping.h"

#include "game/app/achievement_manager.h"
#include "game/app/entity_database.h"
#include "game/app/pr_game.h"
#include "game/race/car_body.h"
#include "game/session/player.h"
#include "game/states/game_state.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>

namespace {

// One event per achievement of the table at the positions given; positions past the table's
// end post nothing.
void PostAchievementEvents(std::initializer_list<std::size_t> positions)
{
    // Without a manager instance nothing is posted, so calls made before one exists do nothing.
    const AchievementManager* achievements = AchievementManager::Instance();
    if (achievements == nullptr)
        return;
    for (const std::size_t position : positions) {
        if (position < achievements->Conditions.size())
            PostMessage(GetAchievementMessageQueue(),
                        std::make_shared<AchievementMessage>(achievements->Conditions[position]->key, 0u));
    }
}

}  // namespace

void PostResultsAchievementEvents()
{
    PostAchievementEvents({4, 5, 6, 7, 11});
}

void CloseRaceStatistics()
{
    PostAchievementEvents({0, 2, 3, 8, 9, 10});
    // The leaderboard-error flag is cleared only after the events are posted, and only when a game
    // instance exists.
    if (cPRGame* game = cPRGame::Instance())
        game->LeaderboardError = false;
}

void CollectHotSpotPlayers(RaceData& race)
{
    race.hotSpotPlayers.clear();
    // A negative hot-spot count is clamped to zero spots, so each player gets an empty score list;
    // a count of 3 gives scores {0, 0, 0}.
    const std::size_t spots = std::size_t(std::max(race.hotSpotCount, 0));
    if (const EntityStore* cars = EntityDatabase::Get().GetEntitiesOfType(CarBody::kTypeId)) {
        for (const auto& entity : cars->Active()) {
            HotSpotPlayer& player = race.hotSpotPlayers.emplace_back();
            // Aliasing shared_ptr: it shares ownership of the entity while pointing at its car
            // body, so the body stays valid as long as this pointer is held.
            player.car = std::shared_ptr<CarBody>(entity, &entity->BodyAs<CarBody>());
            player.playerKey = entity->GetId();
            player.spotScores.assign(spots, 0);
            // Cars without a session player keep empty names.
            if (const Player* session = player.car->player.get()) {
                player.displayName = session->entry_.name_;
                player.carName = session->record->carName;
            }
        }
    }
    // The search also sees players added by earlier leftCars records, so two records with the same
    // key yield one player, not two.
    for (const RaceProgressRecord& left : race.leftCars) {
        const auto withCar = std::find_if(race.hotSpotPlayers.begin(), race.hotSpotPlayers.end(),
                                          [&](const HotSpotPlayer& player) { return player.playerKey == left.playerKey; });
        const bool hasCar = withCar != race.hotSpotPlayers.end();
        HotSpotPlayer& player = hasCar ? *withCar : race.hotSpotPlayers.emplace_back();
        if (!hasCar) {
            player.playerKey = left.playerKey;
            player.displayName = left.displayName;
            player.carName = left.carName;
            player.spotScores.assign(spots, 0);
        }
        player.status = HotSpotPlayer::kLeftSession;
    }
}
