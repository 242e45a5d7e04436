/*
 * Gives sound resources their sample and three ways to load it: from the rest of a stream, from a
 * whole file, or by having the server open a file by name. Each path ends in LoadThroughServer,
 * which adds the resource's definitions and current sample to a cSampleLoadRequest and passes it
 * to cSoundSystem::Instance. The answer, null included, goes to SetSample, which owns the new
 * sample and destroys the one it replaces; the destructor and Unload release the sample through
 * SetSample(nullptr).
 */
#include "engine/sound/sound_resource_core.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/sound/sound_files.h"
#include "engine/sound/sound_objects.h"
#include "engine/sound/sound_system.h"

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

// kResourceFilledByLanguage is set or cleared together with the field on each call, so the flag
// follows IsStreaming.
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

// Returning early on the same pointer keeps the current sample from being destroyed. The new
// sample is stored and marked member-owned before the previous one is destroyed, so m_sample does
// not refer to the destroyed object.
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

void cSoundResourceCore::LoadSampleFrom(cStream& stream, const cString& name)
{
    std::vector<uint8_t> bytes;
    if (ReadSampleStream(stream, bytes))
        LoadSampleBytes(bytes, name);
}

void cSoundResourceCore::LoadSampleFromFile(const cString& fileName)
{
    std::vector<uint8_t> bytes;
    if (ReadSampleFile(fileName, bytes))
        LoadSampleBytes(bytes, fileName);
    else
        ReportSampleNotLoaded(fileName, false);
}

void cSoundResourceCore::OpenSampleByName(const cString& fileName)
{
    cSampleLoadRequest request;
    request.FileName = fileName;
    request.Name = fileName;
    request.Streaming = m_streaming;
    LoadThroughServer(request);
}

void cSoundResourceCore::LoadSampleBytes(const std::vector<uint8_t>& bytes, const cString& name)
{
    cSampleLoadRequest request;
    // Data points into the caller's vector, which stays alive for the whole synchronous load.
    request.Data = bytes.data();
    request.Size = static_cast<uint32_t>(bytes.size());
    request.Name = name;
    LoadThroughServer(request);
}

void cSoundResourceCore::LoadThroughServer(cSampleLoadRequest& request)
{
    request.SampleDefinition = GetSampleDefinition();
    request.SampleVariationDefinition = GetSampleVariationDefinition();
    // Without a server instance the answer is null, so the current sample is destroyed.
    request.CurrentSample = m_sample;
    cSoundSystem* server = cSoundSystem::Instance();
    SetSample(server != nullptr ? server->LoadSample(request) : nullptr);
}
