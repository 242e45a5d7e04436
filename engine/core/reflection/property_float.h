#pragma once
// The float kinds: one to four 32-bit floats in the owner (tuning values, positions, colours).
//
// Text: the components in "%.8g" joined by ", ", each divided by the scale (attribute 67, when
// not 0); NaN and magnitudes below 1e-35 are written 0, magnitudes above 1e35 as 1e35.
// Parsing reads kComponents floats, skipping one separator character after each, missing ones
// 0; each is wrapped (65) or clamped (64), then multiplied by the scale. Display text is fixed
// point with the display precision (66, default 2), trailing zeros removed. CopyFrom takes the
// value from another record of the same kind, wherever that one locates it (an inherited record
// holds none).
//
// Declared one line each: declare.Add<cPropertyFloat3>("Position", &cFoo::m_position).

#include "engine/core/reflection/property_vector.h"

template <typename Value, uint32_t Flags>
class cPropertyFloatVector : public cPropertyVector<Value, float> {
    using Base = cPropertyVector<Value, float>;

public:
    template <typename... Location>
    explicit cPropertyFloatVector(const char* name, Location... location) : Base(name, Flags, location...)
    {
    }

    void FromString(cObject* owner, int32_t index, const cStringW& text) const override;
    cStringW ToString(const cObject* owner, int32_t index) const override;
    cStringW ToDisplayString(const cObject* owner, int32_t index) const override;
    // Nothing when the source record is of another kind.
    void CopyFrom(cObject* destination, const cObject* source, const cProperty& sourceProperty) const override;
};

extern template class cPropertyFloatVector<float, kPropertyNumeric | kPropertyDefault>;
extern template class cPropertyFloatVector<float2, kPropertyNumeric>;
extern template class cPropertyFloatVector<float3, kPropertyDefault>;
extern template class cPropertyFloatVector<float4, kPropertyNumeric>;

class cPropertyFloat : public cPropertyFloatVector<float, kPropertyNumeric | kPropertyDefault> {
    BRISOLT_CLASS(cPropertyFloat, cProperty);

public:
    using cPropertyFloatVector::cPropertyFloatVector;
};

class cPropertyFloat2 : public cPropertyFloatVector<float2, kPropertyNumeric> {
    BRISOLT_CLASS(cPropertyFloat2, cProperty);

public:
    using cPropertyFloatVector::cPropertyFloatVector;
};

class cPropertyFloat3 : public cPropertyFloatVector<float3, kPropertyDefault> {
    BRISOLT_CLASS(cPropertyFloat3, cProperty);

public:
    using cPropertyFloatVector::cPropertyFloatVector;
};

class cPropertyFloat4 : public cPropertyFloatVector<float4, kPropertyNumeric> {
    BRISOLT_CLASS(cPropertyFloat4, cProperty);

public:
    using cPropertyFloatVector::cPropertyFloatVector;
};
