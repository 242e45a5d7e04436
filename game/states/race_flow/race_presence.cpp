/*
 * Sets the online presence of every profile for the race about to start. The race's game type
 * comes from the playlist's campaign flag, its race count and the current race's mode. The track
 * value comes from the current race's track index. The current profile, and any profile whose user
 * index matches a local player slot's controller, get the in-race state with both values. Other
 * signed-in profiles get the idle state with zeros, and signed-out ones are left as they were.
 */
#include "game/states/race_flow/race_presence.h"

#include "engine/online/profile_system.h"
#include "game/app/presence_values.h"
#include "game/frontend/current_race.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/playlist_system.h"
#include "game/states/race_flow/race_flow_context.h"

#include <algorithm>

namespace {

bool UsedByLocalPlayer(const cPlayerProfile& profile)
{
    const PlayerSettingsSystem* settings = PlayerSettingsSystem::Instance();
    return settings != nullptr && std::any_of(settings->Slots.begin(), settings->Slots.end(), [&](const PlayerSlot& slot) {
               // A slot with a negative controller matches no profile, even one whose user index
               // is also negative.
               return slot.controller >= 0 && slot.controller == profile.userIndex;
           });
}

void SetPresence(cPlayerProfile& profile, int32_t state, int32_t gameType, int32_t track)
{
    profile.presence.state = state;
    profile.presence.values[0] = gameType;
    profile.presence.values[1] = track;
    profile.presence.changed = true;
}

}  // namespace

void SetRacePresence()
{
    cProfileSystem* profiles = cProfileSystem::Instance();
    if (profiles == nullptr)
        return;
    const PresenceValues& values = GetPresenceValues();
    const PlaylistSystem* playlist = PlaylistSystem::Instance();
    const PlaylistRace* race = CurrentRace();
    const int32_t gameType = values.GameType(playlist != nullptr && playlist->isCampaignEvent,
                                             playlist != nullptr ? playlist->Data.races.size() : 0,
                                             race != nullptr ? race->settings.raceMode : kRaceModeStandard);
    int32_t track = 0;
    // Without a current race the track value stays 0.
    if (race != nullptr)
        values.TrackValue(int32_t(race->settings.trackIndex), track);
    // The in-race and idle states of the presence table: 2 and 0 (1 is the menus').
    for (int32_t i = 0; i < profiles->ProfileCount(); ++i) {
        cPlayerProfile* profile = profiles->Profile(i);
        if (profile == nullptr)
            continue;
        // The current profile takes the in-race state even when it is not signed in; the signed-in
        // flag only decides between idle and untouched for the others.
        if (i == profiles->CurrentProfileIndex() || UsedByLocalPlayer(*profile))
            SetPresence(*profile, values.profileState2, gameType, track);
        else if ((profile->stateFlags & cPlayerProfile::kSignedIn) != 0)
            SetPresence(*profile, values.profileState0, 0, 0);
    }
}
