// A bound script method with three arguments (int, float, string) called from Lua through
// ScriptObject::CallMethod, beside the same work done by a plain C function pushed with
// lua_pushcfunction that reads its arguments itself, in the same run (bench_ratio.h). One run is
// 10000 calls in a Lua loop; both receivers must end with the loop's last values.

#include "bench/bench_ratio.h"
#include "engine/platform/string_hash.h"
#include "game/ui/script_object.h"
#include "game/ui/script_system.h"

#include <cstdint>
#include <string>

namespace {

constexpr int kCalls = 10000;

struct Received {
    int32_t count = 0;
    float scale = 0;
    std::string name;

    bool operator==(const Received&) const = default;
};

class BenchReceiver : public ScriptObject {
public:
    void Set(ScriptValueList& arguments, ScriptValueList&)
    {
        received.count = arguments.IntAt(0);
        received.scale = arguments.FloatAt(1);
        received.name = arguments.StringAt(2);
    }
    Received received;
};

Received s_plain;

int PlainSet(lua_State* L)
{
    if (lua_gettop(L) != 3 || !lua_isnumber(L, 1) || !lua_isnumber(L, 2) || lua_type(L, 3) != LUA_TSTRING)
        return 0;
    s_plain.count = static_cast<int32_t>(lua_tonumber(L, 1));
    s_plain.scale = static_cast<float>(lua_tonumber(L, 2));
    std::size_t length = 0;
    const char* name = lua_tolstring(L, 3, &length);
    s_plain.name.assign(name, length);
    return 0;
}

const char kLoop[] = "local f, calls = ... for i = 1, calls do f(i, 0.5, 'name') end";

void RunLoop(lua_State* L, int chunk, int function)
{
    lua_pushvalue(L, chunk);
    lua_pushvalue(L, function);
    lua_pushinteger(L, kCalls);
    if (lua_pcall(L, 2, 0, 0) != 0)
        lua_pop(L, 1);
}

void BM_ScriptMethodVsPlainFunction(benchmark::State& state)
{
    ScriptSystem* system = ScriptSystem::Create(StringHash(ScriptSystem::kName));
    lua_State* L = system != nullptr ? system->CreateState(1) : nullptr;
    if (L == nullptr) {
        state.SkipWithError("no Lua state");
        return;
    }
    BenchReceiver receiver;
    ScriptValueList arguments;
    arguments.AddInt(0);
    arguments.AddFloat();
    arguments.AddString("");
    ScriptObject::Register(L, receiver, "Receiver");
    receiver.AddMethod("set", &BenchReceiver::Set, arguments, {});
    receiver.EndRegistration();
    luaL_loadstring(L, kLoop);
    const int loop = lua_gettop(L);
    lua_getglobal(L, "Receiver");
    lua_getfield(L, -1, "set");
    const int bound = lua_gettop(L);
    lua_pushcfunction(L, PlainSet);
    const int plain = lua_gettop(L);
    MeasureRatio(
        state,
        [&] {
            receiver.received = {};
            RunLoop(L, loop, bound);
        },
        [&] {
            s_plain = {};
            RunLoop(L, loop, plain);
        },
        [&] { return receiver.received == s_plain && s_plain.count == kCalls; });
    delete system;
}

BENCHMARK(BM_ScriptMethodVsPlainFunction);

}  // namespace
