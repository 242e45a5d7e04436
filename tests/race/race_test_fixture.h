#pragma once
// Fixture of the race tests: the game object's servers (game_test_support.h), the game's
// databases and playlist, the surface materials and car tuning servers, and the sample data
// built by the project's tools from data/ into the test folder: the level track01 and the car
// pack package "car_data_pc_alltime", mounted. A RaceDriver runs the race on them; leaving the
// test leaves the race for the first state. A test that reads the HUD's pages builds the HUD's
// package as well (MakeHudPackage).

#include "engine/core/resources/locale_codes.h"
#include "engine/core/resources/package_descriptor.h"
#include "engine/world/game/game_test_support.h"
#include "game/app/car_global_parameters.h"
#include "game/app/component_database.h"
#include "game/app/entity_database.h"
#include "game/app/physx_materials.h"
#include "game/frontend/playlist_system.h"
#include "game/ui/game_system.h"
#include "game/ui/script_system.h"
#include "game/ui/state/state_machine.h"
#include "tests/support/race_driver.h"

#include <cstdlib>
#include <string>

class RaceTest : public GameTest {
protected:
    static int RunTool(const char* tool, const std::string& source, const char* output)
    {
        return std::system((std::string(tool) + " '" + BRISOLT_DATA_DIR + "/" + source + "' '" + output + "'").c_str());
    }

    void SetUp() override
    {
        GameTest::SetUp();
        StartFrameServers();
        game.Init();
        for (cObject* server : std::initializer_list<cObject*>{&materials, &carParameters})
            server->MarkMemberOwned();
        EntityDatabase::Create(StringHash(EntityDatabase::kName));
        ComponentDatabase::Create(StringHash(ComponentDatabase::kName));
        PlaylistSystem::Create(StringHash(PlaylistSystem::kName))->Clear();
        ASSERT_EQ(RunTool(BRISOLT_MAKE_LEVEL_PACKAGE, "levels/track01/track01.txt", "exports/track01_pc.exp"), 0);
        ASSERT_EQ(RunTool(BRISOLT_MAKE_CAR_PACK, "cars/car_data_pc_alltime.txt", "exports/car_data_pc_alltime_pc.exp"), 0);
        auto* descriptor = new cPackageDescriptor;
        descriptor->SetName(cString("car_data_pc_alltime"));
        descriptor->SetExportType(kExportGame);
        resources.GetPackageDescriptors().PushBack(descriptor);
        ASSERT_TRUE(resources.LoadPackage(cString("car_data_pc_alltime"), 1));
    }
    void TearDown() override
    {
        if (GameSystem* system = GameSystem::Instance()) {
            system->States().Requests().PushBack({StateRequest::kChange, StringHash("LogoState"), 0.0f});
            system->Update();
        }
        driver.reset();
        game.UnloadWorld();
        PlaylistSystem::Instance()->Clear();
        GameTest::TearDown();
        g_runningLocale = {};
    }

#ifdef BRISOLT_MAKE_PACKAGE
    // The HUD's package "uiingame" built from data/ui/hud into exports/ and registered, and the
    // script system its pages run in, as the game has them: the HUD loads the package by name for
    // the running platform when a race loads, so the running locale is the game's, English on the
    // PC, which names the export "uiingame_pc.exp".
    void MakeHudPackage()
    {
        ASSERT_NE(ScriptSystem::Create(StringHash(ScriptSystem::kName)), nullptr);
        ASSERT_EQ(RunTool(BRISOLT_MAKE_PACKAGE, "ui/hud/uiingame.txt", "exports/uiingame_pc.exp"), 0);
        auto* descriptor = new cPackageDescriptor;
        descriptor->SetName(cString("uiingame"));
        descriptor->SetExportType(kExportGame);
        resources.GetPackageDescriptors().PushBack(descriptor);
        g_runningLocale = {1, 1};
    }
#endif

    // Runs before the game object's start: a fixture that draws the race's frames starts its
    // window and render servers here, so that the game's scene and camera are made in their 3D
    // engine.
    virtual void StartFrameServers() {}

    // The race on track01 with the settings, entered and its track loaded.
    void EnterRace(const RaceSettings& settings)
    {
        driver->FillPlaylist(settings, "track01", 0);
        ASSERT_TRUE(driver->EnterGameState());
        ASSERT_TRUE(driver->LoadTrack());
    }

    cZNTPhysxMaterials materials;
    cZNTCarGlobalParameters carParameters;
    std::unique_ptr<RaceDriver> driver = std::make_unique<RaceDriver>(game);
};
