#include "engine/physics/ph_resource.h"

#include "engine/core/reflection/attribute.h"

BRISOLT_REGISTER_CLASS(cPHResource);

void cPHResource::DeclareProperties(cClassRecord& record)
{
    static cAttributeString extensions("nxb", kClassAttrFileExtensions);
    record.Attributes().Insert(&extensions);
}
