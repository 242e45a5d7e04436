/*
 * Base behaviour shared by the property records: the default operations that kinds override,
 * checksum folding, loader helpers for object values, and the float text rules. The defaults
 * answer with the fixed element count, do nothing, or give empty text or null. Checksum folds an
 * array's count and then each element's checksum from the seed, and ItemChecksum picks the text
 * hash, the visiting number or the object checksum by flags. ParseFloats brings parsed text into
 * stored form, and the two text methods undo the scale on a bounded copy before formatting.
 */
#include "engine/core/reflection/property.h"

#include "engine/core/object/named_object.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/attribute_range.h"
#include "engine/core/text/value_text.h"

#include <cstring>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cProperty);

namespace {

// FloatsToDisplayString uses this when the record has no precision attribute.
constexpr int32_t kDefaultDisplayPrecision = 2;

// Stored values divided by the property's scale, as their text shows them.
struct cScaledFloats {
    static constexpr int32_t kMaxCount = 16;

    // Copies at most 16 values, so the caller's stored array is never rescaled; with n = 20 only
    // the first 16 reach the text.
    cScaledFloats(const cAttributeSet& attributes, const float* stored, int32_t n)
        : count(n < kMaxCount ? n : kMaxCount)
    {
        std::memcpy(values, stored, sizeof(float) * static_cast<size_t>(count));
        ApplyScale(attributes, values, count, false);
    }

    int32_t count;
    float values[kMaxCount];
};

}  // namespace

// The hash covers strlen(name) bytes, the same bytes HasName compares, so callers must hash their
// name the same way for a match.
cProperty::cProperty(const char* name)
    : m_nameHash(cString::HashChars(name, static_cast<int32_t>(std::strlen(name))))
{
    m_name.SetLiteral(name);
}

cProperty::~cProperty() = default;

// The hash is compared first as a cheap rejection; the lengths are compared before memcmp, so it
// never reads past the shorter name.
bool cProperty::HasName(const char* chars, int32_t length, uint32_t hash) const
{
    return hash == m_nameHash && length == m_name.Length() &&
           std::memcmp(chars, m_name.Text(), static_cast<size_t>(length)) == 0;
}

int32_t cProperty::GetCount(const cObject*) const
{
    return m_fixedCount;
}

int32_t cProperty::GetCapacity(const cObject*) const
{
    return m_fixedCount;
}

void cProperty::Reserve(cObject*, int32_t) const {}

// Removes from the last index down, so each index passed to RemoveAt is still valid after the
// earlier removals.
void cProperty::Clear(cObject* owner) const
{
    for (int32_t i = GetCount(owner) - 1; i >= 0; --i) {
        RemoveAt(owner, i);
    }
}

uint32_t cProperty::GetMemoryUsage(const cObject*, cObjectSet*, uint32_t) const
{
    return 0;
}

void cProperty::FromString(cObject*, int32_t, const cStringW&) const {}
void cProperty::InsertFromString(cObject*, int32_t, const cStringW&) const {}

cStringW cProperty::ToString(const cObject*, int32_t) const
{
    return cStringW();
}

cStringW cProperty::ToDisplayString(const cObject* owner, int32_t index) const
{
    return ToString(owner, index);
}

void cProperty::RemoveAt(cObject*, int32_t) const {}

cObject* cProperty::ExtractAt(cObject*, int32_t) const
{
    return nullptr;
}

cObject* cProperty::GetObject(const cObject*, int32_t) const
{
    return nullptr;
}

void cProperty::SetObject(cObject*, int32_t, cObject*) const {}
void cProperty::InsertObjectAt(cObject*, int32_t, cObject*) const {}
void cProperty::FromElementTexts(cObject*, const cArray<cStringW>&) const {}

void cProperty::ResolveAttributes()
{
    m_attributes.InitAll();
}

void cProperty::FreeAttributes()
{
    m_attributes = cAttributeSet();
}

// A single value gives its item checksum unfolded. For an array of two elements with item
// checksums v0 and v1, the result is Fold(Fold(Fold(seed, 2), v0), v1); folding the count first
// separates arrays whose elements fold to the same value.
uint32_t cProperty::Checksum(const cObject* owner, cChecksummer& checksummer) const
{
    if (!IsArray()) {
        return ItemChecksum(owner, -1, checksummer);
    }
    int32_t count = GetCount(owner);
    uint32_t h = FoldChecksum(kChecksumSeed, static_cast<uint32_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        h = FoldChecksum(h, ItemChecksum(owner, i, checksummer));
    }
    return h;
}

// Plain values are hashed through their text, so values with equal text give equal checksums. The
// reference flag is tested before Compute, so a referenced object adds only its visiting number,
// not its content.
uint32_t cProperty::ItemChecksum(const cObject* owner, int32_t index, cChecksummer& checksummer) const
{
    if ((m_flags & kPropertyObject) == 0) {
        return ToString(owner, index).Hash();
    }
    cObject* object = GetObject(owner, index);
    if ((m_flags & kPropertyReference) != 0) {
        return checksummer.VisitingNumber(object);
    }
    return checksummer.Compute(object);
}

bool cProperty::ReadElement(cObject*, cObjectLoader&, const cString&) const
{
    return false;
}

void cProperty::CopyFrom(cObject*, const cObject*, const cProperty&) const {}
void cProperty::InternText(cObjectLoader&, cObject*, int32_t) const {}
void cProperty::CollectClasses(const cObject*, cObjectSaver&) const {}

// The loader uses the result to tell whether the property is complete or more objects may follow.
bool cProperty::SetOrInsertObject(cObject* object, cObject* owner) const
{
    if (IsArray()) {
        InsertObjectAt(owner, -1, object);
        return false;
    }
    SetObject(owner, -1, object);
    return true;
}

// A single value returns its object whatever the class or name. In an array the first match wins,
// and with matching by name an element that is not a named object never matches, whatever its
// class.
cObject* cProperty::FindExistingElement(const cObject* owner, const cClassRecord* cls, const cString& name) const
{
    if (!IsArray()) {
        return GetObject(owner, -1);
    }
    bool byName = HasAttribute(kPropAttrMatchByName);
    if (byName && name.IsEmpty()) {
        return nullptr;
    }
    for (int32_t i = 0, count = GetCount(owner); i < count; ++i) {
        cObject* element = GetObject(owner, i);
        if (element == nullptr || element->HasFlags(kObjectFromFile)) {
            continue;
        }
        if (byName ? element->IsA(cNamedObject::Class()) && static_cast<cNamedObject*>(element)->GetName() == name
                   : element->GetClass() == cls) {
            return element;
        }
    }
    return nullptr;
}

// Range is applied before scale, so the range bounds are compared with the values as written in
// the text.
void cProperty::ParseFloats(const cStringW& text, float* values, int32_t count) const
{
    ::ParseFloats(values, text, count);
    ApplyRange(m_attributes, values, count);
    ApplyScale(m_attributes, values, count, true);
}

cStringW cProperty::FloatsToString(const float* values, int32_t count) const
{
    cScaledFloats text(m_attributes, values, count);
    cStringW string;
    FloatsToText(string, text.count, text.values);
    return string;
}

cStringW cProperty::FloatsToDisplayString(const float* values, int32_t count) const
{
    cScaledFloats text(m_attributes, values, count);
    cStringW string;
    // Uses the precision attribute if present, else 2.
    FloatsToTextDigits(m_attributes.GetValue(kPropAttrPrecision, kDefaultDisplayPrecision), string, text.count,
                       text.values);
    return string;
}
