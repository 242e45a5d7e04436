#pragma once
// cEffectResource: the resource kind "fxb", an object file whose root is an effect template
// (cEffectBase). The effect server finds templates through it by resource name.
//
// The template is named after the resource (at Load and at every GetContent) and initialised at
// Load; emitters whose sub-effects lead back to themselves are told so then, and start none. A
// file whose root is not an effect template leaves the resource as it was. Replacing or dropping
// the template first destroys the effects that run from it.

#include "engine/core/resources/resource.h"

class cEffectBase;

class cEffectResource : public cFileResource {
    BRISOLT_CLASS(cEffectResource, cFileResource);

public:
    static void DeclareProperties(cClassRecord& record);

    cEffectResource();
    ~cEffectResource() override;

    // The template, named again after the resource; null when none is loaded.
    cObject* GetContent() override;
    // Destroys the template.
    void Unload() override;
    // Reads one object in the form the stream's flags select (binary with or without a class
    // table, or text). An effect template replaces the held one; anything else is destroyed.
    // False when no effect template was read.
    bool Load(cStream& stream) override;

    cEffectBase* Template() const { return m_template; }

private:
    cEffectBase* m_template = nullptr;  // owned
};
