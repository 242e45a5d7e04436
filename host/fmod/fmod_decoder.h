#pragma once
// Sample decoding for the sound stand-in: libsndfile reads the bytes of a sample file into interleaved float PCM, choosing the format by content. Refused:
// anything libsndfile cannot read, 0 or more than 6 channels, a rate of 0 or above 384 kHz, no
// frames, more than kMaxDecodedSamples samples (frames x channels), fewer frames than the
// header announces (cut data), and a RIFF file whose chunks run past the end. Memory grows with
// the frames actually decoded, not with what a header claims.

#include "host/fmod/fmod.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fmod_host {

inline constexpr int32_t kMaxInputChannels = 6;
inline constexpr int32_t kMaxSampleRate = 384000;
// Ten minutes of 48 kHz stereo.
inline constexpr int64_t kMaxDecodedSamples = int64_t{48000} * 600 * 2;

struct cPcm {
    std::vector<float> samples;    // frames x channels, interleaved
    int32_t channels = 0;
    int32_t rate = 0;
    uint32_t frames = 0;
};

// FMOD_OK and the PCM, or FMOD_ERR_FORMAT / FMOD_ERR_FILE_BAD with `out` untouched.
FMOD_RESULT DecodeMemory(const uint8_t* data, size_t size, cPcm& out);

}  // namespace fmod_host
