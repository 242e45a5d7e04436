/*
 * Implements float2, float3 and float4 script values: each is a full userdata of 2 to 4 floats
 * whose metatable is the one registered for its width in a registry table under
 * kLuaVectorMetatablesKey. LuaVectorRegisterTypes builds those metatables and the global
 * constructors. A vector is then recognised only by raw identity of its metatable with the
 * registered one, so another userdata with a look-alike metatable is not a vector. LuaVectorTo
 * answers null on a mismatch, LuaVectorCheck raises, and LuaVectorWidth tries each width. The
 * metamethods read and write components in place and build new vectors for their results.
 */
#include "engine/core/lua/lua_vector.h"

#include "engine/core/lua/lua_check.h"

#include <cstring>

namespace {

// Indexed by width; only entries 2 to 4 are used.
const char* const kTypeNames[5] = {nullptr, nullptr, "float2", "float3", "float4"};

// A relative index is made absolute because the metatable lookups push values that would shift it;
// with three values on the stack, -1 becomes 3. Pseudo-indices such as the registry are kept as
// they are.
int AbsoluteIndex(lua_State* L, int index)
{
    return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
}

// Pushes the state's metatable of the width, or nil when the state has none.
void PushMetatable(lua_State* L, int width)
{
    // Either way exactly one value is left on the stack, so callers can compare or pop it at a
    // fixed place.
    lua_rawgeti(L, LUA_REGISTRYINDEX, kLuaVectorMetatablesKey);
    if (lua_istable(L, -1)) {
        lua_rawgeti(L, -1, width);
        lua_remove(L, -2);
    }
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
}

// The component a key names: "x", "y", "z" or a number 0 <= key < n; -1 for any other key.
template <int N>
int Component(lua_State* L, int index)
{
    // A number key is truncated and 0-based: 1.5 on a float3 names component 1, the y.
    if (lua_type(L, index) == LUA_TNUMBER) {
        lua_Number key = lua_tonumber(L, index);
        return key >= 0 && key < N ? static_cast<int>(key) : -1;
    }
    size_t length = 0;
    const char* key = lua_type(L, index) == LUA_TSTRING ? lua_tolstring(L, index, &length) : nullptr;
    if (key == nullptr || length != 1 || key[0] < 'x' || key[0] > 'z') {
        return -1;
    }
    // 'x', 'y' and 'z' map to 0, 1 and 2. "z" on a float2 gives 2, which is not below 2, so the
    // result is -1.
    int component = key[0] - 'x';
    return component < N ? component : -1;
}

template <int N>
int InvalidMember(lua_State* L)
{
    return luaL_error(L, "%s - invalid member", kTypeNames[N]);
}

template <int N>
int Construct(lua_State* L)
{
    // Missing arguments leave zeros and extra ones are ignored: float3(1) is (1, 0, 0), and
    // float2(1, 2, 3) is (1, 2).
    float components[N] = {};
    int count = lua_gettop(L) < N ? lua_gettop(L) : N;
    for (int i = 0; i < count; ++i) {
        components[i] = LuaCheckNumber(L, i + 1);
    }
    std::memcpy(LuaVectorNew(L, N), components, sizeof(components));
    return 1;
}

template <int N>
int Index(lua_State* L)
{
    const float* v = LuaVectorCheck(L, 1, N);
    size_t length = 0;
    const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tolstring(L, 2, &length) : nullptr;
    // The key "copy" yields a new vector with the same components. Plain assignment in a script
    // shares the one userdata, which NewIndex changes in place.
    if (key != nullptr && length == 4 && std::memcmp(key, "copy", 4) == 0) {
        std::memcpy(LuaVectorNew(L, N), v, N * sizeof(float));
        return 1;
    }
    int component = Component<N>(L, 2);
    if (component < 0) {
        return InvalidMember<N>(L);
    }
    lua_pushnumber(L, v[component]);
    return 1;
}

template <int N>
int NewIndex(lua_State* L)
{
    float* v = LuaVectorCheck(L, 1, N);
    int component = Component<N>(L, 2);
    if (component < 0) {
        return InvalidMember<N>(L);
    }
    // Writes into the userdata itself, so every reference to this vector sees the change.
    v[component] = LuaCheckNumber(L, 3);
    return 0;
}

// v op w, where w is a number or a vector of the same width.
template <int N, typename Op>
int Arithmetic(lua_State* L, Op op)
{
    // Argument 1 must be a vector of this width. For 2 * v, Lua passes the number first, so that
    // raises the argument error.
    const float* v = LuaVectorCheck(L, 1, N);
    float result[N];
    if (lua_type(L, 2) == LUA_TNUMBER) {
        float w = lua_tonumber(L, 2);
        for (int i = 0; i < N; ++i) {
            result[i] = op(v[i], w);
        }
    } else if (const float* w = LuaVectorTo(L, 2, N)) {
        for (int i = 0; i < N; ++i) {
            result[i] = op(v[i], w[i]);
        }
    } else {
        return luaL_error(L, "type mismatch");
    }
    std::memcpy(LuaVectorNew(L, N), result, sizeof(result));
    return 1;
}

template <int N>
int Add(lua_State* L)
{
    return Arithmetic<N>(L, [](float a, float b) { return a + b; });
}

template <int N>
int Sub(lua_State* L)
{
    return Arithmetic<N>(L, [](float a, float b) { return a - b; });
}

template <int N>
int Mul(lua_State* L)
{
    return Arithmetic<N>(L, [](float a, float b) { return a * b; });
}

// A number divisor is applied as its reciprocal, computed once.
template <int N>
int Div(lua_State* L)
{
    if (lua_type(L, 2) == LUA_TNUMBER) {
        // v / 4 multiplies each component by 0.25; a zero divisor gives an infinite reciprocal.
        float reciprocal = 1.0f / lua_tonumber(L, 2);
        return Arithmetic<N>(L, [reciprocal](float a, float) { return a * reciprocal; });
    }
    return Arithmetic<N>(L, [](float a, float b) { return a / b; });
}

template <int N>
int Unm(lua_State* L)
{
    const float* v = LuaVectorCheck(L, 1, N);
    float* result = LuaVectorNew(L, N);
    for (int i = 0; i < N; ++i) {
        result[i] = -v[i];
    }
    return 1;
}

template <int N>
int Eq(lua_State* L)
{
    // The vectors are equal only when every component compares equal as floats, so any NaN
    // component makes them unequal.
    const float* v = LuaVectorCheck(L, 1, N);
    const float* w = LuaVectorTo(L, 2, N);
    if (w == nullptr) {
        return luaL_error(L, "type mismatch");
    }
    bool equal = true;
    for (int i = 0; i < N; ++i) {
        equal = equal && v[i] == w[i];
    }
    lua_pushboolean(L, equal);
    return 1;
}

// Lua writes each component with its number format.
template <int N>
int ToString(lua_State* L)
{
    const float* v = LuaVectorCheck(L, 1, N);
    if constexpr (N == 2) {
        lua_pushfstring(L, "(%f, %f)", double(v[0]), double(v[1]));
    } else if constexpr (N == 3) {
        lua_pushfstring(L, "(%f, %f, %f)", double(v[0]), double(v[1]), double(v[2]));
    } else {
        lua_pushfstring(L, "(%f, %f, %f, %f)", double(v[0]), double(v[1]), double(v[2]), double(v[3]));
    }
    return 1;
}

// Expects the vector-metatable table on top of the stack.
template <int N>
void Register(lua_State* L)
{
    // Nine metamethods; the metatable also keeps the width at array index 1.
    static const luaL_Reg kFunctions[] = {
        {"__tostring", ToString<N>}, {"__index", Index<N>}, {"__newindex", NewIndex<N>},
        {"__add", Add<N>},           {"__sub", Sub<N>},     {"__mul", Mul<N>},
        {"__div", Div<N>},           {"__unm", Unm<N>},     {"__eq", Eq<N>},
    };
    // The constructor becomes a global named after the type.
    lua_pushcfunction(L, Construct<N>);
    lua_setglobal(L, kTypeNames[N]);
    lua_createtable(L, 1, 9);
    for (const luaL_Reg& function : kFunctions) {
        lua_pushcfunction(L, function.func);
        lua_setfield(L, -2, function.name);
    }
    lua_pushinteger(L, N);
    lua_rawseti(L, -2, 1);
    // Stores the metatable under its width in the vector-metatable table and pops it, leaving that
    // table on top.
    lua_rawseti(L, -2, N);
}

}  // namespace

