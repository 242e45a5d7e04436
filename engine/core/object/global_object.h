#pragma once
// Objects that files and other objects refer to across loads by a 32-bit global id (0 = none).
//
// A cGlobalObject with a non-zero id is entered in the global object manager's object table,
// unless another object holds that id already: then it keeps the id unregistered and lookups
// find the first holder. Init gives an object without id a new one; changing the id or
// destroying the object takes its own entry out of the table.
//
// Property GlobalID (cPropertyU32): through GetGlobalID and SetGlobalID, so that a loaded id is
// registered; read ahead of the object (attribute 23) and skipped by deep copies unless asked
// for (28). cGlobalObjectID re-declares it on the member in its place.

#include "engine/core/object/named_object.h"

#include <cstdint>

class cGlobalObject : public cNamedObject {
    BRISOLT_CLASS(cGlobalObject, cNamedObject);

public:
    static void DeclareProperties(cClassRecord& record);

    ~cGlobalObject() override;

    // Generates an id when the object has none, then the common Init.
    void Init() override;

    virtual uint32_t GetGlobalID() const;
    virtual void SetGlobalID(uint32_t id);

protected:
    uint32_t m_globalId = 0;
};

// A global object that keeps the id it is given without entering it in the manager's table.
class cGlobalObjectID : public cGlobalObject {
    BRISOLT_CLASS(cGlobalObjectID, cGlobalObject);

public:
    static void DeclareProperties(cClassRecord& record);

    ~cGlobalObjectID() override;

    // The plain object Init: no id is generated.
    void Init() override;
    void SetGlobalID(uint32_t id) override;
};
