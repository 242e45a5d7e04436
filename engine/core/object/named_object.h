#pragma once
// An engine object with a name: the base of most named engine objects, and the objects that
// paths find.

#include "engine/core/object/object.h"
#include "engine/core/text/string.h"

#include <span>

class cNamedObject : public cObject {
    BRISOLT_CLASS(cNamedObject, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    const cString& GetName() const { return m_name; }

    virtual void SetName(const cString& name);
    // The object's child objects; empty for the base.
    virtual std::span<cObject* const> GetChildren();

    // `path` starts with the root's name; each further '/'-separated segment names a child of
    // the object reached so far (the first child of that name). Null at the first miss, and for
    // a null path or root.
    static cNamedObject* FindByPath(const char* path, cNamedObject* root);

private:
    cString m_name;
};

// The first named object of `objects` with this name whose kObjectMarked flag is clear; marks
// it. Together with ClearMarks it pairs objects by name, each at most once.
cNamedObject* ClaimByName(std::span<cObject* const> objects, const cString& name);
void ClearMarks(std::span<cObject* const> objects);
