// The XML half of cObjectLoader: a state machine over the element depth, fed by cXMLReader.

#include "engine/core/serialization/object_loader.h"

#include "engine/core/io/stream.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property.h"
#include "engine/core/reflection/shared_string_table.h"
#include "engine/core/serialization/property_all.h"
#include "engine/core/serialization/read_ahead.h"

#include <cstring>

namespace {

// Fewest bytes one array element takes in the text: "<e/>".
constexpr int64_t kElementTextBytes = 4;

bool IsNamed(const cString& name, const char* text)
{
    const auto length = static_cast<int32_t>(std::strlen(text));
    return name.Length() == length && std::memcmp(name.Text(), text, static_cast<size_t>(length)) == 0;
}

// Plain decimal digits that fit 32 bits; an empty text is not a number.
bool ParseDecimal(const cString& text, uint32_t& value)
{
    uint64_t result = 0;
    for (int32_t i = 0; i < text.Length(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            return false;
        }
        result = result * 10 + static_cast<uint64_t>(c - '0');
        if (result > UINT32_MAX) {
            return false;
        }
    }
    value = static_cast<uint32_t>(result);
    return !text.IsEmpty();
}

// An object number or type id: absent or empty is 0.
bool ParseNumber(const cString* text, uint32_t& value)
{
    value = 0;
    return text == nullptr || text->IsEmpty() || ParseDecimal(*text, value);
}

bool IsObjectValued(const cProperty& property)
{
    return (property.Flags() & (kPropertyObject | kPropertyGlobal)) == kPropertyObject;
}

// Elements are parsed into place by index rather than appended.
bool ReadsInPlace(const cProperty& property)
{
    return (property.Flags() & kPropertyFixedCount) != 0 || property.HasAttribute(kPropAttrKeepArrayCount);
}

}  // namespace

cObject* cObjectLoader::ReadXML(int pool, cStream& stream, cObject* target)
{
    Begin(stream, pool);
    m_target = target;
    if (!Parse(stream) || !m_rootRead || (target != nullptr && m_target.Get() == nullptr)) {
        SetError();
    }
    return Finish(target != nullptr ? m_target.Get() : m_root);
}

void cObjectLoader::ResetXml()
{
    m_target = nullptr;
    m_rootRead = false;
    m_xmlDepth = 0;
    m_skipDepth = -1;
    m_skipNext = false;
    m_section = eXmlSection::None;
    m_currentClass = nullptr;
    m_value = nullptr;
    m_headEntry = nullptr;
    m_headNumber = 0;
    m_propertyElement = false;
    m_items.Clear();
    m_collected.Clear();
}

bool cObjectLoader::Fail()
{
    SetError();
    return false;
}

// ---- element start ----

bool cObjectLoader::OnElementStart(const cString& name)
{
    if (++m_xmlDepth > kMaxXmlDepth) {
        return Fail();
    }
    if (m_skipDepth >= 0) {
        return true;
    }
    if (m_skipNext) {
        m_skipDepth = m_xmlDepth;
        return true;
    }
    if (m_readAhead == nullptr || m_scratch == nullptr) {
        return Fail();
    }
    m_value = FindAttribute("v", 1);
    m_readAhead->Reset();
    switch (m_section) {
    case eXmlSection::Objects:
        return StartInObject(name);
    case eXmlSection::PropertyTypes:
        return StartPropertyType(name);
    case eXmlSection::Classes:
        return m_xmlDepth == 4 ? StartClass(name) : StartClassProperty(name);
    case eXmlSection::None:
        break;
    }
    if (m_xmlDepth == 1) {
        return true;
    }
    if (m_xmlDepth == 2) {
        return IsNamed(name, "desc") || StartRoot(name);
    }
    return StartDescription(name);
}

bool cObjectLoader::StartDescription(const cString& name)
{
    if (m_xmlDepth != 3) {
        m_skipNext = true;
        return true;
    }
    if (IsNamed(name, "properties")) {
        m_section = eXmlSection::PropertyTypes;
    } else if (IsNamed(name, "classes")) {
        m_section = eXmlSection::Classes;
    } else {
        return Fail();
    }
    return true;
}

bool cObjectLoader::StartPropertyType(const cString& name)
{
    m_skipNext = true;
    uint32_t id = 0;
    const cClassRecord* kind = FindKind(name);
    if (m_value == nullptr || !ParseDecimal(*m_value, id) || kind == nullptr || m_kinds.Insert(id, kind) == nullptr) {
        return Fail();
    }
    return true;
}

