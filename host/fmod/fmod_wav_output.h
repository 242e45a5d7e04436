#pragma once
// The sound stand-in's output: the mix as a 16-bit stereo 48 kHz WAV file. The sizes in the
// header are written when the file is closed.

#include <cstdint>
#include <cstdio>

namespace fmod_host {

class cWavOutput {
public:
    cWavOutput() = default;
    cWavOutput(const cWavOutput&) = delete;
    cWavOutput& operator=(const cWavOutput&) = delete;
    ~cWavOutput() { Close(); }

    // Opens the file named by ZARNITH_HOST_FMOD_WAV; nothing when unset or empty.
    void OpenFromSetting();
    bool IsOpen() const { return m_file != nullptr; }
    // Appends stereo frames, clipped to -1..1.
    void Append(const float* stereo, uint32_t frames);
    void Close();

private:
    std::FILE* m_file = nullptr;
    uint64_t m_dataBytes = 0;
};

}  // namespace fmod_host
