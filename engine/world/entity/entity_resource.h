#pragma once
// cEntityResource: the resource kind "base", which loads one entity template. Its content is
// the template, owned, named after the resource; a second load replaces (destroys) the first.

#include "engine/core/resources/resource.h"

class cEntityBase;

class cEntityResource : public cFileResource {
    BRISOLT_CLASS(cEntityResource, cFileResource);

public:
    static void DeclareProperties(cClassRecord& record);

    cEntityResource();
    ~cEntityResource() override;

    // The template, named again after the resource; null when none is loaded.
    cObject* GetContent() override;
    // Destroys the template.
    void Unload() override;
    // Reads one object (pool 8) in the form the stream's flags select. An entity template
    // replaces the content, is named after the resource and initialised; any other object is
    // destroyed and the content kept. False when no entity template was read.
    bool Load(cStream& stream) override;

private:
    cEntityBase* m_content = nullptr;
};
