#pragma once
// cReadAhead: the loader's store for the values an object needs before it exists (the Base
// template of a cDeed, the GlobalID of a global object). A class's leading properties with
// property attribute 23 are read from the record into the property of this class named after
// their kind, before the object is made; the object then gets them copied from here.

#include "engine/core/math/vector.h"
#include "engine/core/object/global_ref.h"
#include "engine/core/object/object.h"
#include "engine/core/text/string.h"

#include <cstdint>

class cProperty;

class cReadAhead : public cObject {
    BRISOLT_CLASS(cReadAhead, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    // Every value back to its default.
    void Reset();

    // The property that reads a value of this kind ahead, or null when the kind has none.
    static const cProperty* FindDescriptor(const cClassRecord* kind);
    // The global reference read ahead (the Base of a cDeed).
    const cGlobalRef& Global() const { return m_global; }

private:
    cGlobalRef m_global{};
    cString m_string;
    uint32_t m_u32 = 0;
    float m_float = 0.0f;
    float2 m_float2{};
    float3 m_float3{};
    float4 m_float4{};
};
