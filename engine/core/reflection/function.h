#pragma once
// cFunction: the reflection record of one function a class exposes to scripts: its name, the
// name's hash and the native function that implements it. How the function is called is the
// business of the derived kind (cFunctionLua).
//
// Records are built once by their class's declarations, are owned by the class's property
// table and are read-only afterwards.

#include "engine/core/object/object.h"
#include "engine/core/text/string.h"

#include <cstdint>

class cFunction : public cObject {
    BRISOLT_CLASS(cFunction, cObject);

public:
    // Any native function; the kind that calls it knows its real type.
    using Native = void (*)();

    // `name` is copied; its hash is h = h*31 + c over the bytes.
    cFunction(const char* name, Native native);

    const cString& Name() const { return m_name; }
    uint32_t NameHash() const { return m_nameHash; }
    Native GetNative() const { return m_native; }
    bool HasName(const cString& name, uint32_t hash) const { return hash == m_nameHash && name == m_name; }

private:
    cString m_name;
    uint32_t m_nameHash;
    Native m_native;
};
