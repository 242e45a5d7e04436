/*
 * Places a peer session's players on controller and grid slots, picks their cars, and sends grid
 * positions and car details to the session's host. AssignGridSlots sorts players into local or
 * remote, human or computer. Local humans first take the slot, car and skin of their matching
 * settings entry. Remote humans, then local computer drivers, then remote computer drivers fill
 * the free slots in turn, and local computer drivers also get a car from AssignAiCar.
 * GridAssignment keeps takenSkins, nextSkin and carCounter across calls, so computer cars skip
 * skins already in use and go through the class's cars in order. The grid positions and all car
 * details are sent only when the host peer is this machine's own.
 */
#include "game/states/race_flow/race_grid.h"

#include "engine/platform/string_hash.h"
#include "game/frontend/player_settings_system.h"
#include "game/session/message_routing.h"
#include "game/session/peer_session.h"
#include "game/states/game_state.h"
#include "game/states/setup_messages/setup_messages.h"
#include "host/win32/standard_rand.h"

#include <algorithm>
#include <array>

namespace {

constexpr uint32_t kCarsPerClass = 5;

struct ClassCars {
    const char* className;
    // CarOfClass clamps any counter past the last index to the fifth car.
    std::array<const char*, kCarsPerClass> cars;   // counter 0 to 3, then any other
};

constexpr ClassCars kClassCars[] = {
    {"Class1", {"Chief", "Hunter", "Stinger", "Lightning", "Python"}},
    {"Class2", {"Enduro", "GTM_V12", "Velocita", "Vadum", "TruenoGT"}},
    {"Class3", {"LM300R", "Rapier_SL", "Spyder_Z1", "Mikoto", "Superlite_659"}},
    {"Class4", {"Autoviva", "Speedforce", "Team_Merkur", "Lampo_Rosso", "Racetec"}},
};

// One id per grid slot. NonLocalHumanPlayerId clamps the slot, so slots below 0 or past the end
// get the first or last id.
constexpr uint32_t kNonLocalHumanIds[kGridSlotCount] = {
    StringHash("Non_Local_Human_Player_1"), StringHash("Non_Local_Human_Player_2"),
    StringHash("Non_Local_Human_Player_3"), StringHash("Non_Local_Human_Player_4"),
    StringHash("Non_Local_Human_Player_5"), StringHash("Non_Local_Human_Player_6"),
    StringHash("Non_Local_Human_Player_7"), StringHash("Non_Local_Human_Player_8"),
};

bool IsComputer(const Player& player)
{
    return player.entry_.type_ == PlayerEntry::kComputerType;
}

template <typename T>
void RouteToHost(PeerSession& session, const T& message)
{
    // With no host peer, the message is dropped without notice.
    if (const std::shared_ptr<Peer> host = session.GetHostPeer())
        Route(*host, message);
}

bool HostedHere(const PeerSession& session)
{
    const std::shared_ptr<Peer> host = session.GetHostPeer();
    // Compares the peer pointers, so the host must be the very object held as the local peer.
    return host != nullptr && host == session.GetLocalPeer();
}

void AddCarDetails(CarDetails& details, const Peer& peer)
{
    for (const std::shared_ptr<Player>& player : peer.players_)
        details.Add({player->endpointId_, player->record->carName, player->record->skin});
}

}  // namespace

// A class not in the table gives the literal "Unknown Car Class" as the car name. Class2 with
// counter 7 clamps to index 4 and gives TruenoGT.
std::string CarOfClass(const std::string& className, uint32_t counter)
{
    for (const ClassCars& row : kClassCars) {
        if (className == row.className)
            return row.cars[std::min(counter, kCarsPerClass - 1)];
    }
    return "Unknown Car Class";
}

uint32_t NonLocalHumanPlayerId(int32_t slot)
{
    return kNonLocalHumanIds[std::clamp(slot, 0, kGridSlotCount - 1)];
}

int32_t RandomIntInRange(int32_t a, int32_t b)
{
    // StandardRand is scaled to 0..1 and the product is truncated. For a 0 and b 4, a draw at half
    // the maximum gives 2.
    const float fraction = float(StandardRand()) * (1.0f / float(kStandardRandMax));
    return a + int32_t(fraction * float(b - a));
}

