#include "engine/core/reflection/property_spline_array.h"

#include "engine/core/io/stream.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_int_array.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/core/serialization/object_saver.h"
#include "engine/core/text/value_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertySplineArrayFloat);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertySplineArrayFloat2);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertySplineArrayFloat3);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertySplineArrayFloat4);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertySplineArrayColor);

// cPropertyKeyArray

template <typename Form>
int32_t cPropertyKeyArray<Form>::GetCount(const cObject* owner) const
{
    return m_location.Count(owner);
}

template <typename Form>
int32_t cPropertyKeyArray<Form>::GetCapacity(const cObject* owner) const
{
    return m_location.Capacity(owner);
}

template <typename Form>
void cPropertyKeyArray<Form>::Reserve(cObject* owner, int32_t count) const
{
    m_location.Reserve(owner, count);
}

template <typename Form>
void cPropertyKeyArray<Form>::Clear(cObject* owner) const
{
    m_location.Clear(owner);
}

template <typename Form>
uint32_t cPropertyKeyArray<Form>::GetMemoryUsage(const cObject* owner, cObjectSet*, uint32_t) const
{
    return m_location.MemoryUsage(owner);
}

template <typename Form>
void cPropertyKeyArray<Form>::FromString(cObject* owner, int32_t index, const cStringW& text) const
{
    m_location.Replace(owner, index, Form::Parse(*this, text));
}

template <typename Form>
void cPropertyKeyArray<Form>::InsertFromString(cObject* owner, int32_t index, const cStringW& text) const
{
    m_location.Insert(owner, index, Form::Parse(*this, text));
}

template <typename Form>
cStringW cPropertyKeyArray<Form>::ToString(const cObject* owner, int32_t index) const
{
    return Form::Text(m_location.Read(owner, index));
}

template <typename Form>
void cPropertyKeyArray<Form>::RemoveAt(cObject* owner, int32_t index) const
{
    m_location.Remove(owner, index);
}

template <typename Form>
bool cPropertyKeyArray<Form>::Write(const cObject* owner, cObjectSaver& saver) const
{
    return WriteBinary(owner, saver.Stream());
}

template <typename Form>
bool cPropertyKeyArray<Form>::Read(cObject* owner, cObjectLoader& loader) const
{
    return ReadBinary(owner, loader.Stream());
}

template <typename Form>
void cPropertyKeyArray<Form>::Copy(const cObject* source, cObject* destination, cObjectCopy&, int) const
{
    m_location.CopyElements(source, destination, HasAttribute(kPropAttrCopyIntoExisting));
}

template <typename Form>
bool cPropertyKeyArray<Form>::WriteBinary(const cObject* owner, cStream& stream) const
{
    const int32_t count = m_location.Count(owner);
    bool written = stream.WriteU32(static_cast<uint32_t>(count));
    for (int32_t i = 0; written && i < count; ++i) {
        written = Form::Write(stream, m_location.Read(owner, i));
    }
    return written;
}

template <typename Form>
bool cPropertyKeyArray<Form>::ReadBinary(cObject* owner, cStream& stream) const
{
    uint32_t count = 0;
    if (!stream.ReadU32(count)) {
        return false;
    }
    const bool keepCount = HasAttribute(kPropAttrKeepArrayCount);
    const uint32_t kept = keepCount ? static_cast<uint32_t>(std::max(m_location.Count(owner), 0)) : 0;
    if (!keepCount) {
        // Reserve only what the stream can still hold; further elements grow the array.
        m_location.Clear(owner);
        m_location.Reserve(owner, stream.ReservableCount(count, Form::kBinarySize));
    }
    for (uint32_t i = 0; i < count; ++i) {
        Element element{};
        if (!Form::Read(stream, element)) {
            return false;
        }
        if (!keepCount) {
            m_location.Insert(owner, -1, element);
        } else if (i < kept) {
            m_location.Replace(owner, static_cast<int32_t>(i), element);
        }
    }
    return true;
}

// cFloatKeyForm

