/*
 * Keeps the local player slots of the PlayerSettingsSystem. A slot's place in the list fixes its
 * index, player key and default name, and the functions that add, remove, reset or initialise
 * slots keep these values in step with each slot's place. A name comes from the profile of the
 * slot's controller when it has a non-empty one, and otherwise from the localized position name.
 * PublishSlot copies a slot's car and skin to the matching player of the local peer and sends the
 * host the car details of every local player that is not ready.
 */
#include "game/session/game/player_slots.h"

#include "engine/core/localization/localization_server.h"
#include "engine/online/player_profile.h"
#include "engine/online/profile_system.h"
#include "engine/platform/string_hash.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/playlist_system.h"
#include "game/session/game/peer_policy.h"
#include "game/session/message_routing.h"
#include "game/session/session_manager.h"
#include "game/states/setup_messages/setup_messages.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr uint32_t kPlayerIds[8] = {
    StringHash("Player_1"), StringHash("Player_2"), StringHash("Player_3"), StringHash("Player_4"),
    StringHash("Player_5"), StringHash("Player_6"), StringHash("Player_7"), StringHash("Player_8"),
};

std::string FirstCarOfCurrentClass()
{
    PlaylistSystem* playlist = PlaylistSystem::Instance();
    const PlaylistRace* race = playlist != nullptr ? playlist->GetCurrentRace() : nullptr;
    // Without a playlist or a current race, class 0 is used.
    return DefaultCarOfClass(race != nullptr ? race->settings.carClass : 0);
}

// The values that belong to a position rather than to the player in it (the display name is set
// by each caller: the position's name or the player's).
void SetPositionValues(PlayerSlot& slot, uint32_t index)
{
    slot.localPlayerIndex = uint8_t(index);
    slot.playerKey = PlayerId(index);
}

// One byte per character, as the slots keep names; a character beyond one byte becomes '?'.
std::string NarrowName(const cStringW& text)
{
    std::string name;
    for (int32_t i = 0; i < text.Length(); ++i)
        name.push_back(text[i] <= 0xFF ? char(text[i]) : '?');
    return name;
}

}  // namespace

uint32_t PlayerId(uint32_t index)
{
    // Every index of 8 or more maps to the same hash, so keys past the eighth position are not
    // distinct.
    return index < 8 ? kPlayerIds[index] : StringHash("<Out of range Player Id>");
}

std::string PositionName(uint32_t index)
{
    // Index 0 uses the key S_PLAYER_1; without a localization server the key itself is the name.
    const std::string key = "S_PLAYER_" + std::to_string(index + 1);
    const cLocalizationServer* localization = cLocalizationServer::Instance();
    if (localization == nullptr)
        return key;
    cStringW wideKey;
    cString(key.c_str()).ToWide(wideKey);
    cStringW text;
    localization->Translate(text, wideKey.CStr());
    return NarrowName(text);
}

std::string DisplayName(const PlayerSettingsSystem& settings, uint32_t index)
{
    const cProfileSystem* profiles = cProfileSystem::Instance();
    // The profile name is used only for a slot that exists and has a controller, and only when
    // that profile's name is non-empty.
    if (index < settings.Slots.size() && profiles != nullptr && settings.Slots[index].controller >= 0) {
        const cPlayerProfile* profile = profiles->FindProfile(settings.Slots[index].controller);
        if (profile != nullptr && profile->name.Length() > 0)
            return NarrowName(profile->name);
    }
    return PositionName(index);
}

void InitialiseLocalPlayers(PlayerSettingsSystem& settings)
{
    const std::string car = FirstCarOfCurrentClass();
    for (uint32_t i = 0; i < settings.Slots.size(); ++i) {
        PlayerSlot& slot = settings.Slots[i];
        SetPositionValues(slot, i);
        slot.displayName = DisplayName(settings, i);
        slot.carName = car;
        // Each slot's skin starts at its index, so slot 2 gets skin 2, while all slots get the
        // same car.
        slot.skin = uint8_t(i);
    }
}

PlayerSlot* FindPlayerSlot(PlayerSettingsSystem& settings, uint32_t playerId)
{
    if (settings.Slots.empty())
        return nullptr;
    const auto found = std::find_if(settings.Slots.begin(), settings.Slots.end(),
                                    [&](const PlayerSlot& slot) { return slot.playerKey == playerId; });
    // An unknown id falls back to the first slot; null is returned only when there are no slots.
    return found != settings.Slots.end() ? &*found : &settings.Slots.front();
}

