#pragma once
// cPropertyClassArray: an array (property_array.h) of class-record pointers. Texts, numbers and
// the class table are those of the class kinds (property_class.h).
//
// Without an accessor a full array grows by 4 elements before an insert. In the binary form each
// element is its class number as a big-endian 16-bit word (0 for null), translated through the
// loader's class table when read: an id it cannot translate stops the read like a short one.
//
// Declared one line each: declare.Add<cPropertyClassArray>("Classes", &cFoo::m_classes).

#include "engine/core/reflection/property_array.h"
#include "engine/core/reflection/property_class.h"

struct cClassForm {
    using Array = cArray<const cClassRecord*>;
    static constexpr int32_t kBinarySize = 2;
    static constexpr int32_t kGrowth = 4;

    static const cClassRecord* Parse(const cProperty& property, const cStringW& text);
    static cStringW Text(const cProperty& property, const cClassRecord* cls);
    static bool Write(cStream& stream, const cClassRecord* cls);
    static bool Read(cStream& stream, const cClassRecord*& cls, cClassIdTranslator& classes);
};

extern template class cPropertyArray<cClassForm>;

class cPropertyClassArray : public cPropertyArray<cClassForm> {
    BRISOLT_CLASS(cPropertyClassArray, cProperty);

public:
    template <typename Location>
    explicit cPropertyClassArray(const char* name, Location location) : cPropertyArray(name, location)
    {
        SetFlags(kPropertyClasses | kPropertyElements);
    }

    using cProperty::GetMemoryUsage;

    // Counts nothing (0): the class records belong to the class registry.
    uint32_t GetMemoryUsage(const cObject* owner, cObjectSet* visited, uint32_t mode) const override;
    // The saver's table gets the classes named.
    void CollectClasses(const cObject* owner, cObjectSaver& saver) const override;
    // Enters every non-null element's class.
    void EnterClasses(const cObject* owner, cClassCollector& collector) const;
};
