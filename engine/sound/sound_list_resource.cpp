/*
 * Registers the sound list resource with its file extension and its Sounds name array. It loads by
 * reading the list object straight into itself.
 */
#include "engine/sound/sound_list_resource.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_string.h"
#include "engine/sound/sound_files.h"

BRISOLT_REGISTER_CLASS(cSoundListResource);

void cSoundListResource::DeclareProperties(cClassRecord& record)
{
    // Static so the attribute outlives this call, since it is inserted by address.
    static cAttributeString extensions("sndlistdesc", kClassAttrFileExtensions);
    record.Attributes().Insert(&extensions);
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyStringArray>("Sounds", &cSoundListResource::Sounds);
}

bool cSoundListResource::Load(cStream& stream)
{
    return LoadSoundObject(stream, this);
}
