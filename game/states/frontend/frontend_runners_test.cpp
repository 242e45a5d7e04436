/*
 * Tests that building the menu runner runs every menu script and then calls every page global,
 * both in array order. A package is built whose scripts each append their index to the Lua global
 * "files", while script 0 also resets "calls" and defines each global to append its own name to
 * it. Constructing the runner should leave both strings in order, give a list of seven tasks and
 * trim three player slots to one. Destroying the runner should close the "Frontend" Lua state.
 */
#include "game/states/frontend/frontend_runners.h"

#include "engine/core/lua/lua_resource.h"
#include "engine/core/resources/resource_test_env.h"
#include "engine/platform/string_hash.h"
#include "game/frontend/player_settings_system.h"
#include "game/ui/script_system.h"
#include "tests/support/package_writer.h"

#include <string>
#include <vector>

namespace {

// The menus' scripts as one package: each file appends its number to the global "files"; the
// first also defines every global the runner calls, each appending its name to "calls".
class FrontendRunnerTest : public ResourceTestEnv {
protected:
    void SetUp() override
    {
        ResourceTestEnv::SetUp();
        ScriptSystem::Create(StringHash(ScriptSystem::kName));
        PlayerSettingsSystem::Create(StringHash(PlayerSettingsSystem::kName));

        std::string definitions;
        for (const char* global : FrontendUpdateSubState::kGlobals)
            definitions += std::string("function ") + global + "() calls = calls .. '" + global + ";' end\n";
        std::vector<cLuaResource*> resources;
        std::vector<cPackageEntry> entries;
        for (size_t i = 0; i < FrontendUpdateSubState::kScripts.size(); ++i) {
            auto* resource = new cLuaResource;
            resource->SetName(cString(FrontendUpdateSubState::kScripts[i]));
            resources.push_back(resource);
            // Script i appends "i;", so all 44 scripts together give "0;1;…;43;".
            std::string script = "files = (files or '') .. '" + std::to_string(i) + ";'\n";
            // Only script 0 resets "calls" and defines the globals, so "calls" is a string before
            // any global appends to it, and every global exists once all the scripts have run.
            if (i == 0)
                script += "calls = ''\n" + definitions;
            entries.push_back({resource, std::vector<uint8_t>(script.begin(), script.end())});
        }
        WriteExport("menus_pc.exp", PackageBytes(entries));
        // The resource objects are needed only to write the export, so they are destroyed before
        // the package is loaded back from it.
        for (cLuaResource* resource : resources)
            resource->Destroy();
        AddPackage("menus", 0, kExportGame);
        ASSERT_TRUE(Manager().LoadPackage(cString("menus"), 0));
    }
    void TearDown() override
    {
        // The singletons are destroyed in the reverse order of their creation in SetUp.
        delete PlayerSettingsSystem::Instance();
        delete ScriptSystem::Instance();
        ResourceTestEnv::TearDown();
    }

    static std::string Global(const char* name)
    {
        lua_State* L = ScriptSystem::Instance()->GetState(StringHash(FrontendUpdateSubState::kLuaState));
        lua_getglobal(L, name);
        // Returns the global's string value or otherwise its type name, such as "nil" for a global
        // that was never set. Numbers also pass lua_isstring, so a number comes back as text.
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : luaL_typename(L, -1);
        lua_pop(L, 1);
        return text;
    }
};

TEST_F(FrontendRunnerTest, BuildingTheMenusRunsTheScriptsThenCallsTheGlobalsInOrderAndKeepsOnePlayer)
{
    // Three slots are used so the check can show the runner cutting them down to one.
    PlayerSettingsSystem::Instance()->Slots.resize(3);
    {
        const TaskList idle;
        FrontendUpdateSubState runner(idle);
        std::string files;
        for (size_t i = 0; i < FrontendUpdateSubState::kScripts.size(); ++i)
            files += std::to_string(i) + ";";
        std::string calls;
        for (const char* global : FrontendUpdateSubState::kGlobals)
            calls += std::string(global) + ";";
        EXPECT_EQ(Global("files"), files);
        EXPECT_EQ(Global("calls"), calls);
        // Checks the seven steps the constructor adds.
        EXPECT_EQ(runner.OwnList()->Tasks().size(), 7u);
    }
    // These checks run after the runner's scope has ended, so they observe the trimmed slots and
    // the closed Lua state.
    EXPECT_EQ(PlayerSettingsSystem::Instance()->Slots.size(), 1u);
    EXPECT_EQ(ScriptSystem::Instance()->GetState(StringHash(FrontendUpdateSubState::kLuaState)), nullptr)
        << "the runner closes its Lua state when it goes";
}

}  // namespace