void LuaVectorRegisterTypes(lua_State* L)
{
    // An existing table is reused, so a second call replaces each width's metatable. Vectors made
    // before that keep the old one and are no longer recognised.
    lua_rawgeti(L, LUA_REGISTRYINDEX, kLuaVectorMetatablesKey);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_rawseti(L, LUA_REGISTRYINDEX, kLuaVectorMetatablesKey);
    }
    Register<2>(L);
    Register<3>(L);
    Register<4>(L);
    lua_pop(L, 1);
}

float* LuaVectorNew(lua_State* L, int width)
{
    // Components start at zero. Before registration PushMetatable gives nil, so the userdata gets
    // no metatable, and LuaVectorTo never accepts such a userdata.
    auto* components = static_cast<float*>(lua_newuserdata(L, width * sizeof(float)));
    std::memset(components, 0, width * sizeof(float));
    PushMetatable(L, width);
    lua_setmetatable(L, -2);
    return components;
}

float* LuaVectorTo(lua_State* L, int index, int width)
{
    index = AbsoluteIndex(L, index);
    // lua_getmetatable pushes nothing when the value has no metatable, so only the path past this
    // check has two values to pop.
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) {
        return nullptr;
    }
    PushMetatable(L, width);
    bool isVector = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return isVector ? static_cast<float*>(lua_touserdata(L, index)) : nullptr;
}

float* LuaVectorCheck(lua_State* L, int index, int width)
{
    float* components = LuaVectorTo(L, index, width);
    if (components == nullptr) {
        // luaL_typerror raises, so the return below is reached only with a vector.
        luaL_typerror(L, index, kTypeNames[width]);
    }
    return components;
}

int LuaVectorWidth(lua_State* L, int index)
{
    // Widths are tried in order; 0 means the value is not a vector of any width.
    for (int width = 2; width <= 4; ++width) {
        if (LuaVectorTo(L, index, width) != nullptr) {
            return width;
        }
    }
    return 0;
}
