#pragma once
// Random timers of visual gadgets. A component whose template holds an enabled cVGEF_Random
// starts, for each gadget with a cVGEA_Random among its actions, a timer that runs the first
// such action after a delay drawn from its Delay range, and again after each fire, for as long
// as the gadget lives. Further random actions of a gadget are never used.

#include "engine/core/math/vector.h"
#include "engine/world/gadgets/visual_gadget.h"

class cVGEF_Random : public cVGEventFilter {
    BRISOLT_CLASS(cVGEF_Random, cVGEventFilter);

public:
    cString GetDescription() const override { return cString("Random time period"); }
};

class cVGEA_Random : public cVGEventAction {
    BRISOLT_CLASS(cVGEA_Random, cVGEventAction);

public:
    static void DeclareProperties(cClassRecord& record);

    cString GetDescription() const override { return cString("Random time period"); }
    // Seconds: minimum + a draw of the main target's generator over the range; the minimum
    // without a draw when the maximum is not above it.
    float DrawDelay() const;

    float2 Delay = {10.0f, 20.0f};   // minimum, maximum
};

// The gadget's first random action; null without one.
const cVGEA_Random* FirstRandomAction(const cVisualGadgetBase& gadget);
