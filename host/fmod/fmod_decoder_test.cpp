/*
 * Tests decoding and the createSound paths built on it. It covers WAVs of each sample width
 * through DecodeMemory, a bank of three sub-sounds and their lengths, and a table of malformed
 * samples and banks that createSound must refuse while clearing its output pointer. It also checks
 * createSound's test of the info record and its opening of names as files. MakeWav, MakeBank, Sine
 * and cTestSystem come from the test helpers.
 */
#include "host/fmod/fmod_bank.h"
#include "host/fmod/fmod_decoder.h"
#include "host/fmod/fmod_test_files.h"
#include "host/fmod/fmod_test_system.h"

#include <gtest/gtest.h>

namespace {

using fmod_test::MakeBank;
using fmod_test::MakeWav;

TEST(FmodDecoder, ReadsWavOfEveryPcmWidthAndFloat)
{
    // Six samples over two channels make 3 frames; -1.0 checks full scale.
    const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 0.25f, -1.0f, 0.75f};
    for (int32_t bits : {8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        fmod_host::cPcm pcm;
        const auto file = MakeWav(samples, 2, 22050, bits);
        ASSERT_EQ(fmod_host::DecodeMemory(file.data(), file.size(), pcm), FMOD_OK);
        EXPECT_EQ(pcm.channels, 2);
        EXPECT_EQ(pcm.rate, 22050);
        EXPECT_EQ(pcm.frames, 3u);
        ASSERT_EQ(pcm.samples.size(), samples.size());
        for (size_t i = 0; i < samples.size(); ++i)
            EXPECT_NEAR(pcm.samples[i], samples[i], bits == 8 ? 0.01 : 0.0001) << i;
    }
}

TEST(FmodDecoder, ReadsTheBankOfThreeSubSounds)
{
    fmod_test::cTestSystem test;
    const auto bank = MakeBank({MakeWav(fmod_test::Sine(440, 8000, 800), 1, 8000),
                                MakeWav(fmod_test::Sine(440, 16000, 3200), 1, 16000),
                                MakeWav(std::vector<float>(96, 0.1f), 2, 48000)});
    FMOD::Sound* sound = test.Load(bank);
    ASSERT_NE(sound, nullptr);
    int32_t count = 0;
    ASSERT_EQ(sound->getNumSubSounds(&count), FMOD_OK);
    EXPECT_EQ(count, 3);
    // 800 frames at 8000 Hz is 100 ms, 3200 at 16000 Hz is 200 ms, and 96 stereo samples are 48
    // frames at 48000 Hz, which is 1 ms.
    const uint32_t expectedMs[] = {100, 200, 1};
    for (int32_t i = 0; i < 3; ++i) {
        FMOD::Sound* sub = nullptr;
        ASSERT_EQ(sound->getSubSound(i, &sub), FMOD_OK);
        uint32_t ms = 0;
        sub->getLength(&ms, FMOD_TIMEUNIT_MS);
        EXPECT_EQ(ms, expectedMs[i]);
    }
    FMOD::Sound* none = nullptr;
    // An index past the last sub-sound is refused, and the output stays null.
    EXPECT_EQ(sound->getSubSound(3, &none), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(none, nullptr);
    uint32_t longest = 0;
    sound->getLength(&longest, FMOD_TIMEUNIT_MS);
    // The bank's own length is that of its longest sub-sound, 200 ms.
    EXPECT_EQ(longest, 200u);
}

// Returns a copy with a little-endian field patched at byte offset `at`; the caller's vector is
// untouched.
std::vector<uint8_t> WithLittle32(std::vector<uint8_t> bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    return bytes;
}

std::vector<uint8_t> WithLittle16(std::vector<uint8_t> bytes, size_t at, uint16_t value)
{
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
    return bytes;
}

TEST(FmodDecoder, HostileSampleAndBankBytesAreRefused)
{
    // A 400-frame mono 8 kHz sample. Per the case names below, offsets 22, 24 and 40 are the WAV's
    // channel count, rate and data size, and offsets 4, 8 and 12 in the bank are its version,
    // count and first length.
    const auto wav = MakeWav(fmod_test::Sine(1000, 8000, 400), 1, 8000);
    const auto cut = std::vector<uint8_t>(wav.begin(), wav.begin() + static_cast<std::ptrdiff_t>(wav.size() / 2));
    const auto bank = MakeBank({wav, wav});
    struct cCase {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"cut RIFF", cut},
        {"data past the end", WithLittle32(wav, 40, 900)},
        {"no channels", WithLittle16(wav, 22, 0)},
        {"seven channels", WithLittle16(wav, 22, 7)},
        {"rate 0", WithLittle32(wav, 24, 0)},
        {"only a header", std::vector<uint8_t>(wav.begin(), wav.begin() + 44)},
        {"not a sound", std::vector<uint8_t>(64, 0x5A)},
        {"bank count 0", WithLittle32(bank, 8, 0)},
        {"bank huge count", WithLittle32(bank, 8, 0xFFFFFFF0u)},
        {"bank count 1025", WithLittle32(bank, 8, 1025)},
        {"bank version 2", WithLittle32(bank, 4, 2)},
        {"bank length past the end", WithLittle32(bank, 12, 0x7FFFFFFF)},
        {"bank cut", std::vector<uint8_t>(bank.begin(), bank.end() - 10)},
        {"bank table only", std::vector<uint8_t>(bank.begin(), bank.begin() + 14)},
        {"bank with a cut member", MakeBank({wav, cut})},
    };
    fmod_test::cTestSystem test;
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.name);
        FMOD_CREATESOUNDEXINFO info{};
        // The record size must match; the next test shows that 100 is refused.
        info.cbsize = FMOD_CREATESOUNDEXINFO::kCreateSoundInfoSize;
        // In memory mode the length tells createSound how many bytes to read.
        info.length = static_cast<uint32_t>(c.bytes.size());
        // The output starts non-null, so the check below proves that createSound writes null on
        // failure.
        FMOD::Sound* sound = reinterpret_cast<FMOD::Sound*>(&info);
        EXPECT_NE(test.system->createSound(reinterpret_cast<const char*>(c.bytes.data()),
                                           FMOD_OPENMEMORY | FMOD_2D, &info, &sound),
                  FMOD_OK);
        EXPECT_EQ(sound, nullptr);
    }
}

