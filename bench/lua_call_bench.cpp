// A reflected method called from Lua, obj:SetCount(i), on an engine Lua state (object table,
// method tables), beside the same calls to a plain C function pushed with lua_pushcfunction,
// f(obj, i), in the same run (bench_ratio.h). One run is 10000 calls in a Lua loop; both
// objects must end with the loop's last count.

#include "bench/bench_ratio.h"
#include "engine/core/lua/function_lua.h"
#include "engine/core/lua/lua_object_table.h"
#include "engine/core/lua/lua_state.h"
#include "engine/core/reflection/class_registry.h"

#include <cstdint>

namespace {

constexpr int kCalls = 10000;

class cBenchCounter : public cObject {
    BRISOLT_CLASS(cBenchCounter, cObject);

public:
    static void DeclareProperties(cClassRecord& record)
    {
        cFunctionLua::Declare<&cBenchCounter::SetCount>(record.Properties(), "SetCount");
    }
    void SetCount(int32_t count) { m_count = count; }
    int32_t Count() const { return m_count; }

private:
    int32_t m_count = 0;
};

BRISOLT_REGISTER_CLASS(cBenchCounter);

int PlainSetCount(lua_State* L)
{
    static_cast<cBenchCounter*>(lua_touserdata(L, 1))->SetCount(static_cast<int32_t>(luaL_checkinteger(L, 2)));
    return 0;
}

const char kMethodLoop[] = "local object, calls = ... for i = 1, calls do object:SetCount(i) end";
const char kPlainLoop[] = "local object, calls, f = ... for i = 1, calls do f(object, i) end";

// Runs the loaded loop chunk at `chunk` on the object; the plain loop also gets the C function.
void RunLoop(lua_State* L, int chunk, cObject* object, bool plain)
{
    lua_pushvalue(L, chunk);
    LuaPushObject(L, object);
    lua_pushinteger(L, kCalls);
    if (plain) {
        lua_pushcfunction(L, PlainSetCount);
    }
    if (lua_pcall(L, plain ? 3 : 2, 0, 0) != 0) {
        lua_pop(L, 1);
    }
}

void BM_LuaMethodCallVsPlainFunction(benchmark::State& state)
{
    cClassRegistry::Global().FinalizeHierarchy();
    cLuaState lua;
    lua_State* L = lua.GetLuaState();
    if (L == nullptr || luaL_loadstring(L, kMethodLoop) != 0 || luaL_loadstring(L, kPlainLoop) != 0) {
        state.SkipWithError("the Lua state or the loops did not load");
        return;
    }
    const int methodLoop = lua_gettop(L) - 1;
    const int plainLoop = lua_gettop(L);
    cBenchCounter viaMethod;
    cBenchCounter viaPlain;
    MeasureRatio<cThreadCpuClock>(
        state,
        [&] {
            viaMethod.SetCount(0);
            RunLoop(L, methodLoop, &viaMethod, false);
        },
        [&] {
            viaPlain.SetCount(0);
            RunLoop(L, plainLoop, &viaPlain, true);
        },
        [&] { return viaMethod.Count() == kCalls && viaPlain.Count() == kCalls; });
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_LuaMethodCallVsPlainFunction);

}  // namespace
