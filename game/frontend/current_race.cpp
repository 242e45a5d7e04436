/*
 * Finds the current race through the playlist singleton, and yields null when there is no playlist
 * or no current race.
 */
#include "game/frontend/current_race.h"

#include "game/frontend/playlist_system.h"

PlaylistRace* CurrentRace()
{
    PlaylistSystem* playlist = PlaylistSystem::Instance();
    return playlist != nullptr ? playlist->GetCurrentRace() : nullptr;
}

const RaceSettings* CurrentRaceSettings()
{
    const PlaylistRace* race = CurrentRace();
    return race != nullptr ? &race->settings : nullptr;
}