// A class entry keyed by its name's hash: a second entry of that hash fails.
bool cObjectLoader::StartClass(const cString& name)
{
    const uint32_t id = name.Hash();
    if (m_classes.Find(id) != nullptr) {
        return Fail();
    }
    m_currentClass = AddClassEntry(id, name);
    if (m_currentClass == nullptr || m_classNames.Insert(name, m_currentClass) == nullptr) {
        return Fail();
    }
    return true;
}

bool cObjectLoader::StartClassProperty(const cString& name)
{
    m_skipNext = true;
    uint32_t id = 0;
    const cClassRecord* kind = m_value != nullptr && ParseDecimal(*m_value, id) ? m_kinds.FindOr(id, nullptr) : nullptr;
    if (m_currentClass == nullptr || kind == nullptr || !AddClassProperty(*m_currentClass, name, kind)) {
        return Fail();
    }
    return true;
}

bool cObjectLoader::StartRoot(const cString& name)
{
    m_section = eXmlSection::Objects;
    if (!ReadObjectHead(name)) {
        return false;
    }
    cObject* target = m_target.Get();
    cObject* object = target != nullptr ? target : CreateObjectForClass(m_headEntry);
    if (object == nullptr) {
        return Fail();
    }
    HoldRoot(object, target == nullptr);
    if (!m_items.PushBack(cXmlItem{cWPtr(object), m_headEntry, nullptr, 0}) || !RegisterObject(m_headNumber, object, m_headEntry)) {
        return Fail();
    }
    ApplyXmlReadAhead(object, *m_headEntry);
    m_rootRead = true;
    return true;
}

// The loader holds the last root element's object; an earlier one is let go.
void cObjectLoader::HoldRoot(cObject* root, bool created)
{
    if (m_root == root) {
        return;
    }
    ReleaseRoot();
    Hold(root, created);
}

bool cObjectLoader::ReadObjectHead(const cString& name)
{
    cLoaderClass* entry = m_classNames.FindOr(name, nullptr);
    if (entry == nullptr) {
        entry = AddClassEntry(name.Hash(), name);
        if (entry == nullptr || m_classNames.Insert(name, entry) == nullptr) {
            return Fail();
        }
    }
    m_headEntry = entry;
    if (!ParseNumber(m_value, m_headNumber)) {
        return Fail();
    }
    for (int32_t i = 0; i < entry->ReadAheadCount(); ++i) {
        const cStoredProperty& stored = entry->properties[i];
        if (const cString* text = FindReadAheadAttribute(stored)) {
            text->UTF8ToWide(m_valueW);
            stored.readAhead->FromString(m_readAhead, -1, m_valueW);
            InternText(*stored.readAhead, m_readAhead, -1);
        }
    }
    return true;
}

// A value read ahead is given as the attribute of its name with a leading "_".
const cString* cObjectLoader::FindReadAheadAttribute(const cStoredProperty& stored)
{
    m_attributeName.AssignCStr("_");
    m_attributeName.Append(stored.name);
    return FindAttribute(m_attributeName);
}

// The values given as "_" attributes go into the object as the binary reader copies them.
void cObjectLoader::ApplyXmlReadAhead(cObject* object, const cLoaderClass& entry)
{
    const bool sameClass = entry.cls != nullptr && object->IsA(entry.cls);
    for (int32_t i = 0; i < entry.ReadAheadCount(); ++i) {
        const cStoredProperty& stored = entry.properties[i];
        if (FindReadAheadAttribute(stored) != nullptr) {
            CopyReadAhead(stored, LiveTarget(stored, object, sameClass), object);
        }
    }
}

bool cObjectLoader::StartInObject(const cString& name)
{
    if (m_items.IsEmpty()) {
        return Fail();
    }
    const cXmlItem& top = m_items.Back();
    if (top.object.Get() == nullptr || top.index < 0) {
        m_skipNext = true;
        return true;
    }
    if (top.property == nullptr) {
        return StartProperty(name);
    }
    if (IsObjectValued(*top.property)) {
        return StartNestedObject(name);
    }
    return StartArrayElement(name);
}

