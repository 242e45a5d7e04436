#pragma once
// cPropertyArray: what the array kinds share. The value is an engine array in the owner, or an
// accessor of the owner's class that every element operation goes through (property.h); the
// kind's Form tells one element's text and binary form.
//
// Form: Array (the engine array type), kBinarySize (the fewest bytes one element's binary form
// takes), Parse(property, text), Text(property, element), Write(stream, element) and
// Read(stream, element, context...) (fills the element only when all of it could be read; the
// context is what ReadBinary was given). Optional: kGrowth, the elements a full array (without
// an accessor) grows by before an insert from text or from a read.
//
// Binary form: the element count as a big-endian 32-bit word, then every element in index order.
// Reading: with flag attribute 20 the stored elements are assigned by index while below the
// current count and the rest are read and dropped; otherwise the array is cleared, reserved and
// appended to. The stored count is not trusted: storage is reserved only for the elements the
// stream still holds (none when it cannot tell), and grows as elements arrive. A short read (or
// an element the form rejects) keeps the elements read so far and gives false. Copying: with
// flag attribute 29 source elements are assigned by index while below the destination's count;
// otherwise the destination is cleared, reserved and appended to.

#include "engine/core/io/stream.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/core/serialization/object_saver.h"

#include <algorithm>
#include <cstdint>
#include <utility>

template <typename Form>
class cPropertyArray : public cProperty {
public:
    using Array = typename Form::Array;
    using Element = typename Array::value_type;

    // The location from an engine array member or an accessor member function.
    template <typename Location>
    explicit cPropertyArray(const char* name, Location location) : cProperty(name), m_location(location)
    {
        SetFlags(kPropertyElements);
    }

    using cProperty::GetMemoryUsage;

    int32_t GetCount(const cObject* owner) const override { return m_location.Count(owner); }
    int32_t GetCapacity(const cObject* owner) const override { return m_location.Capacity(owner); }
    void Reserve(cObject* owner, int32_t count) const override { m_location.Reserve(owner, count); }
    void Clear(cObject* owner) const override { m_location.Clear(owner); }
    uint32_t GetMemoryUsage(const cObject* owner, cObjectSet*, uint32_t) const override
    {
        return m_location.MemoryUsage(owner);
    }
    // Replaces element `index` (nothing outside 0 .. count-1).
    void FromString(cObject* owner, int32_t index, const cStringW& text) const override
    {
        m_location.Replace(owner, index, Form::Parse(*this, text));
    }
    // Inserts before `index`; -1 or any index outside 0 .. count-1 appends.
    void InsertFromString(cObject* owner, int32_t index, const cStringW& text) const override
    {
        Insert(owner, index, Form::Parse(*this, text));
    }
    cStringW ToString(const cObject* owner, int32_t index) const override
    {
        return Form::Text(*this, m_location.Read(owner, index));
    }
    void RemoveAt(cObject* owner, int32_t index) const override { m_location.Remove(owner, index); }
    // The binary form on the saver's and loader's streams; a form that reads with a class-id
    // table reads with the loader's.
    bool Write(const cObject* owner, cObjectSaver& saver) const override { return WriteBinary(owner, saver.Stream()); }
    bool Read(cObject* owner, cObjectLoader& loader) const override;
    void Copy(const cObject* source, cObject* destination, cObjectCopy&, int) const override
    {
        m_location.CopyElements(source, destination, HasAttribute(kPropAttrCopyIntoExisting));
    }

    // The binary form; the stream's result. `context` goes to every Form::Read.
    bool WriteBinary(const cObject* owner, cStream& stream) const;
    template <typename... Context>
    bool ReadBinary(cObject* owner, cStream& stream, Context&&... context) const;

protected:
    const cArrayLocation<Element, Array>& Location() const { return m_location; }

private:
    // Inserts before `index` (outside 0 .. count-1 appends), growing a full array by the form's
    // kGrowth first when it has one.
    void Insert(cObject* owner, int32_t index, Element element) const;

    cArrayLocation<Element, Array> m_location;
};

template <typename Form>
bool cPropertyArray<Form>::Read(cObject* owner, cObjectLoader& loader) const
{
    if constexpr (requires(Element& element) { Form::Read(loader.Stream(), element, loader); }) {
        return ReadBinary(owner, loader.Stream(), loader);
    } else {
        return ReadBinary(owner, loader.Stream());
    }
}

template <typename Form>
bool cPropertyArray<Form>::WriteBinary(const cObject* owner, cStream& stream) const
{
    const int32_t count = m_location.Count(owner);
    bool written = stream.WriteU32(static_cast<uint32_t>(count));
    for (int32_t i = 0; written && i < count; ++i) {
        written = Form::Write(stream, m_location.Read(owner, i));
    }
    return written;
}

template <typename Form>
template <typename... Context>
bool cPropertyArray<Form>::ReadBinary(cObject* owner, cStream& stream, Context&&... context) const
{
    uint32_t count = 0;
    if (!stream.ReadU32(count)) {
        return false;
    }
    const bool keepCount = HasAttribute(kPropAttrKeepArrayCount);
    const uint32_t kept = keepCount ? static_cast<uint32_t>(std::max(m_location.Count(owner), 0)) : 0;
    if (!keepCount) {
        m_location.Clear(owner);
        m_location.Reserve(owner, stream.ReservableCount(count, Form::kBinarySize));
    }
    for (uint32_t i = 0; i < count; ++i) {
        Element element{};
        if (!Form::Read(stream, element, context...)) {
            return false;
        }
        if (!keepCount) {
            Insert(owner, -1, std::move(element));
        } else if (i < kept) {
            m_location.Replace(owner, static_cast<int32_t>(i), std::move(element));
        }
    }
    return true;
}

template <typename Form>
void cPropertyArray<Form>::Insert(cObject* owner, int32_t index, Element element) const
{
    if constexpr (requires { Form::kGrowth; }) {
        const int32_t count = m_location.Count(owner);
        if (!m_location.HasAccessor() && count == m_location.Capacity(owner)) {
            m_location.Reserve(owner, count + Form::kGrowth);
        }
    }
    m_location.Insert(owner, index, std::move(element));
}
