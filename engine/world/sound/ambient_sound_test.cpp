// Ambience layers: one play at start of running, or plays after delays drawn from a range, each
// at the entity's position of the moment.

#include "engine/core/math/mat4x3.h"
#include "engine/world/sound/ambient_sound.h"
#include "engine/world/sound/car_sound_test_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds its own entity template that holds only an ambience component, apart from the fixture's
// engine sound template.
class AmbientSounds : public CarSoundTest {
protected:
    AmbientSounds()
    {
        base = NewEntityBase();
        ambience = AddComponent<cSimpleAmbientSoundComponentBase>(base);
    }
    cAmbientSoundLayerBase* AddLayer(float2 delays, const char* soundName = "sound/blip")
    {
        // The layer is created through the class registry and appended through the LayerBases
        // property, so the array's insert path runs as it does for loaded data.
        auto* layer = static_cast<cAmbientSoundLayerBase*>(cClassRecord::CreateInstance(cAmbientSoundLayerBase::Class(), 0));
        layer->MinMaxDelay = delays;
        layer->Sound.SetName(cString(soundName));
        ambience->GetClass()->Properties().FindProperty("LayerBases")->InsertObjectAt(ambience, -1, layer);
        return layer;
    }
    cEntity* Running()
    {
        // The component template is initialised before instantiation; OnGameStart then draws
        // delays before StartRunning plays the layers without one.
        ambience->Init();
        cEntity* entity = Instantiate(base);
        entity->OnGameStart();
        entity->StartRunning();
        return entity;
    }
    static cSimpleAmbientSoundComponent& Ambience(cEntity* entity)
    {
        return *static_cast<cSimpleAmbientSoundComponent*>(entity->ComponentAt(0));
    }
    // The plays of `seconds` of 60 Hz frames, the update running every second frame.
    static int32_t PlaysOver(cEntity* entity, float seconds)
    {
        fmod_host::ClearJournal();
        // For 31 seconds, int(1860) / 2 gives 930 calls of 2/60 s each, which is 31 s of updates.
        for (int32_t frame = 0; frame < int32_t(seconds * 60.0f) / 2; ++frame)
            Ambience(entity).OnUpdate(2.0f / 60.0f);
        return PlayCount();
    }

    cEntityBase* base = nullptr;
    cSimpleAmbientSoundComponentBase* ambience = nullptr;
};

TEST_F(AmbientSounds, ARangePlaysAfterEachDelayAndNoRangePlaysOnceAtStart)
{
    const struct {
        float2 delays;
        int32_t atStart;
        int32_t in31Seconds;
    } cases[] = {
        {{5.0f, 5.0f}, 0, 6},
        {{10.0f, 5.0f}, 0, 3},   // max not above min: every min seconds
        {{-1.0f, -1.0f}, 1, 0},
        {{0.0f, 0.0f}, 1, 0},    // no valid range either
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delays.x);
        // The same template is reused for each case, and each pass instantiates a fresh entity
        // from it.
        ambience->LayerBases.Clear();
        AddLayer(c.delays);
        // The journal is cleared before Running, so atStart counts only the plays at start.
        fmod_host::ClearJournal();
        cEntity* entity = Running();
        EXPECT_EQ(PlayCount(), c.atStart);
        EXPECT_EQ(PlaysOver(entity, 31.0f), c.in31Seconds);
    }
}

TEST_F(AmbientSounds, DelaysAreDrawnFromTheWorldsGeneratorWithinTheRange)
{
    AddLayer({2.0f, 8.0f});
    cEntity* entity = Running();
    cAmbientSoundLayer& layer = *Ambience(entity).Layers[0];
    std::vector<float> delays;
    // 200 draws check the bounds, the mean (5 for a uniform draw over [2, 8)) and that draws reach
    // near both ends.
    for (int i = 0; i < 200; ++i) {
        layer.DrawDelay();
        delays.push_back(layer.Delay);
    }
    float low = 8.0f, high = 2.0f, sum = 0.0f;
    for (float delay : delays) {
        low = std::min(low, delay);
        high = std::max(high, delay);
        sum += delay;
    }
    EXPECT_GE(low, 2.0f);
    EXPECT_LT(high, 8.0f);
    EXPECT_NEAR(sum / float(delays.size()), 5.0f, 0.6f) << "spread evenly";
    EXPECT_LT(low, 3.0f);
    EXPECT_GT(high, 7.0f);
}

TEST_F(AmbientSounds, TheLayersOwnRangeFallsBackToTheTemplatesPerValue)
{
    AddLayer({3.0f, 3.0f});
    ambience->Init();
    cEntity* entity = Instantiate(base);
    cAmbientSoundLayer& layer = *Ambience(entity).Layers[0];
    // Set before OnGameStart, so only the min is -1 and falls back to 3, while the max of 6 is
    // kept.
    layer.MinMaxDelay = {-1.0f, 6.0f};
    entity->OnGameStart();
    EXPECT_EQ(layer.MinMaxDelay.x, 3.0f);
    EXPECT_EQ(layer.MinMaxDelay.y, 6.0f);
    // The delay is drawn from (3, 6), so it is at least 3.
    EXPECT_GE(layer.Delay, 3.0f);
}

TEST_F(AmbientSounds, ALayerClearedWhileWaitingPlaysOnceMoreAndStops)
{
    AddLayer({5.0f, 5.0f});
    cEntity* entity = Running();
    // Disabled after the first 5 s delay was drawn: that wait still runs out and plays, and the
    // redraw then gives -1.
    Ambience(entity).Layers[0]->Enabled = false;
    EXPECT_EQ(PlaysOver(entity, 31.0f), 1);
    EXPECT_EQ(Ambience(entity).Layers[0]->Delay, -1.0f);
}

TEST_F(AmbientSounds, EachPlayStartsAtTheEntitysPositionOfThatMoment)
{
    AddLayer({1.0f, 1.0f});
    cEntity* entity = Running();
    mat4x3 matrix = kMat4x3Identity;
    Mat4x3SetColumn(matrix, 3, float3{12.0f, 3.0f, -7.0f});
    // The entity is moved after it started running; the play at 1 s must use this position.
    entity->SetMatrix(matrix);
    // int(1.1 × 60) / 2 gives 33 updates of 2/60 s, which is 1.1 s and past the 1 s delay.
    PlaysOver(entity, 1.1f);
    const cSoundSystemSound* played = Ambience(entity).Layers[0]->Sound.GetSound();
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->Position.x, 12.0f);
    EXPECT_EQ(played->Position.z, -7.0f);
}

TEST_F(AmbientSounds, TheUpdateRunsEverySecondFrame)
{
    AddLayer({1.0f, 1.0f});
    Running();
    int32_t callbacks = 0;
    // The entity template holds one subscribing component, so one callback every second frame
    // fills half of the phases.
    for (int32_t phase = 0; phase < base->UpdatePhases().PhaseCount(); ++phase)
        callbacks += int32_t(base->UpdatePhases().Phase(phase).size());
    EXPECT_EQ(callbacks, base->UpdatePhases().PhaseCount() / 2);
}

}  // namespace