template <typename KeyArray>
auto cFloatKeyForm<KeyArray>::Parse(const cProperty&, const cStringW& text) -> Key
{
    float floats[kFloats];
    ::ParseFloats(floats, text, kFloats);
    Key key;
    std::memcpy(&key, floats, sizeof(Key));
    return key;
}

template <typename KeyArray>
cStringW cFloatKeyForm<KeyArray>::Text(const Key& key)
{
    float floats[kFloats];
    std::memcpy(floats, &key, sizeof(Key));
    cStringW text;
    FloatsToText(text, kFloats, floats);
    return text;
}

template <typename KeyArray>
bool cFloatKeyForm<KeyArray>::Write(cStream& stream, const Key& key)
{
    uint32_t words[kFloats];
    std::memcpy(words, &key, sizeof(Key));
    return stream.WriteU32Array(words, kFloats);
}

template <typename KeyArray>
bool cFloatKeyForm<KeyArray>::Read(cStream& stream, Key& key)
{
    uint32_t words[kFloats];
    if (stream.ReadU32Array(words, kFloats) != kFloats) {
        return false;
    }
    std::memcpy(&key, words, sizeof(Key));
    return true;
}

// cColorKeyForm

namespace {

// v + 0.5 truncated toward zero, below 0 taken as 0, above 255 as 255 (NaN as 0).
uint8_t NearestByte(float value)
{
    const float rounded = std::trunc(value + 0.5f);
    if (!(rounded > 0.0f)) {
        return 0;
    }
    return rounded >= 255.0f ? 255 : static_cast<uint8_t>(rounded);
}

}  // namespace

cSplineKeyColor cColorKeyForm::Parse(const cProperty&, const cStringW& text)
{
    float numbers[9];
    ::ParseFloats(numbers, text, 9);
    cSplineKeyColor key;
    key.time = numbers[0];
    for (int32_t c = 0; c < 4; ++c) {
        key.color.channel[c] = NearestByte(numbers[1 + c]);
        key.tangent[c] = numbers[5 + c];
    }
    return key;
}

cStringW cColorKeyForm::Text(const cSplineKeyColor& key)
{
    float numbers[9];
    numbers[0] = key.time;
    for (int32_t c = 0; c < 4; ++c) {
        numbers[1 + c] = key.color.channel[c];
        numbers[5 + c] = key.tangent[c];
    }
    cStringW text;
    FloatsToText(text, 9, numbers);
    return text;
}

bool cColorKeyForm::Write(cStream& stream, const cSplineKeyColor& key)
{
    uint32_t time;
    uint32_t tangents[4];
    std::memcpy(&time, &key.time, sizeof(time));
    std::memcpy(tangents, key.tangent, sizeof(tangents));
    return stream.WriteU32(time) && stream.Write(4, key.color.channel) == 4 && stream.WriteU32Array(tangents, 4);
}

bool cColorKeyForm::Read(cStream& stream, cSplineKeyColor& key)
{
    uint32_t time = 0;
    uint8_t channels[4];
    uint32_t tangents[4];
    if (!stream.ReadU32(time) || stream.Read(4, channels) != 4 || stream.ReadU32Array(tangents, 4) != 4) {
        return false;
    }
    std::memcpy(&key.time, &time, sizeof(time));
    std::memcpy(key.color.channel, channels, sizeof(channels));
    std::memcpy(key.tangent, tangents, sizeof(tangents));
    return true;
}

template struct cFloatKeyForm<cSplineArrayFloat>;
template struct cFloatKeyForm<cSplineArrayFloat2>;
template struct cFloatKeyForm<cSplineArrayFloat3>;
template struct cFloatKeyForm<cSplineArrayFloat4>;

template class cPropertyKeyArray<cFloatKeyForm<cSplineArrayFloat>>;
template class cPropertyKeyArray<cFloatKeyForm<cSplineArrayFloat2>>;
template class cPropertyKeyArray<cFloatKeyForm<cSplineArrayFloat3>>;
template class cPropertyKeyArray<cFloatKeyForm<cSplineArrayFloat4>>;
template class cPropertyKeyArray<cColorKeyForm>;
template class cPropertyKeyArray<cIntElementForm<int32_t>>;
template class cPropertyKeyArray<cIntElementForm<uint32_t>>;
