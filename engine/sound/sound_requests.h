#pragma once
// The records a caller fills and keeps for the duration of one sound-system call.

#include "engine/core/math/vector.h"
#include "engine/core/text/string.h"
#include "engine/sound/sound_objects.h"

#include <cstdint>

class cSampleDefinition;
class cSampleVariationDefinition;

struct cSoundBaseRequest {
    cString Name;
    bool Unique = false;
};

struct cSoundRequest {
    cString Name;
    bool Unique = false;
    cSoundSystemSoundBase* Base = nullptr;
    bool AllowUnloaded = false;
};

// Null pointers: not given.
struct cPlayRequest {
    cSoundSystemSound* Sound = nullptr;
    const float3* Position = nullptr;
    const float* Volume = nullptr;
    const float3* Velocity = nullptr;
    const float2* MinMaxDistance = nullptr;
    int32_t SubSound = -1;          // -1: the default
    float FadeInTime = 0.0f;        // 0 or less: none
    float DopplerLevel = -1.0f;     // below 0: the sample definition's
};

// Data and Size, or FileName (opened as a file, streamed when Streaming).
struct cSampleLoadRequest {
    const void* Data = nullptr;
    uint32_t Size = 0;
    cSampleDefinition* SampleDefinition = nullptr;
    cSampleVariationDefinition* SampleVariationDefinition = nullptr;
    cSoundSystemSample* CurrentSample = nullptr;
    bool Streaming = false;
    cString FileName;
    cString Name;
};

struct cUserStreamRequest {
    uint32_t DecodeBufferSamples = 0;
    uint32_t Channels = 0;
    uint32_t Frequency = 0;
    uint32_t BitsPerSample = 16;    // 8, 24, anything else 16
    cObject* Source = nullptr;
    cUserStreamSound::ReadCallback ReadCallback = nullptr;
};
