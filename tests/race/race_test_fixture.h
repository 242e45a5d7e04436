#pragma once
// Fixture of the race tests: the game object's servers (game_test_support.h), the game's
// databases and playlist, the surface materials and car tuning servers, and the sample data
// built by the project's tools from data/ once per test program and copied into each test's
// folder: the level track01 and the car pack package "car_data_pc_alltime", mounted. A
// RaceDriver runs the race on them; leaving the test leaves the race for the first state. A
// test that reads the HUD's pages builds the HUD's package as well (MakeHudPackage).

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
#include <filesystem>
#include <string>
#include <system_error>

class RaceTest : public GameTest {
protected:
    static int RunTool(const char* tool, const std::string& source, const std::string& output)
    {
        return std::system((std::string(tool) + " '" + BRISOLT_DATA_DIR + "/" + source + "' '" + output + "'").c_str());
    }

    // The level and car pack exports, built by the tools into a temporary folder on the first
    // test's set-up and removed as the program ends: the sources are the same for every test,
    // and each test copies the built files into its own "exports/".
    class cSamplePackages {
    public:
        static const cSamplePackages& Get()
        {
            static const cSamplePackages packages;
            return packages;
        }
        // Copies the exports into the folder; false where the tools failed.
        bool CopyTo(const std::filesystem::path& folder) const
        {
            if (!m_built)
                return false;
            std::error_code error;
            for (const char* name : kExports)
                if (!std::filesystem::copy_file(m_path / name, folder / name, error))
                    return false;
            return true;
        }

    private:
        static constexpr const char* kExports[] = {"track01_pc.exp", "car_data_pc_alltime_pc.exp"};

        cSamplePackages()
        {
            char pattern[] = "/tmp/zarnith_race_samples_XXXXXX";
            if (mkdtemp(pattern) == nullptr)
                return;
            m_path = pattern;
            m_built = RunTool(BRISOLT_MAKE_LEVEL_PACKAGE, "levels/track01/track01.txt", (m_path / kExports[0]).string()) == 0 &&
                      RunTool(BRISOLT_MAKE_CAR_PACK, "cars/car_data_pc_alltime.txt", (m_path / kExports[1]).string()) == 0;
        }
        ~cSamplePackages()
        {
            std::error_code error;
            if (!m_path.empty())
                std::filesystem::remove_all(m_path, error);
        }

        std::filesystem::path m_path;
        bool m_built = false;
    };

    void SetUp() override
    {
        GameTest::SetUp();
        StartFrameServers();
        game.Init();
        for (cObject* server : std::initializer_list<cObject*>{&materials, &carParameters})
            server->MarkMemberOwned();
        EntityDatabase::Create(StringHash(EntityDatabase::kName));
        ComponentDatabase::Create(StringHash(ComponentDatabase::kName));
        // A fresh playlist: Clear would keep the game type and the numbers of cars and humans that
        // an earlier test set.
        delete PlaylistSystem::Instance();
        PlaylistSystem::Create(StringHash(PlaylistSystem::kName));
        ASSERT_TRUE(cSamplePackages::Get().CopyTo("exports"));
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
        GameTest::TearDown();
        delete PlaylistSystem::Instance();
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
