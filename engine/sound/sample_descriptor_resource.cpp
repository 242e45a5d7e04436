/*
 * Declares the ".smpdesc" resource class: three references to shared sample settings and a
 * streaming switch, all read from the resource's stored object. Each getter resolves one reference
 * as its settings class.
 */
#include "engine/sound/sample_descriptor_resource.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/sound/live_global_ref.h"
#include "engine/sound/sample_definitions.h"
#include "engine/sound/sound_enumerations.h"

BRISOLT_REGISTER_CLASS(cSampleDescriptorResource);

void cSampleDescriptorResource::DeclareProperties(cClassRecord& record)
{
    using C = cSampleDescriptorResource;
    // Static so the address passed to Insert stays valid for the rest of the run.
    static cAttributeString extensions("smpdesc", kClassAttrFileExtensions);
    record.Attributes().Insert(&extensions);
    cPropertyDeclaration declare(record.Properties());
    // The attribute class given to each reference corresponds to the class its getter resolves it
    // as: Compression to cCompressionQualityGroup, and likewise for the two definitions.
    declare.Add<cPropertyGPtr>("Compression", &C::Compression).Attribute<ecCompressionQualityGroup>();
    declare.Add<cPropertyGPtr>("SampleDefinition", &C::SampleDefinition).Attribute<ecSampleDefinition>();
    declare.Add<cPropertyGPtr>("SampleVariationDefinition", &C::SampleVariationDefinition)
        .Attribute<ecSampleVariationDefinition>();
    // Streaming is a plain flag stored with the descriptor. Nothing in this class reads it.
    declare.Add<cPropertyBool>("Streaming", &C::Streaming);
}

cCompressionQualityGroup* cSampleDescriptorResource::GetCompression() const
{
    return ReferencedGlobal<cCompressionQualityGroup>(Compression);
}

cSampleDefinition* cSampleDescriptorResource::GetSampleDefinition() const
{
    return ReferencedGlobal<cSampleDefinition>(SampleDefinition);
}

cSampleVariationDefinition* cSampleDescriptorResource::GetSampleVariationDefinition() const
{
    return ReferencedGlobal<cSampleVariationDefinition>(SampleVariationDefinition);
}