PlayerSlot* FindControllerSlot(PlayerSettingsSystem& settings, int32_t controller)
{
    if (settings.Slots.empty())
        return nullptr;
    const auto found = std::find_if(settings.Slots.begin(), settings.Slots.end(),
                                    [&](const PlayerSlot& slot) { return slot.controller == controller; });
    return found != settings.Slots.end() ? &*found : &settings.Slots.front();
}

int32_t AddPlayerSlot(PlayerSettingsSystem& settings, int32_t controller, int32_t joinKind)
{
    for (std::size_t i = 0; i < settings.Slots.size(); ++i) {
        // A controller already present gives back its existing index and changes nothing.
        if (settings.Slots[i].controller == controller)
            return int32_t(i);
    }
    // Once there are kMaxLocalPlayers slots, a new controller is refused with -1.
    if (settings.Slots.size() >= kMaxLocalPlayers)
        return -1;
    const uint32_t index = uint32_t(settings.Slots.size());
    PlayerSlot slot;
    SetPositionValues(slot, index);
    slot.displayName = PositionName(index);
    slot.carName = FirstCarOfCurrentClass();
    slot.skin = uint8_t(index);
    slot.controller = controller;
    slot.controllerSlot = uint8_t(controller);
    slot.joinKind = joinKind;
    settings.Slots.push_back(std::move(slot));
    return int32_t(index);
}

void RemovePlayerSlot(PlayerSettingsSystem& settings, int32_t controller)
{
    const auto found = std::find_if(settings.Slots.begin(), settings.Slots.end(),
                                    [&](const PlayerSlot& slot) { return slot.controller == controller; });
    if (found == settings.Slots.end())
        return;
    const uint32_t from = uint32_t(found - settings.Slots.begin());
    settings.Slots.erase(found);
    // Slots after the removed one move up one place, so their keys, indexes and names are redone;
    // removing slot 1 of three makes the old slot 2 the new slot 1, with the Player_2 key.
    for (uint32_t i = from; i < settings.Slots.size(); ++i) {
        SetPositionValues(settings.Slots[i], i);
        settings.Slots[i].displayName = DisplayName(settings, i);
    }
}

void ResetToLeadPlayer(PlayerSettingsSystem& settings, int32_t leadController, int32_t joinKind)
{
    PlayerSlot lead = settings.Slots.empty() ? PlayerSlot{} : settings.Slots.front();
    SetPositionValues(lead, 0);
    lead.controller = leadController;
    lead.controllerSlot = uint8_t(leadController);
    lead.joinKind = joinKind;
    // All other slots are dropped; the lead keeps its car and skin but takes the values of
    // position 0.
    settings.Slots.assign(1, std::move(lead));
    // The name is set after the assign, so DisplayName sees the new controller in slot 0.
    settings.Slots.front().displayName = DisplayName(settings, 0);
}

void PublishSlot(const PlayerSlot& slot)
{
    SessionManager* sessions = SessionManager::Instance();
    const std::shared_ptr<PeerSession> session = sessions != nullptr ? sessions->CurrentSession : nullptr;
    const std::shared_ptr<Peer> local = session ? session->GetLocalPeer() : nullptr;
    if (!local)
        return;
    std::vector<std::shared_ptr<Player>> unready;
    std::copy_if(local->players_.begin(), local->players_.end(), std::back_inserter(unready),
                 [](const std::shared_ptr<Player>& player) { return player->status_ != 2; });
    const auto owner = std::find_if(unready.begin(), unready.end(), [&](const std::shared_ptr<Player>& player) {
        return player->record->playerId == slot.playerKey;
    });
    // Only the unready player whose car id equals the slot's key takes the slot's car and skin.
    if (owner != unready.end()) {
        (*owner)->record->carName = slot.carName;
        (*owner)->record->skin = slot.skin;
    }
    const std::shared_ptr<Peer> host = session->GetHostPeer();
    // Without a host peer nothing is sent, but the local update above still stands.
    if (!host)
        return;
    CarDetails details;
    // The details cover every unready local player, not only the one whose slot changed.
    CollectPlayerEntries(unready, details);
    Route(*host, details);
}
