#pragma once
// cSoundSampleResource: one sample file (".wav"). Its folder's "smpdesc.smpdesc" descriptor gives
// its definitions and whether it streams. A name whose text between the last '_' and the last '.'
// is the first language's code ("line_en.wav") is localised: its file name carries the requested
// language's code instead. A streamed sample is opened by file name in SetLanguage; any other loads
// from its package payload.

#include "engine/core/object/global_ref.h"
#include "engine/sound/sound_resource_core.h"

class cSampleDescriptorResource;

class cSoundSampleResource : public cSoundResourceCore {
    BRISOLT_CLASS(cSoundSampleResource, cSoundResourceCore);

public:
    static void DeclareProperties(cClassRecord& record);

    cSoundSampleResource();

    // Lower-cases and stores the name, sets the localised mark and finds the folder descriptor.
    void SetName(const cString& name) override;
    bool Load(cStream& stream) override;
    void SetLanguage(int32_t platform, int32_t language) override;

    cSampleDefinition* GetSampleDefinition() override;
    cSampleVariationDefinition* GetSampleVariationDefinition() override;
    cCompressionQualityGroup* GetCompressionQualityGroup() override;

    // The file of the sample for a platform and language (indices of locale_codes.h).
    cString MakeFileName(int32_t platform, int32_t language) const;
    bool IsLocalized() const { return m_localized; }
    // The folder descriptor while it exists; null when none was found.
    cSampleDescriptorResource* GetDescriptor() const;

private:
    void FindDescriptor();

    cGlobalRef m_descriptor;
    bool m_localized = false;
};

// The sample resource of that name: ".wav" appended unless present, lower-cased, '\' as '/'.
cSoundSampleResource* FindSampleResource(const cString& name);
