#pragma once
// The shared settings of samples, owned by the sound system's configuration and named by the
// sample resources' descriptors: cSampleDefinition (how a sample loads and plays),
// cSampleVariationDefinition (random variation at each start) and cCompressionQualityGroup
// (per-platform compression quality, for the tools that build the sound files).

#include "engine/core/containers/array.h"
#include "engine/core/math/vector.h"
#include "engine/core/object/global_object.h"
#include "engine/core/object/weak_ptr.h"

#include <cstdint>

class cSoundSystemChannelGroup;
class cSoundSystemSoundGroup;

class cSampleDefinition : public cGlobalObject {
    BRISOLT_CLASS(cSampleDefinition, cGlobalObject);

public:
    static void DeclareProperties(cClassRecord& record);

    // Named "music" until a file renames it.
    cSampleDefinition();

    cSoundSystemChannelGroup* GetChannelGroup() const;
    cSoundSystemSoundGroup* GetSoundGroup() const;
    void SetChannelGroup(cSoundSystemChannelGroup* group);
    void SetSoundGroup(cSoundSystemSoundGroup* group);

    bool Is3D = false;
    bool UnCompress = false;
    float Volume = 1.0f;
    float2 DistanceMinMax{1.0f, 100.0f};
    bool LinearVolumeModel = true;    // kept for the tools
    int32_t Priority = 100;
    int32_t LoopCount = 0;            // 0 no loop, -1 for ever, n times
    cWPtr ChannelGroup;               // a cSoundSystemChannelGroup
    cWPtr SoundGroup;                 // a cSoundSystemSoundGroup
    bool UseSPKRMIXParameters = false;
    float SpeakerFrontLeft = 1.0f;
    float SpeakerFrontRight = 1.0f;
    float SpeakerCenter = 0.7f;
    float SpeakerLFE = 0.2f;
    float SpeakerBackLeft = 0.5f;
    float SpeakerBackRight = 0.5f;
    float SpeakerSideLeft = 0.5f;
    float SpeakerSideRight = 0.5f;
    float DopplerLevel = 1.0f;
};

class cSampleVariationDefinition : public cGlobalObject {
    BRISOLT_CLASS(cSampleVariationDefinition, cGlobalObject);

public:
    static void DeclareProperties(cClassRecord& record);

    float VariationFrequency = 0.0f;
    float VariationVolume = 0.0f;
    float VariationPan = 0.0f;
};

class cCompressionQualityGroup : public cGlobalObject {
    BRISOLT_CLASS(cCompressionQualityGroup, cGlobalObject);

public:
    static void DeclareProperties(cClassRecord& record);

    static constexpr int32_t kPlatformCount = 4;
    static constexpr uint32_t kDefaultQuality = 60;

    cCompressionQualityGroup();

    // One entry per platform number (undefined, pc, x360, ps3), 1 to 100.
    cArray<uint32_t> CompressionQuality;
};
