#pragma once
// A sound stand-in system for tests: initialised with `voices` voices on a clock that moves
// only when the test says, the journal off, nothing forced. Header-only; tests only.

#include "host/fmod/fmod.h"
#include "host/fmod/fmod_host.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace fmod_test {

inline uint64_t g_testClock = 0;
inline uint64_t TestClock()
{
    return g_testClock;
}

class cTestSystem {
public:
    explicit cTestSystem(int32_t voices = 32)
    {
        fmod_host::ResetHost();
        g_testClock = 1000;
        fmod_host::SetClock(&TestClock);
        FMOD_System_Create(&system);
        system->init(voices, 0, nullptr);
    }
    ~cTestSystem()
    {
        system->release();
        fmod_host::ResetHost();
    }

    FMOD::Sound* Load(const std::vector<uint8_t>& bytes, FMOD_MODE mode = FMOD_2D | FMOD_LOOP_OFF)
    {
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = FMOD_CREATESOUNDEXINFO::kCreateSoundInfoSize;
        info.length = static_cast<uint32_t>(bytes.size());
        FMOD::Sound* sound = nullptr;
        system->createSound(reinterpret_cast<const char*>(bytes.data()), mode | FMOD_OPENMEMORY, &info, &sound);
        return sound;
    }

    // `frames` stereo frames of the mix.
    std::vector<float> Mix(uint32_t frames)
    {
        std::vector<float> out(size_t{frames} * 2);
        fmod_host::Mix(system, frames, out.data());
        return out;
    }

    FMOD::System* system = nullptr;
};

// Root mean square of one side (0 left, 1 right) of a stereo buffer.
inline double Rms(const std::vector<float>& stereo, int side)
{
    double sum = 0.0;
    const size_t frames = stereo.size() / 2;
    for (size_t i = 0; i < frames; ++i)
        sum += double(stereo[2 * i + side]) * stereo[2 * i + side];
    return frames == 0 ? 0.0 : std::sqrt(sum / double(frames));
}

inline int32_t ZeroCrossings(const std::vector<float>& stereo, int side)
{
    int32_t count = 0;
    for (size_t i = 2 + side; i < stereo.size(); i += 2) {
        if ((stereo[i - 2] < 0.0f) != (stereo[i] < 0.0f))
            ++count;
    }
    return count;
}

}  // namespace fmod_test
