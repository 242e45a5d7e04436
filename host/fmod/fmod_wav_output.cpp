/*
 * Streams the mix into a 16-bit stereo PCM WAV file named by an environment variable.
 * OpenFromSetting writes a header with zero sizes, Append converts frames and counts their bytes,
 * and Close seeks back to rewrite the header with the real sizes. The destructor calls Close, so a
 * file left open is still finished.
 */
#include "host/fmod/fmod_wav_output.h"

#include "host/fmod/fmod_host.h"

#include <cstdlib>

namespace fmod_host {

namespace {

void PutLittle(uint8_t* at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void WriteHeader(std::FILE* file, uint32_t dataBytes)
{
    // Only the first 16 bytes are spelled out; the rest start at zero and are filled in below.
    uint8_t header[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    PutLittle(header + 4, 36 + dataBytes, 4);
    PutLittle(header + 16, 16, 4);
    PutLittle(header + 20, 1, 2);                   // PCM
    PutLittle(header + 22, 2, 2);                   // stereo
    PutLittle(header + 24, kOutputRate, 4);
    PutLittle(header + 28, kOutputRate * 4, 4);     // bytes per second
    PutLittle(header + 32, 4, 2);                   // bytes per frame
    PutLittle(header + 34, 16, 2);
    header[36] = 'd';
    header[37] = 'a';
    header[38] = 't';
    header[39] = 'a';
    PutLittle(header + 40, dataBytes, 4);
    std::fwrite(header, 1, sizeof header, file);
}

}  // namespace

void cWavOutput::OpenFromSetting()
{
    // Closing first finishes any file already open before a new one replaces it.
    Close();
    const char* path = std::getenv("ZARNITH_HOST_FMOD_WAV");
    if (path == nullptr || *path == '\0')
        return;
    m_file = std::fopen(path, "wb");
    if (m_file != nullptr)
        WriteHeader(m_file, 0);
}

void cWavOutput::Append(const float* stereo, uint32_t frames)
{
    if (m_file == nullptr)
        return;
    // Samples collect in a 4096-byte block (2048 samples) that is written each time it fills; the
    // remainder is written after the loop.
    uint8_t block[4096];
    uint32_t used = 0;
    for (uint32_t i = 0; i < frames * 2; ++i) {
        float value = stereo[i];
        value = value > 1.0f ? 1.0f : value < -1.0f ? -1.0f : value;
        // The conversion truncates toward zero: 0.5 gives 16383.5 and so 16383.
        const auto sample = static_cast<int16_t>(value * 32767.0f);
        PutLittle(block + used, static_cast<uint16_t>(sample), 2);
        used += 2;
        if (used == sizeof block) {
            std::fwrite(block, 1, used, m_file);
            used = 0;
        }
    }
    std::fwrite(block, 1, used, m_file);
    m_dataBytes += uint64_t{frames} * 4;
}

void cWavOutput::Close()
{
    if (m_file == nullptr)
        return;
    // The cap keeps 36 plus the size within the 32-bit RIFF field: 0xFFFFFFD0 + 36 = 0xFFFFFFF4.
    const uint32_t dataBytes = m_dataBytes > 0xFFFFFFD0u ? 0xFFFFFFD0u : static_cast<uint32_t>(m_dataBytes);
    std::fseek(m_file, 0, SEEK_SET);
    WriteHeader(m_file, dataBytes);
    std::fclose(m_file);
    m_file = nullptr;
    m_dataBytes = 0;
}

}  // namespace fmod_host
