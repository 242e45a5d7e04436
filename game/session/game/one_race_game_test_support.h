#pragma once
// The game systems that a session test needs to race one race: one track, class and car, a
// playlist of one race on that track, one local player's slot and the game session manager; and
// their end.

#include "game/app/game_content_system.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/playlist_system.h"
#include "game/session/game/player_slots.h"
#include "game/session/game_session_manager.h"

inline GameSessionManager* CreateOneRaceGame()
{
    GameContentSystem* content = GameContentSystem::Create(1);
    content->Tracks = {"track01"};
    content->Classes = {"Class1"};
    content->Cars = {{"car01", 0}};
    PlaylistSystem::Create(2)->AddRace(RaceSettings{}, "track01", 0);
    AddPlayerSlot(*PlayerSettingsSystem::Create(3), 0, 0);
    return GameSessionManager::Create(4);
}

inline void DestroyOneRaceGame()
{
    delete GameSessionManager::Instance();
    delete PlayerSettingsSystem::Instance();
    delete PlaylistSystem::Instance();
    delete GameContentSystem::Instance();
}
