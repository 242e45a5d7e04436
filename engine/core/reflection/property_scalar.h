#pragma once
// The single-value integer and boolean kinds, and cPropertyScalar, which they share with the
// colour and enumeration kinds (property_color.h, property_enum.h).
//
// cPropertyScalar<T, Location>: one value of type T in the owner, found by Location (by default
// a cValueLocation<T>: a member; a member and a setter; or a getter and a setter). Binary form,
// big-endian: a boolean is one byte 0 or 1 and any non-zero byte reads as 1; 8-bit values one
// byte; 32-bit values one word; 64-bit values one 64-bit word; a colour its four bytes in memory
// order. Copy copies the value; the checksum is the base's hash of the ToString text.
//
// Text of each kind (parsing never fails; empty or unreadable text gives 0). Wrap (attribute
// 65) or clamp (64) apply in 64-bit arithmetic to the parsed number:
// - cPropertyBool  "1" or "0"; true when the text starts with 't' or 'T' or its base-10 value
//                  is above 0 ("True", "7" are true; "False", "-1", "yes", "" false). No range.
// - cPropertyU8    "%u"; U32FromText, of which the low 8 bits are ranged, then the low 8 bits
//                  of the result stored (300 gives 44 before any range applies).
// - cPropertyU32   "%u"; U32FromText ranged, the low 32 bits stored ("-1" gives 4294967295).
// - cPropertyU64   "%llu"; S64FromText ranged, stored as its bit pattern (so above 2^63 - 1
//                  reads as 2^63 - 1 and -1 as 18446744073709551615).
// - cPropertyS64   "%lld"; S64FromText ranged.
// U8, U32 and U64 also take CopyFrom from another record of their kind.
//
// cPropertyU16, cPropertyS8, cPropertyS16 and cPropertyS32 are registered classes only: no
// record of them is made.
//
// Declared one line each: declare.Add<cPropertyU32>("GlobalID", &cFoo::GetID, &cFoo::SetID).

#include "engine/core/reflection/property.h"

#include <cstdint>

class cStream;

template <typename T, typename Location = cValueLocation<T>>
class cPropertyScalar : public cProperty {
public:
    // The location from the arguments of Location's constructor.
    template <typename... Arguments>
    cPropertyScalar(const char* name, uint32_t flags, Arguments... location)
        : cProperty(name), m_location(location...)
    {
        SetFlags(flags);
    }

    // WriteBinary and ReadBinary on the saver's and loader's streams.
    bool Write(const cObject* owner, cObjectSaver& saver) const override;
    bool Read(cObject* owner, cObjectLoader& loader) const override;
    void Copy(const cObject* source, cObject* destination, cObjectCopy& context, int pool) const override;

    // The binary form; the stream's result.
    bool WriteBinary(const cObject* owner, cStream& stream) const;
    // A short read leaves the value and gives false.
    bool ReadBinary(cObject* owner, cStream& stream) const;

    const Location& GetLocation() const { return m_location; }

protected:
    T Get(const cObject* owner) const { return m_location.Get(owner); }
    void Set(cObject* owner, const T& value) const { m_location.Set(owner, value); }
    // The value through the source record's location into this record's; nothing when the
    // source record is of another kind or not a record of this template (an inherited one).
    void CopyValueFrom(cObject* destination, const cObject* source, const cProperty& sourceProperty) const;

private:
    Location m_location;
};

extern template class cPropertyScalar<bool>;
extern template class cPropertyScalar<uint8_t>;
extern template class cPropertyScalar<uint32_t>;
extern template class cPropertyScalar<uint64_t>;
extern template class cPropertyScalar<int64_t>;

class cPropertyBool : public cPropertyScalar<bool> {
    BRISOLT_CLASS(cPropertyBool, cProperty);

public:
    // Flags kPropertyDefault; the shared cBoolEnum names (attribute 69) and flag attribute 37.
    template <typename... Arguments>
    explicit cPropertyBool(const char* name, Arguments... location)
        : cPropertyScalar(name, kPropertyDefault, location...)
    {
        AddBoolAttributes();
    }

    void FromString(cObject* owner, int32_t index, const cStringW& text) const override;
    cStringW ToString(const cObject* owner, int32_t index) const override;

private:
    void AddBoolAttributes();
};

class cPropertyU8 : public cPropertyScalar<uint8_t> {
    BRISOLT_CLASS(cPropertyU8, cProperty);

public:
    template <typename... Arguments>
    explicit cPropertyU8(const char* name, Arguments... location)
        : cPropertyScalar(name, kPropertyNumeric | kPropertyDefault, location...)
    {
    }

    void FromString(cObject* owner, int32_t index, const cStringW& text) const override;
    cStringW ToString(const cObject* owner, int32_t index) const override;
    void CopyFrom(cObject* destination, const cObject* source, const cProperty& sourceProperty) const override
    {
        CopyValueFrom(destination, source, sourceProperty);
    }
};

class cPropertyU32 : public cPropertyScalar<uint32_t> {
    BRISOLT_CLASS(cPropertyU32, cProperty);

public:
    template <typename... Arguments>
    explicit cPropertyU32(const char* name, Arguments... location)
        : cPropertyScalar(name, kPropertyNumeric | kPropertyDefault, location...)
    {
    }

    void FromString(cObject* owner, int32_t index, const cStringW& text) const override;
    cStringW ToString(const cObject* owner, int32_t index) const override;
    void CopyFrom(cObject* destination, const cObject* source, const cProperty& sourceProperty) const override
    {
        CopyValueFrom(destination, source, sourceProperty);
    }
};

class cPropertyU64 : public cPropertyScalar<uint64_t> {
    BRISOLT_CLASS(cPropertyU64, cProperty);

public:
    template <typename... Arguments>
    explicit cPropertyU64(const char* name, Arguments... location)
        : cPropertyScalar(name, kPropertyNumeric | kPropertyDefault, location...)
    {
    }

    void FromString(cObject* owner, int32_t index, const cStringW& text) const override;
    cStringW ToString(const cObject* owner, int32_t index) const override;
    void CopyFrom(cObject* destination, const cObject* source, const cProperty& sourceProperty) const override
    {
        CopyValueFrom(destination, source, sourceProperty);
    }
};

class cPropertyS64 : public cPropertyScalar<int64_t> {
    BRISOLT_CLASS(cPropertyS64, cProperty);

public:
    template <typename... Arguments>
    explicit cPropertyS64(const char* name, Arguments... location)
        : cPropertyScalar(name, kPropertyNumeric | kPropertyDefault, location...)
    {
    }

    void FromString(cObject* owner, int32_t index, const cStringW& text) const override;
    cStringW ToString(const cObject* owner, int32_t index) const override;
};

// Registered only.
class cPropertyU16 : public cProperty {
    BRISOLT_CLASS(cPropertyU16, cProperty);
};
class cPropertyS8 : public cProperty {
    BRISOLT_CLASS(cPropertyS8, cProperty);
};
class cPropertyS16 : public cProperty {
    BRISOLT_CLASS(cPropertyS16, cProperty);
};
class cPropertyS32 : public cProperty {
    BRISOLT_CLASS(cPropertyS32, cProperty);
};
