/*
 * Registers cTestProject as a transient class and keeps its static pointer on the latest
 * constructed instance.
 */
#include "engine/core/app/test_project.h"

#include "engine/core/reflection/attribute.h"

BRISOLT_REGISTER_CLASS(cTestProject);

void cTestProject::DeclareProperties(cClassRecord& record)
{
    record.Attributes().Set(kClassAttrTransient);
}

cTestProject::cTestProject()
{
    s_instance = this;
}

cTestProject::~cTestProject()
{
    // Only the object the pointer names clears it, so destroying an older instance leaves a newer
    // one reachable.
    if (s_instance == this) {
        s_instance = nullptr;
    }
}
