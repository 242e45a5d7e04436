#pragma once
// Fixture of the game object's tests: a finalised class registry, a temporary working folder
// with "exports/" and a file system, the servers the game object talks to (messages, a
// scheduler on a clock the test moves, the application control, the main target, resources,
// global objects, effects, the recording sound system, the profile system, the 3D engine) and
// the game object itself, with a recorder of its messages.

#include "engine/core/app/app_control.h"
#include "engine/core/app/scheduler.h"
#include "engine/core/io/file_system.h"
#include "engine/core/io/memory_stream.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/effects/effect_server.h"
#include "engine/online/profile_system.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/sound/sound_system.h"
#include "engine/world/entity/entity_resource.h"
#include "engine/world/entity/world.h"
#include "engine/world/game/game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

using GameCodes = std::vector<int32_t>;

inline std::string GameText(const cString& text)
{
    return std::string(text.Text(), static_cast<size_t>(text.Length()));
}

// The entity template resource "entities/cone.base": a template without components, loaded from
// the text form of a ".base" file; not entered in the resource manager.
inline cEntityResource* MakeConeResource()
{
    static const char* const kConeBase = R"(<?xml version="1.0" encoding="utf-8"?>
<file>
  <desc>
    <properties><String v="1"/></properties>
    <classes><cEntityBase v="100"><Name v="1"/></cEntityBase></classes>
  </desc>
  <cEntityBase><Name v="cone"/></cEntityBase>
</file>
)";
    auto* resource = static_cast<cEntityResource*>(cClassRecord::CreateInstance(cEntityResource::Class(), 0));
    resource->SetName(cString("entities/cone.base"));
    cFixMemoryStream text(kConeBase, std::strlen(kConeBase));
    EXPECT_TRUE(text.Open(StreamRead | StreamNoHeader));
    EXPECT_TRUE(resource->Load(text));
    return resource;
}

// Runs the test in a fresh temporary folder holding "exports/", with a current file system.
class cGameTestFolder {
public:
    cGameTestFolder()
    {
        char pattern[] = "/tmp/zarnith_game_test_XXXXXX";
        m_path = mkdtemp(pattern);
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_path);
        std::filesystem::create_directories(m_path / "exports");
        CreateFileSystem();
    }
    ~cGameTestFolder()
    {
        if (cFileSystem* system = cFileSystem::GetCurrent())
            system->Destroy();
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_path);
    }

    void WriteExport(const char* name, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream(m_path / "exports" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
};

class GameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        Posted().clear();
        s_now = 1000;
        for (cObject* server : std::initializer_list<cObject*>{&messages, &scheduler, &control, &target, &resources,
                                                                &globals, &effects, &sound, &profile, &engine, &game})
            server->MarkMemberOwned();
        scheduler.SetClockSource(&Clock);
        scheduler.Init();
        globals.Init();
        control.Mode = kAppModeEditor;
        for (int32_t code = 0; code <= 8; ++code)
            messages.Subscribe(&game, &Record, {cGame::Class()->Index(), code}, &game);
    }
    // As the application ends: every server shut down before any is destroyed, so the resources
    // (entity templates holding update callbacks from the game object's block pool) go while
    // the game object still exists.
    void TearDown() override
    {
        game.Shutdown();
        resources.Shutdown();
    }

    static void Record(cObject*, const cMessage& message) { Posted().push_back(message.type.b); }
    static GameCodes& Posted()
    {
        static GameCodes codes;
        return codes;
    }
    static GameCodes TakePosted() { return std::exchange(Posted(), {}); }
    static uint64_t Clock() { return s_now; }

    // Runs one scheduler tick.
    void Tick()
    {
        s_now += 17;
        scheduler.Update();
    }
    bool GroupPaused(uint32_t bit) const { return scheduler.Group(bit)->PauseWord() != 0; }
    void SetMode(int32_t mode) { control.SetMode(mode); }

    static inline uint64_t s_now = 0;

    cGameTestFolder folder;
    cMessageServer messages;
    cScheduler scheduler;
    cAppControl control;
    cMainTarget target;
    cResourceManager resources;
    cGlobalObjectManager globals;
    cEffectServer effects;
    cSoundSystem_FMOD sound;
    cProfileSystem_Win32 profile;
    c3DEngine engine;
    cGame game;
};