// A property element of the top object: the stored property of that name (searched from after
// the last one found), read through the object's property or skipped with its template.
bool cObjectLoader::StartProperty(const cString& name)
{
    cXmlItem& top = m_items.Back();
    const cLoaderClass& entry = *top.entry;
    const int32_t count = entry.properties.Count();
    int32_t found = -1;
    for (int32_t n = 0; n < count && found < 0; ++n) {
        const int32_t i = (top.index + n) % count;
        if (entry.properties[i].name == name) {
            found = i;
        }
    }
    if (found < 0 || entry.properties[found].readAhead != nullptr) {
        m_skipNext = true;
        return true;
    }
    top.index = found + 1 < count ? found + 1 : 0;
    const cStoredProperty& stored = entry.properties[found];
    cObject* object = top.object.Get();
    const cProperty* descriptor = LiveTarget(stored, object, entry.cls != nullptr && object->IsA(entry.cls));
    cObject* owner = object;
    if (descriptor == nullptr) {
        descriptor = stored.skipper;
        owner = m_scratch;
    }
    if (descriptor == nullptr || owner == nullptr) {
        m_skipNext = true;
        return true;
    }
    if (IsObjectValued(*descriptor)) {
        return StartObjectProperty(*descriptor, owner);
    }
    if (descriptor->IsArray()) {
        return StartValueArray(*descriptor, owner);
    }
    m_skipNext = true;
    descriptor->FromString(owner, -1, WideValue());
    InternText(*descriptor, owner, -1);
    return true;
}

// With `v` (or for arrays) the kind reads the property's own element as "r"; an array, or a
// single object without `v`, then takes its child elements.
bool cObjectLoader::StartObjectProperty(const cProperty& descriptor, cObject* owner)
{
    const bool hasValue = m_value != nullptr && !m_value->IsEmpty();
    if (hasValue || descriptor.IsArray()) {
        cString reference;
        reference.SetLiteral("r");
        m_propertyElement = true;
        const bool read = descriptor.ReadElement(owner, *this, reference);
        m_propertyElement = false;
        if (!read || m_error) {
            return Fail();
        }
        if (!descriptor.IsArray()) {
            m_skipNext = true;
            return true;
        }
    }
    return m_items.PushBack(cXmlItem{cWPtr(owner), nullptr, &descriptor, 0}) || Fail();
}

bool cObjectLoader::StartValueArray(const cProperty& descriptor, cObject* owner)
{
    PrepareArray(descriptor, owner);
    m_collected.SetCount(0);
    return m_items.PushBack(cXmlItem{cWPtr(owner), nullptr, &descriptor, 0}) || Fail();
}

// An array about to take its child elements, unless they are parsed into place: emptied, and
// given room for the count `v` hints, as far as the bytes left can hold.
void cObjectLoader::PrepareArray(const cProperty& descriptor, cObject* owner)
{
    if (ReadsInPlace(descriptor)) {
        return;
    }
    descriptor.Clear(owner);
    uint32_t count = 0;
    if (m_value != nullptr && ParseDecimal(*m_value, count)) {
        descriptor.Reserve(owner, m_stream->ReservableCount(count, kElementTextBytes));
    }
}

// An "e" element of a value array: collected, parsed into place, or appended.
bool cObjectLoader::StartArrayElement(const cString& name)
{
    m_skipNext = true;
    if (!IsNamed(name, "e")) {
        return true;
    }
    cXmlItem& top = m_items.Back();
    const cProperty& descriptor = *top.property;
    cObject* owner = top.object.Get();
    const cStringW& value = WideValue();
    const bool inPlace = ReadsInPlace(descriptor);
    if (inPlace && top.index >= descriptor.GetCount(owner)) {
        top.index = -1;
        return true;
    }
    if ((descriptor.Flags() & kPropertyCollectTexts) != 0) {
        if (!m_collected.PushBack(value)) {
            return Fail();
        }
    } else if (inPlace) {
        descriptor.FromString(owner, top.index, value);
        InternText(descriptor, owner, top.index);
    } else {
        descriptor.InsertFromString(owner, -1, value);
        InternText(descriptor, owner, descriptor.GetCount(owner) - 1);
    }
    if (inPlace) {
        ++top.index;
        if (top.index >= descriptor.GetCount(owner)) {
            top.index = -1;
        }
    }
    return true;
}

// A child of an object-valued property: an object element or an "r" reference, read by the kind.
bool cObjectLoader::StartNestedObject(const cString& name)
{
    const cXmlItem top = m_items.Back();
    const int32_t open = m_items.Count();
    if (IsNamed(name, "r")) {
        if (!ParseNumber(m_value, m_headNumber)) {
            return Fail();
        }
    } else if (!ReadObjectHead(name)) {
        return false;
    }
    if (!top.property->ReadElement(top.object.Get(), *this, name) || m_error) {
        return Fail();
    }
    if (m_items.Count() == open) {
        m_skipNext = true;
    }
    return true;
}

// The current element's v as wide text (empty when absent), valid until the next call.
const cStringW& cObjectLoader::WideValue()
{
    if (m_value != nullptr) {
        m_value->UTF8ToWide(m_valueW);
    } else {
        m_valueW.Clear();
    }
    return m_valueW;
}

