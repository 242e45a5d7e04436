// make_sounds SOURCE FOLDER: synthesises the sample data's sounds from their text list into
// FOLDER (exports/): 16-bit PCM WAV files at 16 kHz (music at 8 kHz) and "SBNK" banks of them.
//
// Source form, one sound a line; blank lines and lines starting with '#' are skipped; files are
// relative to FOLDER, a sound's level is its peak amplitude (0 to 1), its length at most 10 s and
// every frequency below 4000 Hz:
//     tone  FILE SECONDS LEVEL HZ... [loop]
//                        mono, the sines of the frequencies with equal parts of the level; the
//                        ends fade over 5 ms unless it loops (a loop should hold whole periods)
//     noise FILE SECONDS LEVEL CUTOFF_HZ
//                        mono white noise (a fixed seed) through a one-pole low-pass, ends faded
//     music FILE SECONDS LEVEL HZ HZ HZ
//                        six channels: channel pair k holds a sine of the k-th frequency
//     bank  FILE WAV...  a bank of WAV files listed above it, one sub-sound each
// Every file is written to a temporary file first and renamed. Exit code 0 on success, 1 with
// a message on standard error otherwise.

#include "host/fmod/fmod_test_files.h"
#include "tools/data_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRate = 16000;
constexpr double kFadeSeconds = 0.005;
constexpr int32_t kMusicChannels = 6;
constexpr int32_t kMusicRate = 8000;
constexpr double kMaxSeconds = 10.0;

bool Fail(const std::string& where, const std::string& why)
{
    std::fprintf(stderr, "%s: %s\n", where.c_str(), why.c_str());
    return false;
}

// The gain of frame i of n for a 5 ms fade at both ends.
double FadeGain(std::size_t i, std::size_t n)
{
    const double fade = kFadeSeconds * kRate;
    const double fromEdge = static_cast<double>(std::min(i, n - 1 - i));
    return std::min(1.0, fromEdge / fade);
}

std::vector<float> Tone(std::size_t frames, double level, const std::vector<double>& hertz, bool loop)
{
    std::vector<float> samples(frames);
    const double part = level / static_cast<double>(hertz.size());
    for (std::size_t i = 0; i < frames; ++i) {
        double value = 0.0;
        for (double hz : hertz)
            value += part * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / kRate);
        samples[i] = static_cast<float>(loop ? value : value * FadeGain(i, frames));
    }
    return samples;
}

std::vector<float> Noise(std::size_t frames, double level, double cutoff)
{
    std::vector<float> samples(frames);
    const double alpha = 1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / kRate);
    uint32_t state = 0x2545F491u;
    double filtered = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const double white = static_cast<double>(state) / 2147483647.5 - 1.0;
        filtered += alpha * (white - filtered);
        samples[i] = static_cast<float>(std::clamp(filtered * level * 2.0, -level, level) * FadeGain(i, frames));
    }
    return samples;
}

std::vector<float> Music(std::size_t frames, double level, const std::vector<double>& hertz)
{
    std::vector<float> samples(frames * kMusicChannels);
    for (std::size_t i = 0; i < frames; ++i) {
        for (int32_t channel = 0; channel < kMusicChannels; ++channel) {
            const double hz = hertz[std::size_t(channel / 2)];
            samples[i * kMusicChannels + std::size_t(channel)] =
                static_cast<float>(level * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / kMusicRate));
        }
    }
    return samples;
}

class cSoundList {
public:
    explicit cSoundList(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    bool Line(const std::string& line, const std::string& where);

private:
    bool Write(const std::string& file, std::vector<uint8_t> bytes, const std::string& where);

    std::filesystem::path m_folder;
    std::map<std::string, std::vector<uint8_t>> m_made;
};

bool cSoundList::Write(const std::string& file, std::vector<uint8_t> bytes, const std::string& where)
{
    if (file.empty() || file.find("..") != std::string::npos || file.front() == '/')
        return Fail(where, "a file must lie inside the output folder: " + file);
    if (!WriteFileAtomically(m_folder / file, bytes.data(), bytes.size()))
        return Fail(where, "cannot write " + file);
    m_made[file] = std::move(bytes);
    return true;
}

bool cSoundList::Line(const std::string& line, const std::string& where)
{
    std::istringstream words(line);
    std::string kind;
    std::string file;
    if (!(words >> kind) || kind[0] == '#')
        return true;
    if (!(words >> file))
        return Fail(where, "expected a file after " + kind);
    if (kind == "bank") {
        std::vector<std::vector<uint8_t>> sounds;
        for (std::string wav; words >> wav;) {
            auto made = m_made.find(wav);
            if (made == m_made.end())
                return Fail(where, wav + " is not listed above the bank");
            sounds.push_back(made->second);
        }
        if (sounds.empty())
            return Fail(where, "a bank needs at least one sound");
        return Write(file, fmod_test::MakeBank(sounds), where);
    }
    double seconds = 0.0;
    double level = 0.0;
    if (!(words >> seconds >> level) || !(seconds > 0.0 && seconds <= kMaxSeconds) || !(level > 0.0 && level <= 1.0))
        return Fail(where, "expected SECONDS (up to 10) and LEVEL (0 to 1)");
    std::vector<double> numbers;
    std::string word;
    bool loop = false;
    while (words >> word) {
        if (word == "loop" && kind == "tone") {
            loop = true;
            continue;
        }
        char* end = nullptr;
        const double value = std::strtod(word.c_str(), &end);
        if (*end != '\0' || !(value > 0.0 && value < kMusicRate / 2.0))
            return Fail(where, "a frequency below 4000 Hz was expected, not " + word);
        numbers.push_back(value);
    }
    const auto frames = static_cast<std::size_t>(std::lround(seconds * kRate));
    if (kind == "tone" && !numbers.empty())
        return Write(file, fmod_test::MakeWav(Tone(frames, level, numbers, loop), 1, kRate), where);
    if (kind == "noise" && numbers.size() == 1)
        return Write(file, fmod_test::MakeWav(Noise(frames, level, numbers[0]), 1, kRate), where);
    if (kind == "music" && numbers.size() == 3) {
        const auto musicFrames = static_cast<std::size_t>(std::lround(seconds * kMusicRate));
        return Write(file, fmod_test::MakeWav(Music(musicFrames, level, numbers), kMusicChannels, kMusicRate), where);
    }
    return Fail(where, "expected \"tone FILE SECONDS LEVEL HZ... [loop]\", \"noise FILE SECONDS LEVEL HZ\", "
                       "\"music FILE SECONDS LEVEL HZ HZ HZ\" or \"bank FILE WAV...\"");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_sounds SOURCE FOLDER\n");
        return 1;
    }
    std::ifstream source(argv[1]);
    if (!source) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    cSoundList sounds(argv[2]);
    std::string line;
    for (int number = 1; std::getline(source, line); ++number) {
        if (!sounds.Line(line, std::string(argv[1]) + ":" + std::to_string(number)))
            return 1;
    }
    return 0;
}
