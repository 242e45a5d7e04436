// A scripted drive through the mixer: a car with three pitched engine layers over the sample
// bands and a skid, its speed stepped from standing to twice its reference speed over 10 s. The
// mix hands over from the low to the mid to the high layer, its dominant pitch rises, and the
// skid is heard from "Skid Start" until 0.2 s after "Skid Stop".

#include "engine/world/sound/car_sound_test_fixture.h"
#include "engine/world/sound/engine_layer.h"
#include "engine/world/sound/engine_skid.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <random>

namespace {

constexpr int32_t kRate = fmod_host::kOutputRate;
constexpr int32_t kFramesPerStep = kRate / 60;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kTone[3] = {100.0f, 300.0f, 900.0f};   // the layers' samples at their base pitch

// Energy of `signal` near `hz` (Goertzel's one-bin Fourier sum).
float Energy(const std::vector<float>& signal, float hz)
{
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * hz / kRate);
    double previous = 0.0, beforePrevious = 0.0;
    for (float v : signal) {
        const double current = v + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    return float(power / double(signal.size()));
}

// The strongest of the frequencies 50, 55, ... 2000 Hz.
float DominantPitch(const std::vector<float>& signal)
{
    float best = 0.0f, bestEnergy = -1.0f;
    for (float hz = 50.0f; hz <= 2000.0f; hz += 5.0f)
        if (const float e = Energy(signal, hz); e > bestEnergy) {
            bestEnergy = e;
            best = hz;
        }
    return best;
}

// The largest energy over a layer's pitch range (base to 1.5 x base).
float LayerEnergy(const std::vector<float>& signal, int layer)
{
    float most = 0.0f;
    for (float f = 1.0f; f <= 1.5f; f += 0.02f)
        most = std::max(most, Energy(signal, kTone[layer] * f));
    return most;
}

float Rms(const std::vector<float>& signal)
{
    double sum = 0.0;
    for (float v : signal)
        sum += double(v) * v;
    return signal.empty() ? 0.0f : float(std::sqrt(sum / double(signal.size())));
}

class EngineDrive : public CarSoundTest {
protected:
    EngineDrive()
    {
        cSampleDefinition* loops = AddDefinition(AddChannelGroup("cars"));
        loops->LoopCount = -1;
        const char* names[3] = {"sound/drive_low.wav", "sound/drive_mid.wav", "sound/drive_high.wav"};
        for (int i = 0; i < 3; ++i)
            AddResource(fmod_test::MakeWav(fmod_test::Sine(kTone[i], kRate, kRate), 1, kRate), loops)->SetName(cString(names[i]));
        std::mt19937 noise(5489);
        std::vector<float> hiss(size_t(kRate) / 2);
        for (float& v : hiss)
            v = float(noise() % 2001) / 1000.0f - 1.0f;
        AddResource(fmod_test::MakeWav(hiss, 1, kRate), loops)->SetName(cString("sound/drive_skid.wav"));

        MakeCar();
        const float2 bands[3][2] = {{{-1.0f, -0.5f}, {0.3f, 0.45f}}, {{0.3f, 0.45f}, {0.7f, 0.85f}}, {{0.7f, 0.85f}, {2.0f, 3.0f}}};
        const char* layerSounds[3] = {"sound/drive_low", "sound/drive_mid", "sound/drive_high"};
        for (int i = 0; i < 3; ++i) {
            auto* layer = AddItem<cEngineLayerBase>(layerSounds[i]);
            layer->MinFadeRangeRel = bands[i][0];
            layer->MaxFadeRangeRel = bands[i][1];
            layer->PitchEnabled = true;
            layer->PitchHighSpeedRel = {bands[i][0].x, bands[i][1].y};
            layer->PitchLimit = {1.0f, 1.5f};
            layer->GlobalPitchModifier = float(kRate) / cEngineItem::kDefaultFrequency;
            layer->FadeInOutDuration = {0.1f, 0.2f};
        }
        AddItem<cEngineSkidBase>("sound/drive_skid");
    }

    // One frame: the car's update, the fades, and the frame's share of the mix appended.
    void Step(cEntity* entity)
    {
        Frame(entity, kStep);
        for (int32_t i = 0; i < EngineSound(entity).RunningItems.Count(); ++i)
            if (cSoundSystemSound* system = SystemSound(entity, i))
                system->AdvanceFades(kStep);
        const std::vector<float> stereo = Mix(kFramesPerStep);
        for (size_t i = 0; i < stereo.size(); i += 2)
            mix.push_back(stereo[i]);
    }
    // The mix between two times in seconds.
    std::vector<float> Window(float from, float to) const
    {
        return std::vector<float>(mix.begin() + ptrdiff_t(from * kRate), mix.begin() + ptrdiff_t(to * kRate));
    }

    std::vector<float> mix;
};

TEST_F(EngineDrive, TheLayersHandOverAsTheCarSpeedsUpAndThePitchRises)
{
    cEntity* entity = Entity();   // reference speed 10 m/s
    SendEvent(entity, kStartEngineEvent);
    for (int32_t frame = 0; frame < 600; ++frame) {
        Car(entity).velocity = {0.0f, 0.0f, 20.0f * float(frame) / 600.0f};
        Step(entity);
    }
    // Each layer's loudest second, and the dominant pitch at the start, the middle and the end.
    std::array<int, 3> loudest{};
    for (int layer = 0; layer < 3; ++layer) {
        float most = -1.0f;
        for (int second = 0; second < 10; ++second)
            if (const float e = LayerEnergy(Window(float(second) + 0.25f, float(second) + 0.75f), layer); e > most) {
                most = e;
                loudest[size_t(layer)] = second;
            }
    }
    EXPECT_LT(loudest[0], loudest[1]) << "low before mid";
    EXPECT_LT(loudest[1], loudest[2]) << "mid before high";
    const float start = DominantPitch(Window(0.5f, 1.0f));
    const float middle = DominantPitch(Window(5.0f, 5.5f));
    const float end = DominantPitch(Window(9.5f, 10.0f));
    EXPECT_LT(start, middle);
    EXPECT_LT(middle, end);
}

TEST_F(EngineDrive, TheSkidIsHeardFromSkidStartUntilTwoTenthsAfterSkidStop)
{
    engineSound->RunningItemBases.RemoveAt(2);
    engineSound->RunningItemBases.RemoveAt(1);
    engineSound->RunningItemBases.RemoveAt(0);
    cEntity* entity = Entity();
    SendEvent(entity, kStartEngineEvent);
    for (int32_t frame = 0; frame < 180; ++frame) {
        if (frame == 30)
            SendEvent(entity, kSkidStartEvent);
        if (frame == 90)
            SendEvent(entity, kSkidStopEvent);
        Step(entity);
    }
    EXPECT_LT(Rms(Window(0.0f, 0.5f)), 1e-4f) << "silent before Skid Start";
    EXPECT_GT(Rms(Window(0.55f, 1.5f)), 0.1f) << "the skid while skidding";
    EXPECT_GT(Rms(Window(1.5f, 1.65f)), 0.05f) << "still within 0.2 s of Skid Stop";
    EXPECT_LT(Rms(Window(2.0f, 3.0f)), 1e-4f) << "paused after its fade-out";
}

}  // namespace
