#pragma once
// cPropertyAll: the loader's scratch class. It declares one property of every kind that a file
// may hold without a live property to read into, named by the kind's class name without
// "cProperty" ("Float3", "SPtrArray", ...), each with flag attribute 35. A stored value that no
// live property takes is read through the property of its kind into the loader's one instance
// of this class, and so skipped. Kinds without a property here cannot be skipped.

#include "engine/core/math/color.h"
#include "engine/core/math/mat4x3.h"
#include "engine/core/math/spline_array.h"
#include "engine/core/math/vector.h"
#include "engine/core/object/global_ref.h"
#include "engine/core/object/object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/reflection/property_box.h"
#include "engine/core/reflection/property_message_type.h"
#include "engine/core/text/string.h"

#include <cstdint>

class cProperty;

// The name of a kind class without its leading "cProperty" ("Float3" for cPropertyFloat3), as
// object files name kinds; null for a class whose name does not start with that prefix or is
// nothing more.
const char* KindShortName(const cClassRecord* kind);
// The property of `holder` named after the kind's short name, when it is of that kind; the
// scratch classes keep one such property per kind.
const cProperty* FindPropertyOfKind(const cClassRecord* holder, const cClassRecord* kind);

class cPropertyAll : public cObject {
    BRISOLT_CLASS(cPropertyAll, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    ~cPropertyAll() override;

    // The template of a kind: the property named after the kind class without "cProperty"; null
    // when the kind has none.
    static const cProperty* FindTemplate(const cClassRecord* kind);

private:
    void OnEvent(int32_t) {}

    int32_t m_int = 0;
    int2 m_int2{};
    int3 m_int3{};
    int4 m_int4{};
    bool m_bool = false;
    uint32_t m_u32 = 0;
    int64_t m_s64 = 0;
    int32_t m_enum = 0;
    float m_float = 0.0f;
    float2 m_float2{};
    float3 m_float3{};
    float4 m_float4{};
    cColor m_color{};
    cString m_string;
    cStringW m_stringW;
    cArray<uint32_t> m_u32Array;
    cArray<int32_t> m_s32Array;
    cArray<float> m_floatArray;
    cArray<float2> m_float2Array;
    cArray<float3> m_float3Array;
    cArray<float4> m_float4Array;
    mat4x3 m_mat4x3{};
    mat4x3 m_mat4x4{};  // the 4x4 kind has the 4x3 operations
    aabox m_box{};
    cObject m_member;
    cObject* m_owned = nullptr;
    cObject* m_shared = nullptr;
    cWPtr m_weak;
    cGlobalRef m_global{};
    cMPtrArray<cObject> m_ownedArray;
    cSPtrArray<cObject> m_sharedArray;
    cArray<uint32_t> m_globalArray;
    cArray<cString> m_stringArray;
    cArray<cStringW> m_stringWArray;
    cSplineArrayFloat m_splineFloat;
    cSplineArrayFloat2 m_splineFloat2;
    cSplineArrayFloat3 m_splineFloat3;
    cSplineArrayFloat4 m_splineFloat4;
    cSplineArrayColor m_splineColor;
    const cClassRecord* m_class = nullptr;
    cArray<const cClassRecord*> m_classArray;
    cMessageKey m_message{-1, -1};
};
