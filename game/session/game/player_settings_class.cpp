/*
 * Binds the Lua PlayerSettings methods to the player slot functions. Each method looks up the
 * PlayerSettingsSystem singleton on every call, so without one it does nothing. The skin and car
 * setters change a single slot and then publish it to the current session.
 */
#include "game/session/game/player_settings_class.h"

#include "game/frontend/player_settings_system.h"
#include "game/session/game/player_slots.h"

namespace {

using Values = ScriptValueList;

// Runs `change` on the slot of the controller argument, then publishes the slot.
template <typename Change>
void ChangeSlot(Values& arguments, Change change)
{
    PlayerSettingsSystem* settings = PlayerSettingsSystem::Instance();
    // Argument 0 is the controller; FindControllerSlot falls back to the first slot, so only an
    // empty slot list stops the change.
    PlayerSlot* slot = settings != nullptr ? FindControllerSlot(*settings, arguments.IntAt(0)) : nullptr;
    if (slot == nullptr)
        return;
    change(*slot);
    PublishSlot(*slot);
}

void Initialise()
{
    if (PlayerSettingsSystem* settings = PlayerSettingsSystem::Instance())
        InitialiseLocalPlayers(*settings);
}

}  // namespace

bool PlayerSettingsClass::Bind(lua_State* L)
{
    if (!Register(L, *this, kName))
        return false;
    bool bound = AddMethod("clear", [](Values&, Values&) {
        PlayerSettingsSystem* settings = PlayerSettingsSystem::Instance();
        if (settings == nullptr)
            return;
        InitialiseLocalPlayers(*settings);
        // The lead is the first slot after initialisation, or a default slot when there are none;
        // a negative controller becomes 0.
        const PlayerSlot lead = settings->Slots.empty() ? PlayerSlot{} : settings->Slots.front();
        ResetToLeadPlayer(*settings, lead.controller < 0 ? 0 : lead.controller, lead.joinKind);
    }, {}, {});
    bound = bound && AddMethod("initialise", [](Values&, Values&) { Initialise(); }, {}, {});
    bound = bound && AddMethod("reset", [](Values&, Values&) { Initialise(); }, {}, {});
    bound = bound && AddMethod("setPlayerSkin", [](Values& a, Values&) {
        const uint8_t skin = uint8_t(a.IntAt(1));
        ChangeSlot(a, [skin](PlayerSlot& slot) { slot.skin = skin; });
    }, Values::Of("ii"), {});
    bound = bound && AddMethod("setPlayerCar", [](Values& a, Values&) {
        const std::string car = a.StringAt(1);
        ChangeSlot(a, [&car](PlayerSlot& slot) { slot.carName = car; });
    }, Values::Of("is"), {});
    bound = bound && AddMethod("multiplayerJoinPlayer", [](Values& a, Values&) {
        PlayerSettingsSystem* settings = PlayerSettingsSystem::Instance();
        if (settings == nullptr)
            return;
        InitialiseLocalPlayers(*settings);
        AddPlayerSlot(*settings, a.IntAt(0), 0);
    }, Values::Of("i"), {});
    // EndRegistration runs even when an AddMethod failed, and that failure is returned after it.
    EndRegistration();
    return bound;
}
