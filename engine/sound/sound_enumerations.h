#pragma once
// The editor's choice lists for a reference to an element of one of the sound system's
// collections. Fill builds the list from the collection's present contents: first a null entry
// with a fixed text, then one entry per element in array order, with the element's name.

#include "engine/core/reflection/attribute_enum.h"

class ecSoundSystemChannelGroup : public cAttributeEnumObject {
    BRISOLT_CLASS(ecSoundSystemChannelGroup, cAttributeEnumObject);

public:
    void Fill(cObject* owner) override;
};

class ecSoundSystemSoundGroup : public cAttributeEnumObject {
    BRISOLT_CLASS(ecSoundSystemSoundGroup, cAttributeEnumObject);

public:
    void Fill(cObject* owner) override;
};

class ecReverbPreset : public cAttributeEnumObject {
    BRISOLT_CLASS(ecReverbPreset, cAttributeEnumObject);

public:
    void Fill(cObject* owner) override;
};

class ecCompressionQualityGroup : public cAttributeEnumObject {
    BRISOLT_CLASS(ecCompressionQualityGroup, cAttributeEnumObject);

public:
    void Fill(cObject* owner) override;
};

class ecSampleDefinition : public cAttributeEnumObject {
    BRISOLT_CLASS(ecSampleDefinition, cAttributeEnumObject);

public:
    void Fill(cObject* owner) override;
};

class ecSampleVariationDefinition : public cAttributeEnumObject {
    BRISOLT_CLASS(ecSampleVariationDefinition, cAttributeEnumObject);

public:
    void Fill(cObject* owner) override;
};
