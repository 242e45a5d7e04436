#pragma once
// Sample files for tests, assembled byte by byte from their layouts: RIFF WAV (PCM 8/16/24-bit
// and 32-bit float) and the "SBNK" bank. Header-only; tests only.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace fmod_test {

inline void PutLittle(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)   // byte by byte: g++ 12 warns wrongly on a range insert into an empty vector
        out.push_back(static_cast<uint8_t>(tag[i]));
}

// A WAV file of interleaved samples in -1..1: format 1 (PCM, 8, 16 or 24 bits) or 3 (float, 32).
inline std::vector<uint8_t> MakeWav(const std::vector<float>& samples, int32_t channels, int32_t rate,
                                    int32_t bits = 16)
{
    const uint32_t bytesPerSample = static_cast<uint32_t>(bits / 8);
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size()) * bytesPerSample;
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    PutLittle(out, 36 + dataBytes, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLittle(out, 16, 4);
    PutLittle(out, bits == 32 ? 3 : 1, 2);
    PutLittle(out, static_cast<uint32_t>(channels), 2);
    PutLittle(out, static_cast<uint32_t>(rate), 4);
    PutLittle(out, static_cast<uint32_t>(rate) * static_cast<uint32_t>(channels) * bytesPerSample, 4);
    PutLittle(out, static_cast<uint32_t>(channels) * bytesPerSample, 2);
    PutLittle(out, static_cast<uint32_t>(bits), 2);
    PutTag(out, "data");
    PutLittle(out, dataBytes, 4);
    for (float value : samples) {
        if (bits == 32) {
            uint32_t raw = 0;
            std::memcpy(&raw, &value, 4);
            PutLittle(out, raw, 4);
        } else if (bits == 8) {
            out.push_back(static_cast<uint8_t>(std::lround(value * 127.0f) + 128));    // unsigned
        } else {
            const double scale = bits == 16 ? 32767.0 : 8388607.0;
            PutLittle(out, static_cast<uint32_t>(static_cast<int32_t>(std::lround(value * scale))), bits / 8);
        }
    }
    return out;
}

// `frames` frames of a sine of `hz` and `amplitude`, mono.
// The rate the tests mix at, and the RMS of a sine of the default amplitude.
constexpr int32_t kRate = 48000;
constexpr double kSineRms = 0.5 / 1.4142135623730951;

inline std::vector<float> Sine(float hz, int32_t rate, int32_t frames, float amplitude = 0.5f)
{
    std::vector<float> out(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i)
        out[static_cast<size_t>(i)] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * hz * i / rate));
    return out;
}

inline std::vector<uint8_t> MakeBank(const std::vector<std::vector<uint8_t>>& files)
{
    std::vector<uint8_t> out;
    PutTag(out, "SBNK");
    PutLittle(out, 1, 4);
    PutLittle(out, static_cast<uint32_t>(files.size()), 4);
    for (const auto& file : files)
        PutLittle(out, static_cast<uint32_t>(file.size()), 4);
    for (const auto& file : files)
        out.insert(out.end(), file.begin(), file.end());
    return out;
}

}  // namespace fmod_test
