#pragma once
// Tests of the race HUD: the HUD scripts of data/ui/hud as the package "uiingame", the script
// system, the playlist with one race of the mode and game type asked for, the game system and a
// GameState whose race record the HUD reads. A test that makes a session manager leaves it to
// the tear-down.

#include "engine/core/resources/resource_test_env.h"
#include "engine/platform/string_hash.h"
#include "game/frontend/playlist_system.h"
#include "game/session/session_manager.h"
#include "game/states/frontend/sample_script_package.h"
#include "game/states/game_state.h"
#include "game/states/hud/hud_control_manager.h"
#include "game/states/state_frame_time.h"
#include "game/ui/game_system.h"
#include "game/ui/items/ui_selectable_group.h"
#include "game/ui/items/ui_sprite_item.h"
#include "game/ui/script_system.h"
#include "game/ui/user_interface_system.h"

#include <memory>
#include <string>

class HudTestEnv : public ResourceTestEnv {
protected:
    void SetUp() override
    {
        ResourceTestEnv::SetUp();
        WriteExport("uiingame_pc.exp", SampleScriptPackage("hud", "uiingame.txt"));
        AddPackage(HudControlManager::kPackage, 0, kExportGame);
        ScriptSystem::Create(StringHash(ScriptSystem::kName));
        playlist = PlaylistSystem::Create(StringHash(PlaylistSystem::kName));
        game = GameSystem::Create(StringHash(GameSystem::kName));
        state = std::make_shared<GameState>();
        SetStateFrameTime(1.0f / 60.0f);
    }
    void TearDown() override
    {
        hud.reset();
        state.reset();
        delete SessionManager::Instance();
        delete GameSystem::Instance();
        delete PlaylistSystem::Instance();
        delete ScriptSystem::Instance();
        ResourceTestEnv::TearDown();
    }

    // A playlist of `races` races of the mode, the game type set, and the HUD's pages loaded.
    void StartHud(uint32_t mode, uint32_t gameType, uint32_t races = 1)
    {
        playlist->Clear();
        playlist->Data.valueA = gameType;
        for (uint32_t i = 0; i < races; ++i) {
            RaceSettings settings;
            settings.raceMode = mode;
            settings.lapCount = 3;
            playlist->AddRace(settings, "track01", 0);
        }
        hud = std::make_shared<HudControlManager>(*state);
        hud->StartRace();
    }
    UserInterfaceSystem& Ui() { return *hud->Ui(); }
    RaceData& Race() { return *state->GetRaceData(); }
    // The text an item was given last ("" for none or no such sprite).
    std::string TextOf(const char* item)
    {
        const std::shared_ptr<UiElement> element = Ui().FindItem(StringHash(item));
        return element != nullptr && IsSpriteKind(*element) ? static_cast<UiSpriteItem&>(*element).textKey : std::string();
    }
    bool Visible(const char* item)
    {
        const std::shared_ptr<UiElement> element = Ui().FindItem(StringHash(item));
        return element != nullptr && IsSpriteKind(*element) && static_cast<UiSpriteItem&>(*element).visible;
    }

    PlaylistSystem* playlist = nullptr;
    GameSystem* game = nullptr;
    std::shared_ptr<GameState> state;
    std::shared_ptr<HudControlManager> hud;
};