void cObjectLoader::InternText(const cProperty& descriptor, cObject* owner, int32_t index)
{
    if ((descriptor.Flags() & kPropertyInternText) != 0) {
        descriptor.InternText(*this, owner, index);
    }
}

// ---- element end ----

bool cObjectLoader::OnElementEnd(const cString&)
{
    --m_xmlDepth;
    if (m_skipDepth >= 0) {
        if (m_xmlDepth < m_skipDepth) {
            m_skipDepth = -1;
        }
        return true;
    }
    if (m_skipNext) {
        m_skipNext = false;
        return true;
    }
    if (m_section != eXmlSection::Objects) {
        if (m_xmlDepth <= 2) {
            m_section = eXmlSection::None;
        }
        return true;
    }
    EndItem();
    if (m_xmlDepth <= 1) {
        m_section = eXmlSection::None;
    }
    return true;
}

// Closes the top item: an object is marked read from a file and told its load ended; a
// property with kPropertyCollectTexts gets its texts.
void cObjectLoader::EndItem()
{
    if (m_items.IsEmpty()) {
        return;
    }
    const cXmlItem item = m_items.Back();
    m_items.PopBack();
    if (item.property == nullptr && !m_items.IsEmpty()) {
        --m_depth;
    }
    cObject* object = item.object.Get();
    if (object == nullptr) {
        return;
    }
    if (item.property == nullptr) {
        EndRecord(object);
    } else if ((item.property->Flags() & kPropertyCollectTexts) != 0) {
        item.property->FromElementTexts(object, m_collected);
        m_collected.SetCount(0);
    }
}

// ---- the object kinds' element readers ----

bool cObjectLoader::ReadOwnedElement(const cProperty& descriptor, cObject* owner, const cString& element)
{
    return ReadObjectElement(descriptor, owner, element, eObjectValue::Owned);
}

bool cObjectLoader::ReadSharedElement(const cProperty& descriptor, cObject* owner, const cString& element)
{
    return ReadObjectElement(descriptor, owner, element, eObjectValue::Shared);
}

bool cObjectLoader::ReadReferenceElement(const cProperty& descriptor, cObject* owner, const cString& element)
{
    return ReadObjectElement(descriptor, owner, element, eObjectValue::Reference);
}

bool cObjectLoader::ReadObjectElement(const cProperty& descriptor, cObject* owner, const cString& element,
                                      eObjectValue kind)
{
    if (owner == nullptr || m_items.IsEmpty()) {
        return Fail();
    }
    if (m_propertyElement) {
        return PrepareObjectProperty(descriptor, owner, kind);
    }
    if (IsNamed(element, "r")) {
        if (!SetReferenced(descriptor, owner, m_headNumber, kind)) {
            return false;
        }
    } else if (kind == eObjectValue::Reference || !ReadNestedObject(descriptor, owner, kind == eObjectValue::Owned)) {
        return Fail();
    }
    return true;
}

// The property's own element: an array is made ready for its children, a single value is set
// from the number `v`.
bool cObjectLoader::PrepareObjectProperty(const cProperty& descriptor, cObject* owner, eObjectValue kind)
{
    if (descriptor.IsArray()) {
        PrepareArray(descriptor, owner);
        return true;
    }
    uint32_t number = 0;
    if (!ParseNumber(m_value, number)) {
        return Fail();
    }
    return SetReferenced(descriptor, owner, number, kind);
}

// A single value set from a number takes no further child elements.
bool cObjectLoader::SetReferenced(const cProperty& descriptor, cObject* owner, uint32_t number, eObjectValue kind)
{
    bool complete = false;
    if (!SetByNumber(descriptor, owner, number, kind, complete)) {
        return false;
    }
    if (complete && !m_propertyElement) {
        m_items.Back().index = -1;
    }
    return true;
}

// An object element inside its property: the object is made (or, owned with attribute 20, the
// one held is read into), set on the owner, opened as the top item and registered.
bool cObjectLoader::ReadNestedObject(const cProperty& descriptor, cObject* owner, bool owned)
{
    const cLoaderClass* entry = m_headEntry;
    cObject* object = nullptr;
    bool complete = false;
    if (!PlaceNestedObject(descriptor, owner, entry, owned, object, complete)) {
        return false;
    }
    if (complete || !descriptor.IsArray()) {
        m_items.Back().index = -1;
    }
    if (object != nullptr) {
        if (!m_items.PushBack(cXmlItem{cWPtr(object), entry, nullptr, 0})) {
            return false;
        }
        ++m_depth;
    }
    if (!RegisterObject(m_headNumber, object, entry)) {
        return false;
    }
    if (object != nullptr) {
        ApplyXmlReadAhead(object, *entry);
    }
    return true;
}
