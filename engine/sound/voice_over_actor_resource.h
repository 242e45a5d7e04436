#pragma once
// cVoiceOverActorResource: the recorded lines of one speaker (".actordesc"), one bank file named
// "<name without extension>_<platform code>_<language code>" plus the bank extension (".fsb").
// Streamed actors open the bank of the running language and fall back to English when it does
// not load; others load the bank from the package entry's bytes. Category, ActorType, ActorName
// and Samples are stored with the descriptor only.

#include "engine/core/containers/array.h"
#include "engine/core/object/global_ref.h"
#include "engine/core/reflection/attribute_enum.h"
#include "engine/sound/sound_resource_core.h"

#include <cstdint>

// -1 "INVALID TYPE", 0 "Control Tower", 1 "Instructor", 2 "Level Specific".
class ecVOActorType : public cAttributeEnumItem {
    BRISOLT_CLASS(ecVOActorType, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

// -1 "INVALID TYPE", 0 "General", 1 "FreeFlight", 2 "Race", 3 "Challenge", 4 "Tutorial".
class ecVOCategory : public cAttributeEnumItem {
    BRISOLT_CLASS(ecVOCategory, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

class cVoiceOverActorResource : public cSoundResourceCore {
    BRISOLT_CLASS(cVoiceOverActorResource, cSoundResourceCore);

public:
    static void DeclareProperties(cClassRecord& record);

    cVoiceOverActorResource();

    // The bank from the entry's bytes; nothing without a SampleDefinition.
    bool Load(cStream& stream) override;
    // Opens the bank of the language, else the English one.
    void SetLanguage(int32_t platform, int32_t language) override;

    cSampleDefinition* GetSampleDefinition() override;
    cSampleVariationDefinition* GetSampleVariationDefinition() override;
    cCompressionQualityGroup* GetCompressionQualityGroup() override;

    // The bank file for a platform and a language index (a name without '.' stays whole).
    cString GetBankFileName(int32_t platform, int32_t language) const;
    // The path's first component, before its first '/', is the name up to its first '.'
    // (same bytes, same letter case).
    bool MatchesActorPath(const cString& path) const;

    static constexpr int32_t kInvalidType = -1;

    int32_t Category = kInvalidType;
    int32_t ActorType = kInvalidType;
    cString ActorName;
    cGlobalRef Compression;
    cGlobalRef SampleDefinition;
    cGlobalRef SampleVariationDefinition;
    cArray<cString> Samples;

private:
    // The bank name; `wholeWithoutDot` keeps a name without '.' whole instead of emptying it.
    cString BankFileName(int32_t platform, int32_t language, bool wholeWithoutDot) const;
};
