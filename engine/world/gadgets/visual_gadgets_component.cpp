/*
 * Subscribes a component template to its entity base's messages and runs the run-time component
 * that owns the gadgets. Subscribe, called from Start, registers OnMessage for each typed filter
 * and records whether random and specials filters exist. Each run-time component's Init reads
 * those two flags, so the template has to be subscribed before its components are initialised for
 * timers and specials to start. Messages then flow from the entity base to OnMessage and on to
 * each gadget's Run.
 */
#include "engine/world/gadgets/visual_gadgets_component.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/world/entity/entity_base.h"
#include "engine/world/gadgets/vg_random.h"
#include "engine/world/gadgets/vg_specials.h"

BRISOLT_REGISTER_CLASS(cVisualGadgetsComponentBase);
BRISOLT_REGISTER_CLASS(cVisualGadgetsComponent);

void cVisualGadgetsComponentBase::DeclareProperties(cClassRecord& record)
{
    using C = cVisualGadgetsComponentBase;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtrArray>("Events", &C::Events)
        .Attribute<cAttributeClass>("cVGEventFilter", kPropAttrReferencedClass);
    declare.Add<cPropertyMPtrArray>("Gadgets", &C::Gadgets)
        .Attribute<cAttributeClass>("cVisualGadgetBase", kPropAttrReferencedClass);
}

void cVisualGadgetsComponentBase::Start() { Subscribe(); }

void cVisualGadgetsComponentBase::Subscribe()
{
    cEntityBase* base = EntityBase();
    const int32_t slot = SlotKey();
    // Nothing happens without an entity base or a slot. m_subscribed turns a second call into a
    // no-op, so a repeated Start registers no handler twice.
    if (base == nullptr || slot == -1 || m_subscribed)
        return;
    m_subscribed = true;
    for (int32_t i = 0; i < Events.Count(); ++i) {
        const cVGEventFilter* filter = Events[i];
        if (!filter->Enabled)
            continue;
        // Random and specials filters only set their flags. A filter of kNoEventType registers
        // nothing, so that type never reaches a gadget.
        if (filter->IsA(cVGEF_Random::Class()))
            HasRandom = true;
        else if (filter->IsA(cVGEF_Specials::Class()))
            HasSpecials = true;
        else if (filter->EventType != kNoEventType)
            base->AddMessageHandler(filter->EventType, slot, &cVisualGadgetsComponent::OnMessage);
    }
    if (HasSpecials)
        base->AddUpdateCallback(1, slot, &cVisualGadgetsComponent::UpdateSpecials);
}

void cVisualGadgetsComponentBase::Unsubscribe()
{
    cEntityBase* base = EntityBase();
    if (base == nullptr || !m_subscribed)
        return;
    m_subscribed = false;
    // The flags are cleared as well, so a component initialised after Unsubscribe starts no timers
    // or specials.
    HasRandom = HasSpecials = false;
    for (int32_t i = 0; i < Events.Count(); ++i) {
        const cVGEventFilter* filter = Events[i];
        if (filter->Enabled && !filter->IsA(cVGEF_Random::Class()) && !filter->IsA(cVGEF_Specials::Class()) &&
            filter->EventType != kNoEventType)
            base->RemoveMessageHandler(this, filter->EventType, AsMessageMethod(&cVisualGadgetsComponent::OnMessage));
    }
    // Removed whether or not a specials callback was added.
    base->RemoveUpdateCallback(this, AsUpdateMethod(&cVisualGadgetsComponent::UpdateSpecials));
}

void cVisualGadgetsComponent::DeclareProperties(cClassRecord&) {}

cVisualGadgetsComponent::~cVisualGadgetsComponent()
{
    // m_specials is owned by the component and is destroyed with it.
    if (m_specials != nullptr)
        m_specials->Destroy();
}

void cVisualGadgetsComponent::Init()
{
    cComponent::Init();
    const cVisualGadgetsComponentBase& base = Template();
    for (int32_t i = 0; i < base.Gadgets.Count(); ++i) {
        cVisualGadgetBase* gadgetBase = base.Gadgets[i];
        if (!gadgetBase->Enabled)
            continue;
        auto* gadget = static_cast<cVisualGadget*>(gadgetBase->Instantiate(-1));
        if (gadget == nullptr)
            continue;
        // A gadget the array could not take is destroyed at once instead of being left without an
        // owner.
        if (!m_gadgets.PushBack(gadget)) {
            gadget->Destroy();
            continue;
        }
        // SetOwner has to precede Init, because Init finds the node through the owner's entity.
        gadget->SetOwner(this);
        gadget->Init();
    }
    // Timers start only after every gadget exists. Each gadget with a random action gets one timer
    // whose first delay is drawn here; OnRandomTimer renews it after each fire.
    if (base.HasRandom)
        for (int32_t i = 0; i < m_gadgets.Count(); ++i)
            if (const cVGEA_Random* action = FirstRandomAction(m_gadgets[i]->Template()))
                m_gadgets[i]->ScheduleRandom(action->DrawDelay());
    // Created once. A repeated Init reuses the object, and Bind resets its remembered values to
    // zero.
    if (base.HasSpecials && m_specials == nullptr)
        m_specials = static_cast<cVisualGadgetsSpecials*>(
            cClassRecord::CreateInstance(cVisualGadgetsSpecials::Class(), 8));
    if (m_specials != nullptr)
        m_specials->Bind(this);
}

void cVisualGadgetsComponent::OnMessage(const EntityMessage* message)
{
    if (message == nullptr)
        return;
    // Every gadget is asked, in template order, and each decides by its first action of the
    // message's type.
    for (int32_t i = 0; i < m_gadgets.Count(); ++i)
        if (const cVGEventAction* action = m_gadgets[i]->Template().FindAction(message->type))
            m_gadgets[i]->Run(action->Action);
}

void cVisualGadgetsComponent::BreakAll()
{
    for (int32_t i = 0; i < m_gadgets.Count(); ++i)
        m_gadgets[i]->Break();
}

// The frame time is not used, because Update works from the entity's current values.
void cVisualGadgetsComponent::UpdateSpecials(float)
{
    if (m_specials != nullptr)
        m_specials->Update();
}
