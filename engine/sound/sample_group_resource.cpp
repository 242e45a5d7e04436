/*
 * Declares the ".grpdesc" group resource and its items, and keeps each item's sample reference in
 * step with the item's name. At Init an item looks its sample up by name only if none is live, and
 * it looks again on every rename. The group loads by reading itself from the stream.
 */
#include "engine/sound/sample_group_resource.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/sound/live_global_ref.h"
#include "engine/sound/sound_files.h"
#include "engine/sound/sound_sample_resource.h"

BRISOLT_REGISTER_CLASS(cSampleGroupItem);
BRISOLT_REGISTER_CLASS(cSampleGroupResource);

void cSampleGroupItem::DeclareProperties(cClassRecord& record)
{
    using C = cSampleGroupItem;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyGPtr>("SampleResource", &C::SampleResource)
        .Attribute<cAttributeClass>("cSoundSampleResource", kPropAttrReferencedClass);
    declare.Add<cPropertyFloat>("Weight", &C::Weight);
}

void cSampleGroupItem::Init()
{
    // The base Init runs first. A sample reference read from the file is then kept while it is
    // live, and only a missing or dead one is looked up by the item's name.
    cNamedObject::Init();
    if (GetSampleResource() == nullptr)
        SetGlobal(SampleResource, FindSampleResource(GetName()));
}

void cSampleGroupItem::SetName(const cString& name)
{
    cNamedObject::SetName(name);
    // The base SetName runs first, so the stored name changes whatever the lookup finds. An empty
    // name stores null without searching.
    SetGlobal(SampleResource, name.IsEmpty() ? nullptr : FindSampleResource(name));
}

cSoundSampleResource* cSampleGroupItem::GetSampleResource() const
{
    return LiveGlobal<cSoundSampleResource>(SampleResource);
}

void cSampleGroupResource::DeclareProperties(cClassRecord& record)
{
    static cAttributeString extensions("grpdesc", kClassAttrFileExtensions);
    record.Attributes().Insert(&extensions);
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtrArray>("Items", &cSampleGroupResource::Items)
        .Attribute<cAttributeClass>("cSampleGroupItem", kPropAttrReferencedClass);
}

bool cSampleGroupResource::Load(cStream& stream)
{
    // The group object is read straight into this resource, which fills Items. The result is
    // whatever the reader returns.
    return LoadSoundObject(stream, this);
}
