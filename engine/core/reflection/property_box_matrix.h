#pragma once
// cPropertyFloatParts: what the fixed composites of floats share (the box in property_box.h,
// the 4x3 matrix in property_matrix.h).
//
// The value is a plain aggregate of floats, located by a cValueLocation (a member, or a getter
// and a setter passing references), made of Parts::kCount parts of three floats each (box
// corners, matrix columns). Flags 0x10 | 0x200 | 0x800 and the fixed element count kCount: the
// XML form lists one element per part, and FromElementTexts takes them back.
//
// Text of a part: its three floats "%.8g" joined by ", " (no scale); parsing reads three
// floats (no constraints, no scale). The checksum is the base array rule over the parts. The
// binary form is every float of the value, in memory order, as a big-endian 32-bit word; a
// short read leaves the value and gives false. Copy takes the whole value.
//
// Parts describes the composite:
//     using Value = ...;                                  // the aggregate of floats
//     static constexpr int32_t kCount;                    // its parts
//     static int32_t Part(int32_t index);                 // the part an index names, -1 none
//     static float3 Get(const Value&, int32_t part);
//     static void Set(Value&, int32_t part, const float3&);

#include "engine/core/math/vector.h"
#include "engine/core/reflection/property.h"

#include <cstdint>
#include <type_traits>

class cStream;

template <typename Parts>
class cPropertyFloatParts : public cProperty {
public:
    using Value = typename Parts::Value;
    static_assert(std::is_trivially_copyable_v<Value> && sizeof(Value) % sizeof(float) == 0);
    static constexpr int32_t kFloats = sizeof(Value) / sizeof(float);

    template <typename... Location>
    explicit cPropertyFloatParts(const char* name, Location... location) : cProperty(name), m_location(location...)
    {
        SetFlags(kPropertyCollectTexts | kPropertyFixedCount | kPropertyElements);
        SetFixedCount(Parts::kCount);
    }

    // Replaces the part `index` names (nothing when it names none).
    void FromString(cObject* owner, int32_t index, const cStringW& text) const override;
    // The part `index` names; empty when it names none.
    cStringW ToString(const cObject* owner, int32_t index) const override;
    // Text i is part i; missing texts parse as empty text (zeros).
    void FromElementTexts(cObject* owner, const cArray<cStringW>& texts) const override;
    // WriteBinary and ReadBinary on the saver's and loader's streams.
    bool Write(const cObject* owner, cObjectSaver& saver) const override;
    bool Read(cObject* owner, cObjectLoader& loader) const override;
    void Copy(const cObject* source, cObject* destination, cObjectCopy& context, int pool) const override;

    bool WriteBinary(const cObject* owner, cStream& stream) const;
    bool ReadBinary(cObject* owner, cStream& stream) const;

protected:
    // The part's floats; false when the index names no part.
    bool GetPart(const cObject* owner, int32_t index, float3& part) const;

private:
    cValueLocation<Value> m_location;
};
