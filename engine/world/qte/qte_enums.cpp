/*
 * Fills the editor's choice lists for quick-time events. Each Fill first adds the empty choice,
 * then adds one value text per name, each with an empty display name. Event names come from the
 * current events container. Spline names come from the main target's registered splines, and a
 * spline is kept only when the given finder returns a component for it.
 */
#include "engine/world/qte/qte_enums.h"

#include "engine/platform/main_target/main_target.h"
#include "engine/scene/spline/spline.h"
#include "engine/world/qte/qte_event.h"

BRISOLT_REGISTER_CLASS(ecQTEEvents);
BRISOLT_REGISTER_CLASS(ecQTESpline);
BRISOLT_REGISTER_CLASS(ecCameraSpline);

namespace {

// Adds the name as a value text and, beside it, an empty display name, so each value added here
// has one name.
void AddChoice(cAttributeEnumItem& enumeration, const cString& name)
{
    cStringW wide;
    name.ToWide(wide);
    enumeration.AddValueText(wide);
    enumeration.AddName(cStringW());
}

// The registered splines for which `find` finds a component.
template <typename Component>
void AddSplines(cAttributeEnumItem& enumeration, Component* (*find)(const c3dSpline&))
{
    AddChoice(enumeration, cString());
    cMainTarget* target = cMainTarget::Instance();
    // Without a main target only the empty choice is listed.
    if (target == nullptr) {
        return;
    }
    const cMainTargetList& splines = target->Splines();
    for (int32_t i = 0; i < splines.Count(); ++i) {
        cObject* object = splines.At(i);
        // Null slots and objects that are not splines are skipped.
        if (object != nullptr && object->IsA(c3dSpline::Class())) {
            const auto& spline = *static_cast<const c3dSpline*>(object);
            if (find(spline) != nullptr) {
                AddChoice(enumeration, spline.GetName());
            }
        }
    }
}

}  // namespace

void ecQTEEvents::Fill(cObject*)
{
    AddChoice(*this, cString());
    if (const cQTEEventsContainer* container = cQTEEventsContainer::Current()) {
        for (int32_t i = 0; i < container->QTEEvents.Count(); ++i) {
            if (const cQTEEvent* event = container->QTEEvents[i]) {
                AddChoice(*this, event->GetName());
            }
        }
    }
}

void ecQTESpline::Fill(cObject*)
{
    AddSplines(*this, &FindPlaneSplineComponent);
}

void ecCameraSpline::Fill(cObject*)
{
    AddSplines(*this, &FindCameraSplineComponent);
}
