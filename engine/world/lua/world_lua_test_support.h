#pragma once
// Fixture of the world's Lua tests: the entity fixture's services, a scheduler on a clock the
// test moves one tick at a time, a resource manager for script resources, and an initialised
// world whose Lua state runs the test's scripts. The Lua global Record(name) appends the name
// and the world group's current tick to the fixture's record.

#include "engine/core/app/scheduler.h"
#include "engine/core/io/memory_stream.h"
#include "engine/core/lua/lua_resource.h"
#include "engine/core/lua/lua_script_test_support.h"
#include "engine/core/lua/lua_state.h"
#include "engine/core/reflection/property.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/world/entity/entity_test_support.h"
#include "engine/world/entity/world.h"

#include <string>
#include <utility>
#include <vector>

class WorldLuaTest : public EntityTest {
protected:
    struct cRecordedCall {
        std::string name;
        int32_t tick;
        bool operator==(const cRecordedCall&) const = default;
    };

    void SetUp() override
    {
        EntityTest::SetUp();
        s_now = 0;
        s_ticks = 0;
        Calls().clear();
        scheduler.SetClockSource(&Clock);
        scheduler.Init();
        MakeWorld();
    }
    // A new initialised world in place of the current one.
    void MakeWorld()
    {
        if (world != nullptr) {
            world->Destroy();
        }
        world = static_cast<cWorld*>(cClassRecord::CreateInstance(cWorld::Class(), 0));
        world->Init();
        lua_State* L = world->Lua()->GetLuaState();
        lua_pushcfunction(L, &RecordCall);
        lua_setglobal(L, "Record");
    }
    void TearDown() override
    {
        if (world != nullptr) {
            world->Destroy();
        }
        EntityTest::TearDown();
    }

    // Runs the ticks up to `count` more, one at a time.
    void Tick(int32_t count = 1)
    {
        for (int32_t i = 0; i < count; ++i) {
            ++s_ticks;
            // A millisecond past the tick: the tick length is 1/60 s rounded up to a float.
            s_now = (s_ticks * 1000 + 59) / 60 + 1;
            scheduler.RunDueTicks();
        }
    }
    void AddScript(const char* name, const std::string& text)
    {
        auto* resource = static_cast<cLuaResource*>(cClassRecord::CreateInstance(cLuaResource::Class(), 0));
        resource->SetName(cString(name));
        cMemoryStream payload;
        payload.Open(StreamWrite);
        payload.Write(text.size(), text.data());
        payload.Close();
        payload.Open(StreamRead);
        ASSERT_TRUE(resource->Load(payload));
        resources.AddResource(resource);
    }
    bool Run(const std::string& text)
    {
        cMemoryStream stream;
        stream.Open(StreamWrite);
        stream.Write(text.size(), text.data());
        stream.Close();
        stream.Open(StreamRead);
        return world->Lua()->LoadStream(cString("test"), stream, true);
    }
    // The global's tostring text, "nil" for nil.
    std::string Global(const char* name) const { return GlobalText(*world->Lua(), name); }
    void SetProperty(const char* name, const char16_t* value)
    {
        world->GetClass()->Properties().FindProperty(name)->FromString(world, -1, cStringW(value));
    }
    static std::vector<cRecordedCall>& Calls()
    {
        static std::vector<cRecordedCall> calls;
        return calls;
    }
    static std::vector<cRecordedCall> TakeCalls() { return std::exchange(Calls(), {}); }
    // The ticks at which the named function was recorded.
    static std::vector<int32_t> TicksOf(const std::vector<cRecordedCall>& calls, const std::string& name)
    {
        std::vector<int32_t> ticks;
        for (const cRecordedCall& call : calls) {
            if (call.name == name) {
                ticks.push_back(call.tick);
            }
        }
        return ticks;
    }

    cScheduler scheduler;
    cResourceManager resources;
    cWorld* world = nullptr;

private:
    static uint64_t Clock() { return s_now; }
    static int RecordCall(lua_State* L)
    {
        const cTimerManager* group = cScheduler::Instance()->Group(2);
        Calls().push_back({luaL_checkstring(L, 1), group->CurrentTick()});
        return 0;
    }

    static inline uint64_t s_now = 0;
    static inline uint64_t s_ticks = 0;
};
