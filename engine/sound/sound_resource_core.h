#pragma once
// cSoundResourceCore: the base of every resource that owns a sample. The sample is the
// resource's content (null until loaded, destroyed by Unload); Streaming marks the resource as
// filled by name, so the package reader opens its file through SetLanguage instead of handing
// it the stored bytes. The kinds say which definitions apply to their sample (none here).

#include "engine/core/resources/resource.h"

class cCompressionQualityGroup;
class cSampleDefinition;
class cSampleVariationDefinition;
class cSoundSystemSample;

class cSoundResourceCore : public cFileResource {
    BRISOLT_CLASS(cSoundResourceCore, cFileResource);

public:
    static void DeclareProperties(cClassRecord& record);

    ~cSoundResourceCore() override;

    cObject* GetContent() override;
    void Unload() override;

    virtual void SetStreaming(bool streaming);
    virtual cSampleDefinition* GetSampleDefinition();
    virtual cSampleVariationDefinition* GetSampleVariationDefinition();
    virtual cCompressionQualityGroup* GetCompressionQualityGroup();

    bool IsStreaming() const { return m_streaming; }
    cSoundSystemSample* GetSample() const { return m_sample; }
    // Takes the sample over; a different previous one is destroyed.
    void SetSample(cSoundSystemSample* sample);

private:
    cSoundSystemSample* m_sample = nullptr;
    bool m_streaming = false;
};
