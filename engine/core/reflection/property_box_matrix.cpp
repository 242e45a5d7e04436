/*
 * Implements the float-composite property that the box and the 4x3 matrix share, and instantiates
 * it for both part layouts. Text access works on one part at a time. A copy of the whole value is
 * read through m_location, Parts::Get or Parts::Set touches one part, and the copy is stored back
 * with a single Set. The binary form copies the value's floats as raw 32-bit words.
 */
#include "engine/core/reflection/property_box_matrix.h"

#include "engine/core/io/stream.h"
#include "engine/core/reflection/property_box.h"
#include "engine/core/reflection/property_matrix.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/core/serialization/object_saver.h"
#include "engine/core/text/value_text.h"

#include <cstring>

namespace {

// Fills three floats from the text; the tests show that floats missing from it come out as 0.
float3 ParsePart(const cStringW& text)
{
    float3 part;
    ParseFloats(&part.x, text, 3);
    return part;
}

}  // namespace

template <typename Parts>
void cPropertyFloatParts<Parts>::FromString(cObject* owner, int32_t index, const cStringW& text) const
{
    // An index that names no part changes nothing. The box's Part never returns -1, so only other
    // layouts reach this return.
    const int32_t part = Parts::Part(index);
    if (part < 0) {
        return;
    }
    Value value = m_location.Get(owner);
    Parts::Set(value, part, ParsePart(text));
    m_location.Set(owner, value);
}

template <typename Parts>
cStringW cPropertyFloatParts<Parts>::ToString(const cObject* owner, int32_t index) const
{
    cStringW text;
    float3 part;
    if (GetPart(owner, index, part)) {
        FloatsToText(text, 3, &part.x);
    }
    return text;
}

template <typename Parts>
void cPropertyFloatParts<Parts>::FromElementTexts(cObject* owner, const cArray<cStringW>& texts) const
{
    Value value = m_location.Get(owner);
    for (int32_t part = 0; part < Parts::kCount; ++part) {
        // Texts past the end parse as empty text, so a short list zeroes the remaining parts. The
        // value is stored once, after the loop.
        Parts::Set(value, part, ParsePart(part < texts.Count() ? texts[part] : cStringW()));
    }
    m_location.Set(owner, value);
}

template <typename Parts>
bool cPropertyFloatParts<Parts>::Write(const cObject* owner, cObjectSaver& saver) const
{
    return WriteBinary(owner, saver.Stream());
}

template <typename Parts>
bool cPropertyFloatParts<Parts>::Read(cObject* owner, cObjectLoader& loader) const
{
    return ReadBinary(owner, loader.Stream());
}

template <typename Parts>
void cPropertyFloatParts<Parts>::Copy(const cObject* source, cObject* destination, cObjectCopy&, int) const
{
    m_location.Set(destination, m_location.Get(source));
}

template <typename Parts>
bool cPropertyFloatParts<Parts>::WriteBinary(const cObject* owner, cStream& stream) const
{
    uint32_t words[kFloats];
    std::memcpy(words, &m_location.Get(owner), sizeof(words));
    return stream.WriteU32Array(words, kFloats);
}

template <typename Parts>
bool cPropertyFloatParts<Parts>::ReadBinary(cObject* owner, cStream& stream) const
{
    uint32_t words[kFloats];
    // The words go to a local buffer, so a short read returns before the owner's value is touched.
    if (stream.ReadU32Array(words, kFloats) != kFloats) {
        return false;
    }
    Value value;
    std::memcpy(&value, words, sizeof(words));
    m_location.Set(owner, value);
    return true;
}

template <typename Parts>
bool cPropertyFloatParts<Parts>::GetPart(const cObject* owner, int32_t index, float3& part) const
{
    const int32_t n = Parts::Part(index);
    if (n < 0) {
        return false;
    }
    part = Parts::Get(m_location.Get(owner), n);
    return true;
}

// These explicit instantiations match the extern template declarations, so the member definitions
// are emitted in this translation unit.
template class cPropertyFloatParts<cBoxCorners>;
template class cPropertyFloatParts<cMatrixColumns>;
