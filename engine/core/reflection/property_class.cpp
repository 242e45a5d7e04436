/*
 * Implements the single class-pointer property and the helpers that the class-reference kinds
 * share for naming, numbering and finding class records. Text goes through the class name and the
 * binary form through a 16-bit class number. Reading translates that number through the caller's
 * class table, and saving enters the referenced class in the saver's table through EnterClasses.
 */
#include "engine/core/reflection/property_class.h"

#include "engine/core/io/stream.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/core/serialization/object_saver.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyClass);

const cClassRecord* FindClassByText(const cStringW& text)
{
    cString name;
    // Narrows the wide text before the lookup. The name must match exactly, so trailing spaces or
    // empty text find nothing and give null.
    name.AssignWide(text.Text(), text.Length());
    return cClassRegistry::Global().FindClass(name.CStr());
}

cStringW ClassNameText(const cClassRecord* cls)
{
    cString name;
    // Null gives "cUnknown"; the tests read that text back as null.
    name.SetLiteral(cls != nullptr ? cls->Name() : "cUnknown");
    cStringW text;
    name.ToWide(text);
    return text;
}

uint16_t StoredClassNumber(const cClassRecord* cls)
{
    // The index is cast to 16 bits to fit the stored word. Null becomes 0, which translators take
    // as no class.
    return cls != nullptr ? static_cast<uint16_t>(cls->Index()) : 0;
}

void cPropertyClass::FromString(cObject* owner, int32_t, const cStringW& text) const
{
    m_location.Set(owner, FindClassByText(text));
}

cStringW cPropertyClass::ToString(const cObject* owner, int32_t) const
{
    return ClassNameText(m_location.Get(owner));
}

bool cPropertyClass::Write(const cObject* owner, cObjectSaver& saver) const
{
    return WriteBinary(owner, saver.Stream());
}

bool cPropertyClass::Read(cObject* owner, cObjectLoader& loader) const
{
    // The loader is passed as the class-id translator.
    return ReadBinary(owner, loader.Stream(), loader);
}

void cPropertyClass::CollectClasses(const cObject* owner, cObjectSaver& saver) const
{
    EnterClasses(owner, saver);
}

void cPropertyClass::Copy(const cObject* source, cObject* destination, cObjectCopy&, int) const
{
    m_location.Set(destination, m_location.Get(source));
}

bool cPropertyClass::WriteBinary(const cObject* owner, cStream& stream) const
{
    return stream.WriteU16(StoredClassNumber(m_location.Get(owner)));
}

bool cPropertyClass::ReadBinary(cObject* owner, cStream& stream, cClassIdTranslator& classes) const
{
    uint16_t id = 0;
    const cClassRecord* cls = nullptr;
    // Id and class are both locals, and the owner is written only after both steps succeed, so a
    // failure leaves the value as it was.
    if (!stream.ReadU16(id) || !classes.TranslateClassId(id, cls)) {
        return false;
    }
    m_location.Set(owner, cls);
    return true;
}

void cPropertyClass::EnterClasses(const cObject* owner, cClassCollector& collector) const
{
    if (const cClassRecord* cls = m_location.Get(owner)) {
        collector.CollectClass(cls);
    }
}
