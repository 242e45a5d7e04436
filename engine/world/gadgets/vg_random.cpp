/*
 * Declares the random action's Delay range, draws a delay from it, and finds a gadget's first
 * random action; the gadget tests show timers use only that first one.
 */
#include "engine/world/gadgets/vg_random.h"

#include "engine/core/object/random.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/platform/main_target/main_target.h"

BRISOLT_REGISTER_CLASS(cVGEF_Random);
BRISOLT_REGISTER_CLASS(cVGEA_Random);

void cVGEA_Random::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat2>("Delay", &cVGEA_Random::Delay)
        .Help("Delay between events - min, max")
        .Range(0.01, 3600.0);
}

float cVGEA_Random::DrawDelay() const
{
    // A range whose maximum is not above its minimum, or a missing main target or generator,
    // yields the minimum Delay.x.
    if (Delay.y <= Delay.x)
        return Delay.x;
    cMainTarget* target = cMainTarget::Instance();
    auto* random = target != nullptr ? dynamic_cast<cRandom*>(target->RandomGenerator()) : nullptr;
    if (random == nullptr)
        return Delay.x;
    // Shifting off the low bit and scaling by 2^-31 gives the fraction of the range. For example,
    // a draw of 2^31 gives 2^30 × 2^-31 = 0.5, so a Delay of {1, 3} yields 2.
    return Delay.x + float(double(random->Next() >> 1) * 0x1p-31) * (Delay.y - Delay.x);
}

const cVGEA_Random* FirstRandomAction(const cVisualGadgetBase& gadget)
{
    // Scans the actions in list order and returns null when no action is a cVGEA_Random.
    for (int32_t i = 0; i < gadget.Actions.Count(); ++i)
        if (gadget.Actions[i]->IsA(cVGEA_Random::Class()))
            return static_cast<const cVGEA_Random*>(gadget.Actions[i]);
    return nullptr;
}
