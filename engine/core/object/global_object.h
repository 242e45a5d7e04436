#pragma once
// Objects that files and other objects refer to across loads by a 32-bit global id (0 = none).
//
// A cGlobalObject with a non-zero id is entered in the global object manager's object table,
// unless another object holds that id already: then it keeps the id unregistered and lookups
// find the first holder. Init gives an object without id a new one; changing the id or
// destroying the object takes its own entry out of the table.

#include "engine/core/object/named_object.h"

#include <cstdint>

class cGlobalObject : public cNamedObject {
    BRISOLT_CLASS(cGlobalObject, cNamedObject);

public:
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
    ~cGlobalObjectID() override;

    // The plain object Init: no id is generated.
    void Init() override;
    void SetGlobalID(uint32_t id) override;
};
