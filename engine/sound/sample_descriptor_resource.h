#pragma once
// cSampleDescriptorResource: the sample settings of one folder (".smpdesc", always named
// "smpdesc.smpdesc"). The settings arrive with the resource's stored object; it has no payload.

#include "engine/core/object/global_ref.h"
#include "engine/core/resources/resource.h"

class cCompressionQualityGroup;
class cSampleDefinition;
class cSampleVariationDefinition;

class cSampleDescriptorResource : public cFileResource {
    BRISOLT_CLASS(cSampleDescriptorResource, cFileResource);

public:
    static void DeclareProperties(cClassRecord& record);

    cCompressionQualityGroup* GetCompression() const;
    cSampleDefinition* GetSampleDefinition() const;
    cSampleVariationDefinition* GetSampleVariationDefinition() const;

    cGlobalRef Compression;
    cGlobalRef SampleDefinition;
    cGlobalRef SampleVariationDefinition;
    bool Streaming = false;
};
