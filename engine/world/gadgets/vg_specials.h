#pragma once
// Threshold events of visual gadgets. A component whose template holds an enabled
// cVGEF_Specials keeps a cVisualGadgetsSpecials that, every frame, compares its entity's speed
// and absolute roll and pitch with each special action of each gadget: a value reaching 1.05 x
// the threshold from below runs "Play/Show", one falling to 0.95 x the threshold from above
// runs "Stop/Hide"; the band between fires nothing again. Every special action is handled, not
// only the first. Thresholds read in km/h and degrees from text are stored in m/s and radians.

#include "engine/core/object/weak_ptr.h"
#include "engine/world/gadgets/visual_gadget.h"

class cVisualGadgetsComponent;

class cVGEF_Specials : public cVGEventFilter {
    BRISOLT_CLASS(cVGEF_Specials, cVGEventFilter);

public:
    cString GetDescription() const override { return cString("Specials"); }
};

class cVGEA_Special : public cVGEventAction {
    BRISOLT_CLASS(cVGEA_Special, cVGEventAction);

public:
    enum : int32_t { kSpeed = 0, kRoll = 1, kPitch = 2, kRollOrPitch = 3 };

    static void DeclareProperties(cClassRecord& record);

    float SpeedThreshold = 1.0f;   // m/s
    float AngleThreshold = 1.0f;   // radians
    int32_t ThresholdKind = kSpeed;
};

class cVGEA_Special_SpeedThreshold : public cVGEA_Special {
    BRISOLT_CLASS(cVGEA_Special_SpeedThreshold, cVGEA_Special);

public:
    cString GetDescription() const override { return cString("Speed threshold"); }
};

class cVGEA_Special_RollThreshold : public cVGEA_Special {
    BRISOLT_CLASS(cVGEA_Special_RollThreshold, cVGEA_Special);

public:
    cVGEA_Special_RollThreshold() { ThresholdKind = kRoll; }
    cString GetDescription() const override { return cString("Roll threshold"); }
};

class cVGEA_Special_PitchThreshold : public cVGEA_Special {
    BRISOLT_CLASS(cVGEA_Special_PitchThreshold, cVGEA_Special);

public:
    cVGEA_Special_PitchThreshold() { ThresholdKind = kPitch; }
    cString GetDescription() const override { return cString("Pitch threshold"); }
};

class cVGEA_Special_RollOrPitchThreshold : public cVGEA_Special {
    BRISOLT_CLASS(cVGEA_Special_RollOrPitchThreshold, cVGEA_Special);

public:
    cVGEA_Special_RollOrPitchThreshold() { ThresholdKind = kRollOrPitch; }
    cString GetDescription() const override { return cString("Roll or pitch threshold"); }
};

// The specials state of one run-time component: the previous speed, |roll| and |pitch|, 0 when
// bound.
class cVisualGadgetsSpecials : public cObject {
    BRISOLT_CLASS(cVisualGadgetsSpecials, cObject);

public:
    void Bind(cVisualGadgetsComponent* component);
    void Update();

private:
    cVisualGadgetsComponent* m_component = nullptr;   // the owner
    cWPtr m_entity;
    float m_speed = 0.0f;
    float m_roll = 0.0f;
    float m_pitch = 0.0f;
};
