#include "engine/sound/sound_resource_core.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/sound/sound_objects.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cSoundResourceCore);

void cSoundResourceCore::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyBool>("Streaming", &cSoundResourceCore::m_streaming, &cSoundResourceCore::SetStreaming);
}

cSoundResourceCore::~cSoundResourceCore()
{
    SetSample(nullptr);
}

cObject* cSoundResourceCore::GetContent()
{
    return m_sample;
}

void cSoundResourceCore::Unload()
{
    SetSample(nullptr);
}

void cSoundResourceCore::SetStreaming(bool streaming)
{
    m_streaming = streaming;
    if (streaming)
        SetFlags(kResourceFilledByLanguage);
    else
        ClearFlags(kResourceFilledByLanguage);
}

cSampleDefinition* cSoundResourceCore::GetSampleDefinition()
{
    return nullptr;
}

cSampleVariationDefinition* cSoundResourceCore::GetSampleVariationDefinition()
{
    return nullptr;
}

cCompressionQualityGroup* cSoundResourceCore::GetCompressionQualityGroup()
{
    return nullptr;
}

void cSoundResourceCore::SetSample(cSoundSystemSample* sample)
{
    if (sample == m_sample)
        return;
    cSoundSystemSample* previous = m_sample;
    m_sample = sample;
    if (sample != nullptr)
        sample->MarkMemberOwned();
    if (previous != nullptr)
        previous->Destroy();
}
