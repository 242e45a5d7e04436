/*
 * Converts between Lua stack slots and script values. ReadScriptValue dispatches on the Lua type
 * of the slot and fills the value only when its declared type accepts it. PushScriptValue
 * dispatches on the declared type and pushes one Lua value. Number conversion is shared through
 * ReadNumber, which saturates the integer types and formats text only when the caller allows it.
 * Pointers pass through the handle registry both ways: a push hands the pointer out under its
 * class, and a read accepts it only while it is live for that class.
 */
#include "game/ui/script_value_lua.h"

#include "game/ui/script_handles.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

int32_t SaturatedInt(lua_Number number)
{
    // NaN compares false with every bound, so it needs its own check; without it, the cast below
    // would be undefined.
    if (std::isnan(number))
        return 0;
    // 2147483648.0 is INT32_MAX + 1, so any value at or above it saturates. A value such as
    // 2147483647.9 truncates to INT32_MAX through the cast.
    if (number >= 2147483648.0)
        return INT32_MAX;
    if (number <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(number);
}

uint32_t SaturatedUInt(lua_Number number)
{
    // Negative numbers and NaN both give 0; for example, -3.5 gives 0 rather than wrapping around.
    if (std::isnan(number) || number <= 0)
        return 0;
    if (number >= 4294967296.0)
        return UINT32_MAX;
    return static_cast<uint32_t>(number);
}

bool ReadNumber(lua_Number number, ScriptValue& value, eNumberToString numberToString)
{
    switch (value.type) {
    case kScriptUInt:
        value.value.uinteger = SaturatedUInt(number);
        return true;
    case kScriptInt:
        value.value.integer = SaturatedInt(number);
        return true;
    case kScriptFloat:
        value.value.number = static_cast<float>(number);
        return true;
    case kScriptString: {
        if (numberToString == eNumberToString::Refused)
            return false;
        // The buffer is sized by Lua's own bound for a formatted number, and the format is Lua's
        // number format, so the text matches what Lua itself would print.
        char text[LUAI_MAXNUMBER2STR];
        std::snprintf(text, sizeof text, LUA_NUMBER_FMT, static_cast<LUAI_UACNUMBER>(number));
        static_cast<ScriptStringValue&>(value).text = text;
        return true;
    }
    default:
        return false;
    }
}

}  // namespace

bool ReadScriptValue(lua_State* L, int index, ScriptValue& value, eNumberToString numberToString)
{
    switch (lua_type(L, index)) {
    case LUA_TBOOLEAN:
        if (value.type != kScriptBool)
            return false;
        value.value.boolean = lua_toboolean(L, index) != 0;
        return true;
    case LUA_TNUMBER:
    case LUA_TSTRING: {
        // lua_isnumber is also true for a string such as "12", so a numeric string goes through
        // ReadNumber and can fill numeric types; "12" read into a signed value gives 12.
        if (lua_isnumber(L, index))
            return ReadNumber(lua_tonumber(L, index), value, numberToString);
        if (value.type != kScriptString)
            return false;
        std::size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        static_cast<ScriptStringValue&>(value).text.assign(text, length);
        return true;
    }
    case LUA_TLIGHTUSERDATA: {
        void* object = lua_touserdata(L, index);
        // The liveness check rejects a light userdata that was not handed out under this class or
        // is no longer live, so a stale pointer fails the read.
        if (value.type != kScriptPointer || !IsLiveScriptPointer(object, value.pointerClass))
            return false;
        value.value.pointer = object;
        return true;
    }
    case LUA_TUSERDATA:
        // lua_objlen gives a full userdata's byte size, and a larger block is also accepted. Only
        // the block's address is kept, so the value then points into memory that Lua owns.
        if (value.type != kScriptBytes || lua_objlen(L, index) < value.size)
            return false;
        value.value.pointer = lua_touserdata(L, index);
        return true;
    default:
        return false;
    }
}

bool PushScriptValue(lua_State* L, const ScriptValue& value)
{
    switch (value.type) {
    case kScriptBool:
        lua_pushboolean(L, value.value.boolean);
        return true;
    case kScriptUInt:
        lua_pushnumber(L, static_cast<lua_Number>(value.value.uinteger));
        return true;
    case kScriptInt:
        lua_pushnumber(L, static_cast<lua_Number>(value.value.integer));
        return true;
    case kScriptFloat:
        lua_pushnumber(L, value.value.number);
        return true;
    case kScriptString: {
        const std::string& text = static_cast<const ScriptStringValue&>(value).text;
        lua_pushlstring(L, text.data(), text.size());
        return true;
    }
    case kScriptPointer:
        // Recording the pointer before the push is what lets a later ReadScriptValue of the same
        // light userdata pass the liveness check.
        HandOutScriptPointer(value.value.pointer, value.pointerClass);
        lua_pushlightuserdata(L, value.value.pointer);
        return true;
    case kScriptBytes: {
        // lua_newuserdata raises Lua's memory error rather than returning null, so the copy below
        // does not check the block.
        void* block = lua_newuserdata(L, value.size);
        if (value.value.pointer != nullptr)
            std::memcpy(block, value.value.pointer, value.size);
        else
            std::memset(block, 0, value.size);
        return true;
    }
    default:
        return false;
    }
}
