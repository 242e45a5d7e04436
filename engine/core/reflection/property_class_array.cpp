/*
 * Supplies the class-pointer element form for the generic array property, plus the array's class
 * collection. Each element's text and 16-bit number reuse the single-class helpers, and reading
 * translates ids through the loader's table.
 */
#include "engine/core/reflection/property_class_array.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyClassArray);

const cClassRecord* cClassForm::Parse(const cProperty&, const cStringW& text)
{
    return FindClassByText(text);
}

cStringW cClassForm::Text(const cProperty&, const cClassRecord* cls)
{
    return ClassNameText(cls);
}

bool cClassForm::Write(cStream& stream, const cClassRecord* cls)
{
    return stream.WriteU16(StoredClassNumber(cls));
}

bool cClassForm::Read(cStream& stream, const cClassRecord*& cls, cClassIdTranslator& classes)
{
    uint16_t id = 0;
    // If ReadU16 fails, translation is skipped. Either failure gives false, which stops the array
    // read.
    return stream.ReadU16(id) && classes.TranslateClassId(id, cls);
}

uint32_t cPropertyClassArray::GetMemoryUsage(const cObject* owner, cObjectSet* visited, uint32_t mode) const
{
    // Calls cProperty's version directly rather than the array base's.
    return cProperty::GetMemoryUsage(owner, visited, mode);
}

void cPropertyClassArray::CollectClasses(const cObject* owner, cObjectSaver& saver) const
{
    EnterClasses(owner, saver);
}

void cPropertyClassArray::EnterClasses(const cObject* owner, cClassCollector& collector) const
{
    // The count is taken once; null elements are skipped because collectors take only non-null
    // classes.
    for (int32_t i = 0, count = Location().Count(owner); i < count; ++i) {
        if (const cClassRecord* cls = Location().Read(owner, i)) {
            collector.CollectClass(cls);
        }
    }
}

template class cPropertyArray<cClassForm>;
