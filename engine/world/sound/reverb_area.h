#pragma once
// A reverb area: the component that places one 3D reverb of the sound system in the level, its
// preset centred on the entity, fully heard within the minimum distance and not at all beyond
// the maximum. The reverb is made at start of running and follows the entity's "Relocate"
// messages only; an entity moved without one keeps its reverb where it was. Active can change at
// any time; before the reverb exists it takes effect at start of running. A missing preset or a
// sound system that is not started leaves the area without a reverb, and then every operation
// does nothing. Main thread only.

#include "engine/core/math/vector.h"
#include "engine/core/object/global_ref.h"
#include "engine/world/entity/component.h"
#include "engine/world/entity/entity_update_callback.h"

class cReverbPreset;
class cSoundSystemReverb;

class cReverbAreaBase : public cComponentBase {
    BRISOLT_CLASS(cReverbAreaBase, cComponentBase);

public:
    // Subscribes the entity's "Relocate".
    void Start() override;
};

class cReverbArea : public cComponent {
    BRISOLT_CLASS(cReverbArea, cComponent);

public:
    static void DeclareProperties(cClassRecord& record);

    // Releases the reverb.
    ~cReverbArea() override;

    // Makes the reverb from the preset at the entity's position and switches it by Active.
    void OnStartRunning() override;
    // Moves the reverb to the entity's position.
    void OnRelocate(const EntityMessage* message);
    // Only a change is stored and passed to the reverb.
    virtual void SetActive(bool active);
    bool GetActive() const { return m_active; }

    cReverbPreset* Preset() const;
    cSoundSystemReverb* Reverb() const { return m_reverb; }

    cGlobalRef ReverbPreset;
    float2 MinMaxDistance{490.0f, 500.0f};

private:
    // Holds `reverb`, releasing a different one held before.
    void Hold(cSoundSystemReverb* reverb);
    void PlaceAtEntity();

    bool m_active = true;
    cSoundSystemReverb* m_reverb = nullptr;   // owned; none before start of running
};
