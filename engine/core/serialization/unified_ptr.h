#pragma once
// cUnifiedPtr: a weak link to any engine object, as an object of its own, so that data files
// can hold one wherever they want to name an object without owning it. Its one property,
// `Object`, is a weak reference (cPropertyWPtr): loads resolve it by object number, and it
// reads null once the object is gone.

#include "engine/core/object/object.h"
#include "engine/core/object/weak_ptr.h"

class cUnifiedPtr : public cObject {
    BRISOLT_CLASS(cUnifiedPtr, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cObject* Get() const { return m_object.Get(); }
    void Set(cObject* object) { m_object = object; }

private:
    cWPtr m_object;
};
