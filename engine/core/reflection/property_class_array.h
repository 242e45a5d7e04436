#pragma once
// cPropertyClassArray: an engine array of class-record pointers in the owner, or an accessor
// of the owner's class that every element operation goes through (property.h). Texts, numbers
// and the class table are those of the class kinds (property_class.h).
//
// Without an accessor a full array grows by 4 elements before an insert. The binary form is
// the element count as a big-endian 32-bit word, then each element's class number as a
// 16-bit word (0 for null).
//
// Reading: with flag attribute 20 the stored elements are assigned by index while below the
// current count and the rest are read and dropped; otherwise the array is cleared, reserved
// and appended to. The stored count is not trusted: storage is reserved only for the ids the
// stream still holds (none when it cannot tell). A short read or an untranslatable id stops
// the read, keeps the elements read so far and gives false. Copying: with flag attribute 29
// source elements are assigned by index while below the destination's count; otherwise the
// destination is cleared, reserved and appended to.
//
// Declared one line each: declare.Add<cPropertyClassArray>("Classes", &cFoo::m_classes).

#include "engine/core/reflection/property_class.h"

class cPropertyClassArray : public cProperty {
    BRISOLT_CLASS(cPropertyClassArray, cProperty);

public:
    template <typename Location>
    explicit cPropertyClassArray(const char* name, Location location) : cProperty(name), m_location(location)
    {
        SetFlags(kPropertyClasses | kPropertyElements);
    }

    int32_t GetCount(const cObject* owner) const override;
    int32_t GetCapacity(const cObject* owner) const override;
    void Reserve(cObject* owner, int32_t count) const override;
    void Clear(cObject* owner) const override;
    // Replaces element `index` (nothing outside 0 .. count-1).
    void FromString(cObject* owner, int32_t index, const cStringW& text) const override;
    // Inserts before `index`; -1 or any index outside 0 .. count-1 appends.
    void InsertFromString(cObject* owner, int32_t index, const cStringW& text) const override;
    cStringW ToString(const cObject* owner, int32_t index) const override;
    void RemoveAt(cObject* owner, int32_t index) const override;
    // The binary form through the saver's and loader's streams; class ids are translated
    // through the loader's class table, and the saver's table gets the classes named.
    bool Write(const cObject* owner, cObjectSaver& saver) const override;
    bool Read(cObject* owner, cObjectLoader& loader) const override;
    void CollectClasses(const cObject* owner, cObjectSaver& saver) const override;
    void Copy(const cObject* source, cObject* destination, cObjectCopy& context, int pool) const override;

    bool WriteBinary(const cObject* owner, cStream& stream) const;
    bool ReadBinary(cObject* owner, cStream& stream, cClassIdTranslator& classes) const;
    // Enters every non-null element's class.
    void EnterClasses(const cObject* owner, cClassCollector& collector) const;

private:
    // Inserts before `index` (outside 0 .. count-1 appends), growing a full array by 4.
    void Insert(cObject* owner, int32_t index, const cClassRecord* cls) const;

    cArrayLocation<const cClassRecord*> m_location;
};
