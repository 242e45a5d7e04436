/*
 * Registers the threshold classes, converts their thresholds from text units and runs the
 * per-frame threshold check of one run-time component. Bind points a cVisualGadgetsSpecials at its
 * component and that component's entity and zeroes the remembered values. Update is called from
 * the component's every-frame callback: it reads the entity's current speed, |roll| and |pitch|,
 * and runs Play/Show or Stop/Hide on each gadget whose special action's value crossed its band
 * since the previous call. It then stores the current values for the next call.
 */
#include "engine/world/gadgets/vg_specials.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/effects/effect_activity.h"
#include "engine/world/entity/entity.h"
#include "engine/world/gadgets/visual_gadgets_component.h"

#include <algorithm>
#include <cmath>
#include <numbers>

BRISOLT_REGISTER_CLASS(cVGEF_Specials);
BRISOLT_REGISTER_CLASS(cVGEA_Special);
BRISOLT_REGISTER_CLASS(cVGEA_Special_SpeedThreshold);
BRISOLT_REGISTER_CLASS(cVGEA_Special_RollThreshold);
BRISOLT_REGISTER_CLASS(cVGEA_Special_PitchThreshold);
BRISOLT_REGISTER_CLASS(cVGEA_Special_RollOrPitchThreshold);
BRISOLT_REGISTER_CLASS(cVisualGadgetsSpecials);

void cVGEA_Special::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    // Scale converts the entered value to the stored unit: 36 km/h is stored as 36 / 3.6 = 10 m/s.
    declare.Add<cPropertyFloat>("SpeedThreshold", &cVGEA_Special::SpeedThreshold)
        .Help("Speed threshold (km/h)")
        .Range(0.001, 1000.0)
        .Scale(1.0f / 3.6f);
    // 180 degrees is stored as 180 x pi / 180 = pi radians, the unit Update compares with the
    // entity's absolute roll and pitch.
    declare.Add<cPropertyFloat>("AngleThreshold", &cVGEA_Special::AngleThreshold)
        .Help("Angle threshold (degrees)")
        .Range(0.001, 360.0)
        .Scale(std::numbers::pi_v<float> / 180.0f);
}

void cVisualGadgetsSpecials::Bind(cVisualGadgetsComponent* component)
{
    m_component = component;
    m_entity = component != nullptr ? component->GetEntity() : nullptr;
    // With the previous values at zero, a first Update whose value is already at or above 1.05 x a
    // positive threshold runs Play/Show. Stop/Hide cannot fire until a value has first been above
    // 0.95 x the threshold.
    m_speed = m_roll = m_pitch = 0.0f;
}

void cVisualGadgetsSpecials::Update()
{
    const auto* entity = static_cast<const cEntity*>(m_entity.Get());
    // When the component or the weakly held entity is gone, the remembered values are left as they
    // were.
    if (m_component == nullptr || entity == nullptr)
        return;
    const float speed = entity->GetSpeed();
    const float roll = std::fabs(entity->GetRoll());
    const float pitch = std::fabs(entity->GetPitch());
    const cMPtrArray<cVisualGadget>& gadgets = m_component->Gadgets();
    for (int32_t g = 0; g < gadgets.Count(); ++g) {
        cVisualGadget* gadget = gadgets[g];
        const cMPtrArray<cVGEventAction>& actions = gadget->Template().Actions;
        for (int32_t a = 0; a < actions.Count(); ++a) {
            if (!actions[a]->IsA(cVGEA_Special::Class()))
                continue;
            const auto* special = static_cast<const cVGEA_Special*>(actions[a]);
            float value = 0.0f;
            float previous = 0.0f;
            // Roll, pitch and roll-or-pitch all use AngleThreshold; only kSpeed replaces it, and
            // an unknown kind skips the action.
            float threshold = special->AngleThreshold;
            switch (special->ThresholdKind) {
            case cVGEA_Special::kSpeed:
                value = speed;
                previous = m_speed;
                threshold = special->SpeedThreshold;
                break;
            case cVGEA_Special::kRoll:
                value = roll;
                previous = m_roll;
                break;
            case cVGEA_Special::kPitch:
                value = pitch;
                previous = m_pitch;
                break;
            case cVGEA_Special::kRollOrPitch:
                value = std::max(roll, pitch);
                previous = std::max(m_roll, m_pitch);
                break;
            default:
                continue;
            }
            // The hysteresis works on the last frame's value, not on a stored on/off state. With a
            // threshold of 10 m/s, up is 10.5 and down is 9.5: going from 10 to 11 plays, 11 to 10
            // fires nothing, 10 to 9 stops, and 9 to 10 fires nothing. A jump from 11 straight to
            // 9 stops in one frame.
            const float up = 1.05f * threshold;
            const float down = 0.95f * threshold;
            if (value >= up) {
                if (previous < up) {
                    NoteEffectActivity(kEffectActivityGadgetThreshold);
                    gadget->PlayShow();
                }
            } else if (previous > down && value <= down) {
                NoteEffectActivity(kEffectActivityGadgetThreshold);
                gadget->StopHide();
            }
        }
    }
    // Stored only after every gadget and action has been checked, so all actions of one frame
    // compare against the same previous values.
    m_speed = speed;
    m_roll = roll;
    m_pitch = pitch;
}
