#pragma once
// The local player slots of this machine, kept by the PlayerSettingsSystem: up to four players in
// the order they joined, each with its display name, player id ("Player_1" to "Player_4" by
// position), car, skin, controller and join kind. A car or skin choice is published at once to
// the session's record of the player and, through the host, to the other machines.
// Main thread only.

#include <cstdint>
#include <string>

class PlayerSettingsSystem;
struct PlayerSlot;

inline constexpr uint32_t kMaxLocalPlayers = 4;

// The string id of "Player_1" to "Player_8" for 0 to 7; of "<Out of range Player Id>" otherwise.
uint32_t PlayerId(uint32_t index);
// The name of a slot position: the localized text of "S_PLAYER_<position + 1>" (the key itself
// without a localization server), one byte per character as the slots keep names.
std::string PositionName(uint32_t index);
// The display name of slot `index`: the name of the profile whose user index is the slot's
// controller, when the slot is in use and that name is not empty; otherwise PositionName.
std::string DisplayName(const PlayerSettingsSystem& settings, uint32_t index);

// Every slot in use gets its display name, its position's player id, view index and skin, and
// the first car of the current race's class.
void InitialiseLocalPlayers(PlayerSettingsSystem& settings);
// The slot of the player id; slot 0 when none has it; null without slots.
PlayerSlot* FindPlayerSlot(PlayerSettingsSystem& settings, uint32_t playerId);
// The slot of the controller, else slot 0; null without slots.
PlayerSlot* FindControllerSlot(PlayerSettingsSystem& settings, int32_t controller);
// The index of the controller's slot, appending one when it has none; -1, and nothing changed,
// when all four are in use.
int32_t AddPlayerSlot(PlayerSettingsSystem& settings, int32_t controller, int32_t joinKind);
// Takes the controller's slot out; later slots move down, keeping their car, skin, controller and
// join kind, taking their new position's player id and view index, and their display name
// recomputed there.
void RemovePlayerSlot(PlayerSettingsSystem& settings, int32_t controller);
// One slot: the lead controller's, under its display name.
void ResetToLeadPlayer(PlayerSettingsSystem& settings, int32_t leadController, int32_t joinKind);
// Gives the session's record of the slot's player the slot's car and skin and sends the local
// players' cars to the host.
void PublishSlot(const PlayerSlot& slot);
