#pragma once
// Design-time templates and the run-time objects made from them.
//
// A template (cBase or a subclass, named ...Base) names its companion run-time class, a cDeed
// subclass: the class given by the template class's own class attribute 85, else the class
// named like the template class without "Base" (cEntityBase -> cEntity). Instantiate makes a
// companion object and initialises it from the template.

#include "engine/core/object/global_object.h"
#include "engine/core/object/weak_ptr.h"

class cBase;
class cProperty;

// A run-time object made from a template.
class cDeed : public cObject {
    BRISOLT_CLASS(cDeed, cObject);

public:
    // Base: a global reference read through Base and written through InitFromBase, read ahead
    // of the object (the loader makes the object from the template it names).
    static void DeclareProperties(cClassRecord& record);

    // The template the object was made from; null before InitFromBase or once it is destroyed.
    cBase* Base() const;

    // Remembers the template and marks the object (kObjectMarked) as made from one; then makes
    // the members that carry a template link (property attribute 97) from the template's
    // property of the linked name: templates in an array are instantiated and appended, a single
    // template initialises the existing member or is instantiated into an empty one. A link to
    // a property the template's class lacks, and a template member that is no cBase, are skipped;
    // an instance that the member cannot hold (cObjectTargetClass) is destroyed.
    virtual void InitFromBase(cBase* base);

private:
    void AppendInstances(const cProperty& member, const cBase& base, const cProperty& source);
    void InitMemberFromBase(const cProperty& member, cObject* templateMember);

    cWPtr m_base;
};

class cBase : public cGlobalObject {
    BRISOLT_CLASS(cBase, cGlobalObject);

public:
    // Name and GlobalID re-declared as inherited records, hidden from the tools (attribute 6).
    static void DeclareProperties(cClassRecord& record);

    // Sets up the members, then finds the companion class.
    void SetupProperties(int flag) override;

    // The run-time class this template makes; null when there is none.
    const cClassRecord* Companion() const { return m_companion; }

    // A new companion object in `pool` (-1: the template's own pool), set up and initialised
    // from this template. Null without a companion, when the companion is not a cDeed or has no
    // factory, or when the pool is exhausted.
    cDeed* Instantiate(int pool);

private:
    static const cClassRecord* FindCompanion(const cClassRecord* record);

    const cClassRecord* m_companion = nullptr;
};
