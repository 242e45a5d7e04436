/*
 * Gives the scalar property kinds their binary and text forms. Write and Read hand the saver's or
 * loader's stream to WriteBinary and ReadBinary, which pick a WriteValue or ReadValue overload by
 * the value type. FromString parses through the text helpers, passes integers through ApplyRange
 * in 64 bits and then narrows them to the stored width. Every value goes in and out through the
 * record's location by Get and Set, so a setter sees each change.
 */
#include "engine/core/reflection/property_scalar.h"

#include "engine/core/reflection/property_same_kind.h"

#include "engine/core/io/stream.h"
#include "engine/core/math/color.h"
#include "engine/core/reflection/attribute_range.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_enum_location.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/core/serialization/object_saver.h"
#include "engine/core/text/value_text.h"

#include <algorithm>
#include <charconv>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyBool);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyU8);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyU16);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyU32);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyU64);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyS8);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyS16);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyS32);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyS64);

namespace {

// Writes the decimal digits, then widens each char to a UTF-16 unit. 24 chars fit the longest
// output, which is 20 characters for a 64-bit extreme. to_chars writes no terminator, so the
// length comes from its end pointer.
template <typename Integer>
cStringW NumberText(Integer value)
{
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    char16_t units[24];
    std::copy(static_cast<const char*>(digits), end, units);
    cStringW text;
    text.AppendChars(units, static_cast<int32_t>(end - digits));
    return text;
}

bool WriteValue(cStream& stream, bool value) { return stream.WriteByte(value ? 1 : 0); }
bool WriteValue(cStream& stream, uint8_t value) { return stream.WriteByte(value); }
bool WriteValue(cStream& stream, uint32_t value) { return stream.WriteU32(value); }
bool WriteValue(cStream& stream, int32_t value) { return stream.WriteU32(static_cast<uint32_t>(value)); }
bool WriteValue(cStream& stream, uint64_t value) { return stream.WriteU64(value); }
bool WriteValue(cStream& stream, int64_t value) { return stream.WriteU64(static_cast<uint64_t>(value)); }
bool WriteValue(cStream& stream, const cColor& value) { return stream.Write(4, value.channel) == 4; }

bool ReadValue(cStream& stream, bool& value)
{
    uint8_t byte = 0;
    if (!stream.ReadU8(byte)) {
        return false;
    }
    // Any non-zero byte is true, and writing it back gives 1, so a byte of 2 does not round-trip.
    value = byte != 0;
    return true;
}

bool ReadValue(cStream& stream, uint8_t& value) { return stream.ReadU8(value); }
bool ReadValue(cStream& stream, uint32_t& value) { return stream.ReadU32(value); }
bool ReadValue(cStream& stream, uint64_t& value) { return stream.ReadU64(value); }

// A signed type reads the unsigned word of the same width and reinterprets it, so 0xFFFFFFFD gives
// -3 as an int32_t. The exact non-template overloads above win for bool, the unsigned types and
// cColor.
template <typename Signed>
bool ReadValue(cStream& stream, Signed& value)
{
    std::make_unsigned_t<Signed> word = 0;
    if (!ReadValue(stream, word)) {
        return false;
    }
    value = static_cast<Signed>(word);
    return true;
}

bool ReadValue(cStream& stream, cColor& value)
{
    // Reads into a copy so a short read never reaches the caller's colour.
    cColor color = kColorWhite;
    if (stream.Read(4, color.channel) != 4) {
        return false;
    }
    value = color;
    return true;
}

}  // namespace

template <typename T, typename Location>
bool cPropertyScalar<T, Location>::Write(const cObject* owner, cObjectSaver& saver) const
{
    return WriteBinary(owner, saver.Stream());
}

template <typename T, typename Location>
bool cPropertyScalar<T, Location>::Read(cObject* owner, cObjectLoader& loader) const
{
    return ReadBinary(owner, loader.Stream());
}

template <typename T, typename Location>
void cPropertyScalar<T, Location>::Copy(const cObject* source, cObject* destination, cObjectCopy&, int) const
{
    // Goes through Get and Set rather than a raw copy, so the destination's setter runs. The copy
    // context and pool are not used.
    Set(destination, Get(source));
}

