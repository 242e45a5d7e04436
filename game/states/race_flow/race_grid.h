#pragma once
// The grid and the cars of a race: every player of the race's session gets a controller slot
// (its grid slot, whose CAR_CONTROL context drives the car), a player id, a car and a skin, and
// the host tells everybody the grid order and the cars over the set-up messages. Local humans
// keep the slot, car and skin of their player settings; the others take the free slots in the
// order remote humans, local computer drivers, remote computer drivers, each with the id
// "Non_Local_Human_Player_<slot + 1>"; computer drivers get the class's cars in turn and the
// smallest skins nobody took. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

class PeerSession;
class PlayerSettingsSystem;
struct PlayerRecord;
struct RaceData;

inline constexpr int32_t kGridSlotCount = 8;

// The car of the class ("Class1" to "Class4") for the counter value 0 to 4; "Unknown Car Class"
// for any other class name.
std::string CarOfClass(const std::string& className, uint32_t counter);

// The player id of a player that is no local human at the slot (0 to 7; past 7 the eighth).
uint32_t NonLocalHumanPlayerId(int32_t slot);

// a + r / 32767 x (b - a), truncated towards zero, r from the 15-bit standard generator.
int32_t RandomIntInRange(int32_t a, int32_t b);

// The grid assignment of one race's set-up (GridSetupStep keeps one).
class GridAssignment {
public:
    // Controller slots, player ids, and for local computer drivers their cars; `className` is the
    // current race's class.
    void AssignGridSlots(PeerSession& session, const PlayerSettingsSystem* settings, RaceData& race,
                         const std::string& className);
    // The car and skin of a computer driver: those the race data gave its id before, else the
    // class's next car and the next skin nobody took, remembered in the race data.
    void AssignAiCar(PlayerRecord& record, RaceData& race, const std::string& className);

    uint32_t carCounter = 0;
    std::vector<uint8_t> takenSkins;    // the local humans'
    uint8_t nextSkin = 0;
};

// The host's grid order to the host: by the names' order of the previous race when it names
// every player, else 7, 6, 5, ... in session order. Nothing unless this machine hosts.
void SendGridPositions(PeerSession& session, const std::vector<std::u16string>& previousOrder);
// The local players' cars to the host.
void SendLocalCarDetails(PeerSession& session);
// Every player's car to the host; nothing unless this machine hosts.
void SendAllCarDetails(PeerSession& session);
// The index of the name in the list; 0 when absent.
uint32_t FindPlayerNameIndex(const std::vector<std::u16string>& names, const std::u16string& name);
