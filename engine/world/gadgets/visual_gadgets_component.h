#pragma once
// The visual-gadgets component. Its template lists the event types the entity's gadgets listen
// to and the gadget templates; starting it subscribes one message handler per enabled filter
// with a type (two filters of one type: two handlers, so the gadgets react twice), and with a
// specials filter the every-frame update of the threshold events (vg_specials.h). The entity
// template drops the records of a component it no longer holds, so a destroyed template needs
// no unsubscription. The run-time
// component holds one run-time gadget per enabled gadget template, in order, and gives each
// message to every gadget: the gadget's first action of that type decides. Main thread only.

#include "engine/core/object/ptr_arrays.h"
#include "engine/world/entity/component.h"
#include "engine/world/entity/entity_update_callback.h"
#include "engine/world/gadgets/visual_gadget.h"

class cVisualGadgetsSpecials;


class cVisualGadgetsComponentBase : public cComponentBase {
    BRISOLT_CLASS(cVisualGadgetsComponentBase, cComponentBase);

public:
    static void DeclareProperties(cClassRecord& record);

    // Subscribe.
    void Start() override;
    void Subscribe();
    void Unsubscribe();

    cMPtrArray<cVGEventFilter> Events;
    cMPtrArray<cVisualGadgetBase> Gadgets;
    // Set by Subscribe: an enabled random filter, an enabled specials filter.
    bool HasRandom = false;
    bool HasSpecials = false;

private:
    bool m_subscribed = false;
};

class cVisualGadgetsComponent : public cComponent {
    BRISOLT_CLASS(cVisualGadgetsComponent, cComponent);

public:
    static void DeclareProperties(cClassRecord& record);

    ~cVisualGadgetsComponent() override;

    // One run-time gadget per enabled gadget template, bound to this component; then the
    // random timers and the specials when the template has them.
    void Init() override;
    void OnMessage(const EntityMessage* message);
    // Break on every gadget, in order: a car taken out of the race kills its gadgets' effects.
    void BreakAll();
    // The kind-specific operation the vehicle code calls on a car it takes out: BreakAll.
    void Suspend() override { BreakAll(); }
    // The every-frame update of the specials.
    void UpdateSpecials(float seconds);

    const cVisualGadgetsComponentBase& Template() const
    {
        return *static_cast<const cVisualGadgetsComponentBase*>(Base());
    }
    const cMPtrArray<cVisualGadget>& Gadgets() const { return m_gadgets; }
    cVisualGadgetsSpecials* Specials() const { return m_specials; }

private:
    cMPtrArray<cVisualGadget> m_gadgets;
    cVisualGadgetsSpecials* m_specials = nullptr;   // owned
};