template <typename T, typename Location>
bool cPropertyScalar<T, Location>::WriteBinary(const cObject* owner, cStream& stream) const
{
    return WriteValue(stream, Get(owner));
}

template <typename T, typename Location>
bool cPropertyScalar<T, Location>::ReadBinary(cObject* owner, cStream& stream) const
{
    // Set runs only after a full read, so a truncated stream leaves the owner's value as it was.
    T value{};
    if (!ReadValue(stream, value)) {
        return false;
    }
    Set(owner, value);
    return true;
}

template <typename T, typename Location>
void cPropertyScalar<T, Location>::CopyValueFrom(cObject* destination, const cObject* source,
                                                 const cProperty& sourceProperty) const
{
    // Inside the template the bare name means this exact instantiation. The source must therefore
    // have the same T and Location and report this record's class; otherwise nothing is written.
    if (const auto* record = SameKindRecord<cPropertyScalar>(*this, sourceProperty)) {
        Set(destination, record->Get(source));
    }
}

template class cPropertyScalar<bool>;
template class cPropertyScalar<uint8_t>;
template class cPropertyScalar<uint32_t>;
template class cPropertyScalar<uint64_t>;
template class cPropertyScalar<int64_t>;
template class cPropertyScalar<cColor>;
template class cPropertyScalar<int32_t, cEnumLocation>;

void cPropertyBool::AddBoolAttributes()
{
    // One cBoolEnum is shared by every boolean record. Insert takes its address, so it must
    // outlive them all.
    static cBoolEnum shared;
    Attributes().Insert(&shared);
    Attributes().Set(kPropAttrBoolean);
}

void cPropertyBool::FromString(cObject* owner, int32_t, const cStringW& text) const
{
    // Empty text gives a null first unit, which fails the letter test. After that only a base-10
    // value above 0 is true, so "-1" is false. No range is applied.
    const char16_t first = text.Length() > 0 ? text.Text()[0] : u'\0';
    Set(owner, first == u't' || first == u'T' || IntFromText(text) > 0);
}

cStringW cPropertyBool::ToString(const cObject* owner, int32_t) const
{
    cStringW text;
    AppendBool(text, Get(owner));
    return text;
}

void cPropertyU8::FromString(cObject* owner, int32_t, const cStringW& text) const
{
    // The value is cut to 8 bits before ranging: "300" parses as 300 and becomes 44, and a clamp
    // of 0 to 100 then leaves 44.
    const uint8_t low = static_cast<uint8_t>(U32FromText(text));
    Set(owner, static_cast<uint8_t>(ApplyRange(Attributes(), int64_t{low})));
}

cStringW cPropertyU8::ToString(const cObject* owner, int32_t) const
{
    return NumberText(uint32_t{Get(owner)});
}

void cPropertyU32::FromString(cObject* owner, int32_t, const cStringW& text) const
{
    // Widened to int64_t so ranges act on the zero-extended word. "-1" reads as 4294967295, and a
    // wrap of 0 to 300 turns that into 195 before the cast.
    Set(owner, static_cast<uint32_t>(ApplyRange(Attributes(), int64_t{U32FromText(text)})));
}

cStringW cPropertyU32::ToString(const cObject* owner, int32_t) const
{
    return NumberText(Get(owner));
}

void cPropertyU64::FromString(cObject* owner, int32_t, const cStringW& text) const
{
    // Parsed as signed, saturating, then stored as its bit pattern, so -1 becomes
    // 18446744073709551615.
    Set(owner, static_cast<uint64_t>(ApplyRange(Attributes(), S64FromText(text))));
}

cStringW cPropertyU64::ToString(const cObject* owner, int32_t) const
{
    return NumberText(Get(owner));
}

void cPropertyS64::FromString(cObject* owner, int32_t, const cStringW& text) const
{
    Set(owner, ApplyRange(Attributes(), S64FromText(text)));
}

cStringW cPropertyS64::ToString(const cObject* owner, int32_t) const
{
    return NumberText(Get(owner));
}
