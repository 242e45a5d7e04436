#pragma once
// The basic value types: the thirteen types whose values travel through reflected calls, Lua
// calls and messages when their type is known only at run time (see cVariantStack).
//
// One static row per type, in table order. Sizes and alignments are those of the C++ types of
// this build: "cString" and "cWPtr" are 24 bytes and "cObject*" 8, all 8-aligned; "mat4x3" is
// 16-aligned. Rows whose construct and destruct do nothing leave raw storage uninitialised.
// Their Lua push and read are the rows of kLuaValueTypes (engine/core/lua/lua_value.h), in the
// same order, so that the object model does not depend on Lua.

#include "engine/core/math/color.h"

#include <cstdint>

enum class eValueType : int32_t {
    Void,
    Bool,
    Int,
    U32,
    Float,
    Float2,
    Float3,
    Float4,
    Mat4x3,
    String,
    WPtr,
    ColorF,
    ObjectPtr,
};

inline constexpr int32_t kValueTypeCount = 13;

struct cValueType {
    const char* name;                                       // "void", "bool", ... "cObject*"
    uint32_t size;                                          // bytes
    uint32_t alignment;                                     // bytes, a power of two
    void (*construct)(void* value);                         // a valid empty value in raw storage
    void (*destruct)(void* value);                          // ends a constructed value
    void* (*copy)(void* destination, const void* source);   // into a constructed value; returns it
    int32_t vectorWidth;                                    // float components of a Lua vector: 2, 3, 4; else 0
};

extern const cValueType kValueTypes[kValueTypeCount];

inline const cValueType& ValueType(eValueType type)
{
    return kValueTypes[static_cast<int32_t>(type)];
}