void GridAssignment::AssignGridSlots(PeerSession& session, const PlayerSettingsSystem* settings, RaceData& race,
                                     const std::string& className)
{
    std::vector<std::shared_ptr<Player>> localHumans, localAi, remoteHumans, remoteAi;
    for (const std::shared_ptr<Peer>& peer : session.peers_) {
        for (const std::shared_ptr<Player>& player : peer->players_) {
            if (peer->IsLocal())
                (IsComputer(*player) ? localAi : localHumans).push_back(player);
            else
                (IsComputer(*player) ? remoteAi : remoteHumans).push_back(player);
        }
    }

    std::array<bool, kGridSlotCount> used{};
    for (const std::shared_ptr<Player>& player : localHumans) {
        PlayerRecord& record = *player->record;
        const PlayerSlot* slot = nullptr;
        // If several settings slots match, the last one wins. A human with no match keeps its
        // record unchanged and reserves no slot.
        if (settings != nullptr) {
            for (const PlayerSlot& candidate : settings->Slots) {
                if (candidate.playerKey == record.playerId)
                    slot = &candidate;
            }
        }
        if (slot == nullptr)
            continue;
        record.controllerSlot = slot->controllerSlot;
        // A controller slot at or past kGridSlotCount is still stored, but it reserves nothing.
        if (slot->controllerSlot < kGridSlotCount)
            used[slot->controllerSlot] = true;
        record.carName = slot->carName;
        record.skin = slot->skin;
        // Remembers the skin so that computer cars skip it.
        takenSkins.push_back(slot->skin);
    }

    // Every player that is no local human skips the local humans' slots; remote computer
    // drivers too, so that no human's controls feed them.
    int32_t next = 0;
    auto takeSlot = [&](PlayerRecord& record) {
        while (next < kGridSlotCount && used[next])
            ++next;
        // Once the slots run out, every remaining player shares the last slot and its id. For
        // example, with humans on 0 and 2, remote players get 1, then 3, and so on.
        const int32_t slot = std::min(next, kGridSlotCount - 1);
        record.controllerSlot = slot;
        record.playerId = NonLocalHumanPlayerId(slot);
        ++next;
    };
    for (const std::shared_ptr<Player>& player : remoteHumans)
        takeSlot(*player->record);
    for (const std::shared_ptr<Player>& player : localAi) {
        takeSlot(*player->record);
        AssignAiCar(*player->record, race, className);
    }
    for (const std::shared_ptr<Player>& player : remoteAi)
        takeSlot(*player->record);
}

void GridAssignment::AssignAiCar(PlayerRecord& record, RaceData& race, const std::string& className)
{
    // A car already listed for this playerId is reused with its skin. Nothing is added to
    // race.cars and the counters do not move.
    const auto given = std::find_if(race.cars.begin(), race.cars.end(),
                                    [&](const RaceCarEntry& car) { return car.playerId == record.playerId; });
    if (given != race.cars.end()) {
        record.carName = given->carName;
        record.skin = given->skin;
        return;
    }
    while (std::find(takenSkins.begin(), takenSkins.end(), nextSkin) != takenSkins.end())
        ++nextSkin;
    // A redraw gives 0 to 3, and the counter then climbs again until it passes 4. A draw of 2, for
    // example, hands out cars 2, 3 and 4 before the next redraw.
    if (carCounter > kCarsPerClass - 1) {
        // r / 32767 x 4 is 4 only when r is 32767: the fifth car is not drawn.
        carCounter = uint32_t(std::min(RandomIntInRange(0, 4), 3));
    }
    record.carName = CarOfClass(className, carCounter);
    record.skin = nextSkin;
    race.cars.push_back({record.playerId, record.carName, record.skin});
    ++nextSkin;
    ++carCounter;
}

void SendGridPositions(PeerSession& session, const std::vector<std::u16string>& previousOrder)
{
    if (!HostedHere(session))
        return;
    GridPosition grid;
    // The previous order is used only when it is non-empty and lists exactly as many names as the
    // session has players.
    const bool byPreviousOrder = !previousOrder.empty() && previousOrder.size() == session.CountPlayers();
    int32_t position = kGridSlotCount - 1;
    for (const std::shared_ptr<Peer>& peer : session.peers_) {
        for (const std::shared_ptr<Player>& player : peer->players_) {
            const int16_t id = player->endpointId_;
            const bool listed = std::any_of(grid.entries.begin(), grid.entries.end(),
                                            [&](const GridPositionEntry& entry) { return entry.endpointId == id; });
            // A name missing from the previous order gets position 0, the same as the first name.
            // Duplicate endpoint ids are skipped only in the countdown branch.
            if (byPreviousOrder)
                grid.entries.push_back({id, uint8_t(FindPlayerNameIndex(previousOrder, player->entry_.name_))});
            else if (!listed)
                grid.entries.push_back({id, uint8_t(std::max(position, 0))});
            // Positions count down from the last slot, even for skipped duplicates, and players
            // past the slot count all get 0.
            --position;
        }
    }
    RouteToHost(session, grid);
}

void SendLocalCarDetails(PeerSession& session)
{
    // The local players' details go to the host even when this machine is the host.
    const std::shared_ptr<Peer> local = session.GetLocalPeer();
    if (session.GetHostPeer() == nullptr || local == nullptr)
        return;
    CarDetails details;
    AddCarDetails(details, *local);
    RouteToHost(session, details);
}

void SendAllCarDetails(PeerSession& session)
{
    if (!HostedHere(session))
        return;
    CarDetails details;
    for (const std::shared_ptr<Peer>& peer : session.peers_)
        AddCarDetails(details, *peer);
    RouteToHost(session, details);
}

uint32_t FindPlayerNameIndex(const std::vector<std::u16string>& names, const std::u16string& name)
{
    const auto found = std::find(names.begin(), names.end(), name);
    // A missing name gives 0, which cannot be told apart from a match on the first name.
    return found != names.end() ? uint32_t(found - names.begin()) : 0;
}
