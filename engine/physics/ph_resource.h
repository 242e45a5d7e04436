#pragma once
// cPHResource: the resource of kind "nxb", a physics collection that entity templates name
// through their Physics property. So far the kind is only declared: it loads nothing and has
// no content.

#include "engine/core/resources/resource.h"

class cPHResource : public cFileResource {
    BRISOLT_CLASS(cPHResource, cFileResource);

public:
    static void DeclareProperties(cClassRecord& record);
};
