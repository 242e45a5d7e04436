#include "game/states/frontend/player_settings_class.h"

#include "game/app/game_content_system.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/playlist_system.h"

#include <algorithm>

namespace {

using Values = ScriptValueList;

// The first car of the class; the content's first car when none has it; null without cars.
const ContentCar* FirstCarOfClass(const GameContentSystem& content, int32_t classIndex)
{
    if (content.Cars.empty())
        return nullptr;
    const auto found = std::ranges::find_if(content.Cars, [classIndex](const ContentCar& car) {
        return car.classIndex == classIndex;
    });
    return found != content.Cars.end() ? &*found : &content.Cars.front();
}

}  // namespace

void InitialiseLocalPlayers(PlayerSettingsSystem& settings)
{
    const GameContentSystem* content = GameContentSystem::Instance();
    PlaylistSystem* playlist = PlaylistSystem::Instance();
    const PlaylistRace* race = playlist != nullptr ? playlist->GetCurrentRace() : nullptr;
    const ContentCar* car =
        content != nullptr ? FirstCarOfClass(*content, race != nullptr ? int32_t(race->settings.carClass) : 0) : nullptr;
    for (std::size_t i = 0; i < settings.Slots.size(); ++i) {
        if (car != nullptr)
            settings.Slots[i].carName = car->name;
        settings.Slots[i].skin = uint8_t(i);
    }
}

bool PlayerSettingsClass::Bind(lua_State* L)
{
    if (!Register(L, *this, kName))
        return false;
    bool bound = AddMethod(
        "initialise",
        [](Values&, Values&) {
            if (PlayerSettingsSystem* settings = PlayerSettingsSystem::Instance())
                InitialiseLocalPlayers(*settings);
        },
        {}, {});
    EndRegistration();
    return bound;
}
