// The sound stand-in's mixer: 64 looping mono channels at varied rates and volumes, one second
// of 48 kHz stereo output, side by side with a plain loop that resamples each source linearly
// and sums it into the same buffer. The ratio shows what the mixer's per-block work (groups,
// gains, loop handling) costs over the bare arithmetic.

#include "bench/bench_ratio.h"
#include "host/fmod/fmod.h"
#include "host/fmod/fmod_host.h"
#include "host/fmod/fmod_test_files.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Plays 64 looping mono sounds through fmod_host::Mix and times one mix of kOutputFrames stereo
// frames against PlainMix, which does the same linear resampling and summing by hand. Each channel
// c gets its own sine, a playback rate of 11025 + 500c and a volume of 0.5 + 0.005c (channel 63:
// 42525 and 0.815). The same rate and volume go into a cSource for the baseline. Both sides start
// at position zero and keep their read positions between iterations, so their outputs stay
// comparable on every run. The check samples every 997th value with a 1e-3 tolerance.
constexpr int32_t kChannels = 64;
constexpr int32_t kSourceFrames = 22050;
constexpr uint32_t kOutputFrames = 48000;

// Installed as the host clock for the run, so the mixer always reads time zero; it is cleared
// again before the benchmark returns.
uint64_t FrozenClock()
{
    return 0;
}

struct cSource {
    std::vector<float> samples;
    // Source frames consumed per output frame: the playback rate divided by the host's output
    // rate.
    double step;
    float volume;
};

void PlainMix(const std::vector<cSource>& sources, std::vector<double>& positions, float* out)
{
    std::fill(out, out + kOutputFrames * 2, 0.0f);
    for (size_t s = 0; s < sources.size(); ++s) {
        const cSource& source = sources[s];
        double position = positions[s];
        for (uint32_t i = 0; i < kOutputFrames; ++i) {
            // Linear interpolation between neighbouring frames: position 10.25 gives index 10, t
            // 0.25 and value s[10] + (s[11] - s[10]) * 0.25. At the last frame, next wraps to 0,
            // as it does for a looping sound.
            const auto index = static_cast<uint32_t>(position);
            const auto t = static_cast<float>(position - index);
            const uint32_t next = index + 1 < kSourceFrames ? index + 1 : 0;
            const float value = (source.samples[index] + (source.samples[next] - source.samples[index]) * t) * source.volume;
            // The mono value goes unchanged into both the left and the right slot of the
            // interleaved stereo frame.
            out[2 * i] += value;
            out[2 * i + 1] += value;
            position += source.step;
            if (position >= kSourceFrames)
                position -= kSourceFrames;
        }
        positions[s] = position;
    }
}

void BM_MixSixtyFourChannels(benchmark::State& state)
{
    fmod_host::SetClock(&FrozenClock);
    FMOD::System* system = nullptr;
    FMOD_System_Create(&system);
    system->init(kChannels, 0, nullptr);

    std::vector<cSource> sources;
    for (int32_t c = 0; c < kChannels; ++c) {
        const float hz = 200.0f + 37.0f * static_cast<float>(c);
        const float rate = 11025.0f + 500.0f * static_cast<float>(c);
        std::vector<float> samples = fmod_test::Sine(hz, kSourceFrames, kSourceFrames, 0.1f);
        const auto file = fmod_test::MakeWav(samples, 1, kSourceFrames, 32);
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = FMOD_CREATESOUNDEXINFO::kCreateSoundInfoSize;
        info.length = static_cast<uint32_t>(file.size());
        FMOD::Sound* sound = nullptr;
        system->createSound(reinterpret_cast<const char*>(file.data()), FMOD_OPENMEMORY | FMOD_LOOP_NORMAL | FMOD_2D,
                            &info, &sound);
        FMOD::Channel* channel = nullptr;
        system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel);
        const float volume = 0.5f + 0.005f * static_cast<float>(c);
        channel->setFrequency(rate);
        channel->setVolume(volume);
        sources.push_back({std::move(samples), double(rate) / fmod_host::kOutputRate, volume});
    }
    std::vector<double> positions(kChannels, 0.0);
    std::vector<float> mixed(kOutputFrames * 2);
    std::vector<float> plain(kOutputFrames * 2);

    MeasureRatio(
        state, [&] { fmod_host::Mix(system, kOutputFrames, mixed.data()); },
        [&] { PlainMix(sources, positions, plain.data()); },
        [&] {
            for (size_t i = 0; i < mixed.size(); i += 997) {
                if (std::fabs(mixed[i] - plain[i]) > 1e-3f)
                    return false;
            }
            return true;
        });
    system->release();
    fmod_host::SetClock(nullptr);
}
BENCHMARK(BM_MixSixtyFourChannels)->Unit(benchmark::kMillisecond);

}  // namespace
