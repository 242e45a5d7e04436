// Reverb areas: the reverb made at start of running, placed at the entity on "Relocate" only,
// switched only on a change of Active, and released with the area.

#include "engine/core/math/mat4x3.h"
#include "engine/sound/reverb_preset.h"
#include "engine/world/entity/entity_enums.h"
#include "engine/world/sound/car_sound_test_fixture.h"
#include "engine/world/sound/reverb_area.h"

#include <gtest/gtest.h>

namespace {

// Each test's entity template carries one reverb area template; the sound fixture's FMOD host
// records each reverb's state and the calls made to it.
class ReverbAreas : public CarSoundTest {
protected:
    ReverbAreas()
    {
        // A preset known to the sound system; an area references it only where a test sets its
        // ReverbPreset.
        preset = new cReverbPreset_FMOD;
        preset->SetName(cString("Generic"));
        sound.ReverbPresets.PushBack(preset);
        base = NewEntityBase();
        AddComponent<cReverbAreaBase>(base)->Init();
    }
    // The area is the entity's only component, at index 0.
    static cReverbArea& Area(cEntity* entity) { return *static_cast<cReverbArea*>(entity->ComponentAt(0)); }
    // Reads what the FMOD host holds for the area's reverb; valid only once the reverb exists.
    static fmod_host::cReverbState State(const cReverbArea& area)
    {
        fmod_host::cReverbState state;
        EXPECT_TRUE(fmod_host::GetReverbState(static_cast<cSoundSystemReverb_FMOD*>(area.Reverb())->Reverb, state));
        return state;
    }
    // Moves the entity and sends its "Relocate".
    static void MoveTo(cEntity* entity, const float3& position)
    {
        mat4x3 matrix = kMat4x3Identity;
        Mat4x3SetColumn(matrix, 3, position);
        entity->SetMatrix(matrix);
        // Without this message the area would not move, even though the matrix changed.
        Send(entity, {cEntity::Class()->Index(), kEntityRelocate});
    }

    cReverbPreset* preset = nullptr;
    cEntityBase* base = nullptr;
};

TEST_F(ReverbAreas, StartOfRunningPlacesTheReverbAtTheEntityWithTheDefaultDistances)
{
    cEntity* entity = Instantiate(base);
    cReverbArea& area = Area(entity);
    EXPECT_EQ(area.MinMaxDistance.x, 490.0f);
    EXPECT_EQ(area.MinMaxDistance.y, 500.0f);
    EXPECT_TRUE(area.GetActive());
    // Set before start of running, since only OnStartRunning reads the preset.
    area.ReverbPreset.object = preset;
    MoveTo(entity, {4.0f, 1.0f, -2.0f});
    EXPECT_EQ(area.Reverb(), nullptr) << "Relocate before start of running does nothing";

    entity->StartRunning();
    ASSERT_NE(area.Reverb(), nullptr);
    // Position (4, 1, -2) was set before start; it reaches the reverb only through the placement
    // made at start of running.
    fmod_host::cReverbState state = State(area);
    EXPECT_EQ(state.position.x, 4.0f);
    EXPECT_EQ(state.position.z, -2.0f);
    EXPECT_EQ(state.minDistance, 490.0f) << "full reverb within 490 units";
    EXPECT_EQ(state.maxDistance, 500.0f) << "none beyond 500";
    EXPECT_TRUE(state.active);

    MoveTo(entity, {9.0f, 0.0f, 3.0f});
    EXPECT_EQ(State(area).position.x, 9.0f) << "Relocate moves it";
}

TEST_F(ReverbAreas, OnlyAChangeOfActiveReachesTheReverb)
{
    cEntity* entity = Instantiate(base);
    cReverbArea& area = Area(entity);
    area.ReverbPreset.object = preset;
    area.SetActive(false);
    entity->StartRunning();
    EXPECT_FALSE(State(area).active) << "set before the reverb existed, applied at start of running";

    // Clears the recorded calls so the counts below see only the calls that follow.
    fmod_host::ClearJournal();
    area.SetActive(false);
    EXPECT_TRUE(Calls("Reverb::setActive").empty()) << "the same value makes no call";
    area.SetActive(true);
    EXPECT_EQ(Calls("Reverb::setActive").size(), 1u);
    EXPECT_TRUE(State(area).active);
}

TEST_F(ReverbAreas, AnAreaWithoutPresetMakesNoReverbAndTheAreaReleasesItsOwn)
{
    cEntity* bare = Instantiate(base);
    // Without a preset there is no reverb, and moving or switching the area afterwards must do
    // nothing.
    bare->StartRunning();
    EXPECT_EQ(Area(bare).Reverb(), nullptr);
    MoveTo(bare, {1.0f, 0.0f, 0.0f});
    Area(bare).SetActive(false);

    // Instantiated by hand and referenced once, so the Release below drops the last reference and
    // the area's destructor runs.
    auto* entity = static_cast<cEntity*>(base->Instantiate(0));
    entity->AddRef();
    entity->Init();
    Area(entity).ReverbPreset.object = preset;
    entity->StartRunning();
    // The second start makes a new reverb, and Hold releases the first.
    entity->StartRunning();
    EXPECT_EQ(fmod_host::LiveReverbs(sound.GetSystem()), 1) << "a second start replaces the first reverb";
    entity->Release();
    EXPECT_EQ(fmod_host::LiveReverbs(sound.GetSystem()), 0);
}

}  // namespace
