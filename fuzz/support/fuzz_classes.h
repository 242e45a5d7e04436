#pragma once
// Classes that object files are loaded into by the fuzz targets and written by the seed tool:
// together they hold every property kind, object pointers of every kind and their arrays,
// strings, an inherited record, and the attributes that change how a load goes: class
// attribute 7 (made through a held reference) and property attributes 20 (read into the element
// held already), 22 (made when none is held), 23 (read ahead of the object) and 25 (texts not
// pooled).

#include "engine/core/math/aabox.h"
#include "engine/core/math/color.h"
#include "engine/core/math/mat4x3.h"
#include "engine/core/math/spline_array.h"
#include "engine/core/math/vector.h"
#include "engine/core/object/global_ref.h"
#include "engine/core/object/object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/reflection/property_message_type.h"
#include "engine/core/text/string.h"

#include <cstdint>

// A small record: Weight (Float), Name (String), Next (shared part), Link (weak).
class cFuzzPart : public cObject {
    BRISOLT_CLASS(cFuzzPart, cObject);

public:
    static void DeclareProperties(cClassRecord& record);
    ~cFuzzPart() override;

    float weight = 0.0f;
    cString name;
    cFuzzPart* next = nullptr;
    cWPtr link;
};

// A part made through a held reference (class attribute 7).
class cFuzzHeldPart : public cFuzzPart {
    BRISOLT_CLASS(cFuzzHeldPart, cFuzzPart);

public:
    static void DeclareProperties(cClassRecord& record);
};

// One property of every kind. Id (U32) is read ahead; Parts keeps its count and reads into the
// parts it holds, making missing ones (20, 22); Text bypasses the text pool (25).
class cFuzzRecord : public cObject {
    BRISOLT_CLASS(cFuzzRecord, cObject);

public:
    static void DeclareProperties(cClassRecord& record);
    cFuzzRecord();
    ~cFuzzRecord() override;

    uint32_t id = 0;
    int32_t s32 = 0;
    int2 i2{};
    int3 i3{};
    int4 i4{};
    bool flag = false;
    uint8_t u8 = 0;
    uint32_t u32 = 0;
    uint64_t u64 = 0;
    int64_t s64 = 0;
    int32_t exportType = 0;
    float weight = 0.0f;
    float2 f2{};
    float3 f3{};
    float4 f4{};
    cColor color{};
    cString name;
    cStringW text;
    cStringW title;
    cArray<cString> names;
    cArray<cStringW> texts;
    cArray<uint32_t> u32s;
    cArray<int32_t> s32s;
    cArray<float> floats;
    cArray<float2> float2s;
    cArray<float3> float3s;
    cArray<float4> float4s;
    mat4x3 transform{};
    mat4x3 projection{};
    aabox bounds{};
    cFuzzPart member;
    cFuzzPart* owned = nullptr;
    cFuzzPart* shared = nullptr;
    cWPtr weak;
    cGlobalRef global{};
    cMPtrArray<cFuzzPart> parts;
    cMPtrArray<cFuzzPart> extras;
    cSPtrArray<cFuzzPart> sharedParts;
    cArray<uint32_t> globals;
    cSplineArrayFloat splineFloat;
    cSplineArrayFloat2 splineFloat2;
    cSplineArrayFloat3 splineFloat3;
    cSplineArrayFloat4 splineFloat4;
    cSplineArrayColor splineColor;
    const cClassRecord* kind = nullptr;
    cArray<const cClassRecord*> kinds;
    cMessageKey message{-1, -1};
    cFuzzRecord* child = nullptr;

private:
    void OnEvent(int32_t) {}
};

// A record whose Weight is an inherited record with a range of its own.
class cFuzzDerivedRecord : public cFuzzRecord {
    BRISOLT_CLASS(cFuzzDerivedRecord, cFuzzRecord);

public:
    static void DeclareProperties(cClassRecord& record);
};
