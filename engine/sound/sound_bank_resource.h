#pragma once
// cSoundBankResource: a bank descriptor (".bankdesc"). Its payload is the descriptor object itself;
// the samples are in the bank file beside it, "<stem>_<platform code>" plus the sound server's bank
// extension (".fsb"), loaded whole when SampleDefinition is set. A bank is never opened by name, so
// one marked Streaming gets no sample.

#include "engine/core/object/global_ref.h"
#include "engine/sound/sound_resource_core.h"

class cSoundBankResource : public cSoundResourceCore {
    BRISOLT_CLASS(cSoundBankResource, cSoundResourceCore);

public:
    static void DeclareProperties(cClassRecord& record);

    cSoundBankResource();

    // False when the descriptor object does not read.
    bool Load(cStream& stream) override;

    cSampleDefinition* GetSampleDefinition() override;
    cSampleVariationDefinition* GetSampleVariationDefinition() override;
    cCompressionQualityGroup* GetCompressionQualityGroup() override;

    // The bank file of the resource's name on the running platform.
    cString MakeBankFileName() const;

    cGlobalRef Compression;
    cGlobalRef SampleDefinition;
    cGlobalRef SampleVariationDefinition;
    bool InterLeaved = true;    // kept for the tools
};