TEST(FmodDecoder, CreateSoundChecksItsRecordAndOpensNamesAsFiles)
{
    fmod_test::cTestSystem test;
    const auto wav = MakeWav(fmod_test::Sine(1000, 8000, 400), 1, 8000);
    FMOD_CREATESOUNDEXINFO info{};
    // A wrong cbsize makes createSound answer FMOD_ERR_INVALID_PARAM before it reads the bytes.
    info.cbsize = 100;
    info.length = static_cast<uint32_t>(wav.size());
    FMOD::Sound* sound = nullptr;
    EXPECT_EQ(test.system->createSound(reinterpret_cast<const char*>(wav.data()), FMOD_OPENMEMORY, &info, &sound),
              FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(test.system->createSound("no/such/file.wav", FMOD_CREATESTREAM, nullptr, &sound),
              FMOD_ERR_FILE_NOTFOUND);

    // WAV bytes under an .mp3 name: the decoder chooses the format by content, not by extension.
    const std::string path = ::testing::TempDir() + "fmod_decoder_test_pc.mp3";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(wav.data(), 1, wav.size(), file);
    std::fclose(file);
    ASSERT_EQ(test.system->createSound(path.c_str(), FMOD_CREATESTREAM, nullptr, &sound), FMOD_OK);
    uint32_t frames = 0;
    sound->getLength(&frames, FMOD_TIMEUNIT_PCM);
    // The sample's 400 frames, reported in PCM units.
    EXPECT_EQ(frames, 400u);
    std::remove(path.c_str());
}

}  // namespace
