#pragma once
// cSoundResourceCore: the base of every resource that owns a sample. The sample is the
// resource's content (null until loaded, destroyed by Unload); Streaming marks the resource as
// filled by name, so the package reader opens its file through SetLanguage instead of handing
// it the stored bytes. The kinds say which definitions apply to their sample (none here).

#include "engine/core/resources/resource.h"

#include <cstdint>
#include <vector>

class cCompressionQualityGroup;
class cSampleDefinition;
class cSampleVariationDefinition;
class cSoundSystemSample;
class cStream;
struct cSampleLoadRequest;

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

protected:
    // Hands the rest of the stream to the sound server with this resource's definitions; its
    // answer (null when refused) becomes the sample. Nothing for an empty, unsized or cut stream.
    void LoadSampleFrom(cStream& stream, const cString& name);
    // The same with the whole content of a file; a file that cannot be read (missing, empty, a
    // directory, cut short) is named, and the sample stays as it was.
    void LoadSampleFromFile(const cString& fileName);
    // Has the sound server open the file by name (streamed when Streaming is set); its answer
    // becomes the sample.
    void OpenSampleByName(const cString& fileName);

private:
    void LoadSampleBytes(const std::vector<uint8_t>& bytes, const cString& name);
    // Completes the request with the definitions and the current sample, then loads it.
    void LoadThroughServer(cSampleLoadRequest& request);

    cSoundSystemSample* m_sample = nullptr;
    bool m_streaming = false;
};
