#pragma once
// Tests: the menus' sample page scripts (data/ui/uistart and data/ui/uimenu) loaded as the game
// loads them, with the script system, the playlist, the game system and the state pages; the
// content tables and one local player on request. Needs BRISOLT_SOURCE_DIR.

#include "engine/core/resources/resource_test_env.h"
#include "engine/platform/controller_manager.h"
#include "engine/platform/string_hash.h"
#include "game/app/game_content_system.h"
#include "game/frontend/error_popup_manager.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/playlist_system.h"
#include "game/session/game_session_manager.h"
#include "game/session/session_manager.h"
#include "game/states/frontend/error_menu.h"
#include "game/states/frontend/error_sub_state.h"
#include "game/states/frontend/frontend_runners.h"
#include "game/states/frontend/sample_script_package.h"
#include "game/states/frontend/start_page_runner.h"
#include "game/states/frontend/state_pages_install.h"
#include "game/states/frontend/ui_control_manager.h"
#include "game/states/game_session_change.h"
#include "game/states/start_state.h"
#include "game/states/state_pages.h"
#include "game/ui/game_system.h"
#include "game/ui/items/ui_sprite_item.h"
#include "game/ui/script_system.h"
#include "game/ui/ui_game_services.h"

#include <memory>
#include <string>

class SamplePagesTestEnv : public ResourceTestEnv {
protected:
    void SetUp() override
    {
        ResourceTestEnv::SetUp();
        for (const char* package : {"uistart", "uimenu"}) {
            WriteExport(std::string(package) + "_pc.exp", SampleScriptPackage(package, std::string(package) + ".txt"));
            AddPackage(package, 0, kExportGame);
            ASSERT_TRUE(Manager().LoadPackage(cString(package), 0)) << package;
        }
        ScriptSystem::Create(StringHash(ScriptSystem::kName));
        PlaylistSystem::Create(StringHash(PlaylistSystem::kName));
        game = GameSystem::Create(StringHash(GameSystem::kName));
        InstallStatePages();
        services.showError = [](int32_t error) { ErrorPopupManager::GetInstance().ShowError(error); };
        SetUiGameServices(&services);
    }
    void TearDown() override
    {
        // A session a test hosted leaves its change messages for the next test's menus.
        GetGameSessionChangeMessageQueue().clear();
        delete PlayerSettingsSystem::Instance();
        delete GameContentSystem::Instance();
        SetUiGameServices(nullptr);
        ErrorPopupManager::GetInstance().HideError();
        delete GameSystem::Instance();
        SetStatePages(nullptr);
        ErrorPopupManager::SetHost(nullptr);
        delete PlaylistSystem::Instance();
        delete ScriptSystem::Instance();
        ResourceTestEnv::TearDown();
    }

    // The content tables and one player slot the menus start from; both go in TearDown.
    PlayerSettingsSystem* AddContentAndOnePlayer()
    {
        GameContentSystem::Create(StringHash(GameContentSystem::kName))->BuildContentTables();
        PlayerSettingsSystem* players = PlayerSettingsSystem::Create(StringHash(PlayerSettingsSystem::kName));
        players->Slots.resize(1);
        return players;
    }

    GameSystem* game = nullptr;
    UiGameServices services;
};
