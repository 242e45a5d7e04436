/*
 * Declares the reflected properties of filters, actions and gadget templates, and runs a run-time
 * gadget's actions. Init binds the gadget to a node of its owner's entity, so the owner has to be
 * set first. Run maps an action value to the virtual PlayShow, StopHide or Break that each gadget
 * kind overrides. ScheduleRandom and OnRandomTimer form a self-renewing chain: every fire runs the
 * template's first random action and then schedules the next fire.
 */
#include "engine/world/gadgets/visual_gadget.h"

#include "engine/core/app/scheduler.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_message_type.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_string.h"
#include "engine/core/resources/package_descriptor.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/world/entity/component.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/entity_enums.h"
#include "engine/world/gadgets/vg_random.h"

#include <iterator>

BRISOLT_REGISTER_CLASS(cVGEventActionEnum);
BRISOLT_REGISTER_CLASS(cVGEventFilter);
BRISOLT_REGISTER_CLASS(cVGEventAction);
BRISOLT_REGISTER_CLASS(cVisualGadgetBase);
BRISOLT_REGISTER_CLASS(cVisualGadget);

namespace {

// The scheduler group in which every random gadget timer is placed.
constexpr uint32_t kRandomTimerGroup = 16;

}  // namespace

void cVGEventActionEnum::Fill(cObject*)
{
    // The index of each name is its value, so this order has to match kIgnore, kPlayShow,
    // kStopHide and kBreak.
    static constexpr const char16_t* kNames[] = {u"Ignore", u"Play/Show", u"Stop/Hide", u"Break"};
    FillEnumeration(*this, kNames, int32_t(std::size(kNames)));
}

void cVGEventFilter::DeclareProperties(cClassRecord& record)
{
    using C = cVGEventFilter;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMessageType>("EventType", &C::EventType).Attribute<cEnumEntityMessageTypes>();
    declare.Add<cPropertyBool>("Enabled", &C::Enabled);
    declare.Add<cPropertyWPtr>("Owner", &C::Owner).Flag(kPropAttrOwnerPointer);
}

cString cVGEventFilter::GetDescription() const { return cMessageServer::DescribeMessageType(EventType); }

void cVGEventAction::DeclareProperties(cClassRecord& record)
{
    using C = cVGEventAction;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMessageType>("EventType", &C::EventType).Attribute<cEnumEntityMessageTypes>();
    declare.Add<cPropertyEnum>("Action", &C::Action).Attribute<cVGEventActionEnum>();
}

cString cVGEventAction::GetDescription() const { return cMessageServer::DescribeMessageType(EventType); }

void cVisualGadgetBase::DeclareProperties(cClassRecord& record)
{
    using C = cVisualGadgetBase;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyBool>("Enabled", &C::Enabled);
    declare.Add<cPropertyMPtrArray>("Actions", &C::Actions)
        .Attribute<cAttributeClass>("cVGEventAction", kPropAttrReferencedClass);
    declare.Add<cPropertyString>("NodeName", &C::NodeName);
    declare.Add<cPropertyWPtr>("Owner", &C::Owner).Flag(kPropAttrOwnerPointer);
}

// Scans in list order. The first entry whose type matches wins even when its action is Ignore, so
// a later entry of the same type is never reached.
const cVGEventAction* cVisualGadgetBase::FindAction(const cMessageType& type) const
{
    for (int32_t i = 0; i < Actions.Count(); ++i)
        if (Actions[i]->EventType == type)
            return Actions[i];
    return nullptr;
}

void cVisualGadget::DeclareProperties(cClassRecord&) {}

void cVisualGadget::SetOwner(cComponent* owner) { m_owner = owner; }

cEntity* cVisualGadget::Entity() const
{
    // The owner is held weakly; once the component is gone this yields null.
    const auto* owner = static_cast<const cComponent*>(m_owner.Get());
    return owner != nullptr ? owner->GetEntity() : nullptr;
}

c3DNode* cVisualGadget::Node() const { return static_cast<c3DNode*>(m_node.Get()); }

void cVisualGadget::Init()
{
    cDeed::Init();
    cEntity* entity = Entity();
    c3DNode* root = entity != nullptr ? entity->GetModelNode() : nullptr;
    // With an empty NodeName the gadget binds to the model's root node; otherwise it binds to the
    // named node under that root, or to none when no node has the name.
    m_node = Template().NodeName.IsEmpty() ? root : c3DNode::FindByName(root, Template().NodeName);
}

void cVisualGadget::Run(int32_t action)
{
    switch (action) {
    case cVGEventActionEnum::kPlayShow:
        PlayShow();
        break;
    case cVGEventActionEnum::kStopHide:
        StopHide();
        break;
    case cVGEventActionEnum::kBreak:
        Break();
        break;
    // kIgnore and any value outside the enumeration land here.
    default:
        break;
    }
}

bool cVisualGadget::ScheduleRandom(float delay)
{
    cScheduler* scheduler = cScheduler::Instance();
    // Returns false when no scheduler instance exists or when Schedule refuses the timer.
    return scheduler != nullptr && scheduler->Schedule(kRandomTimerGroup, delay, this, &cVisualGadget::OnRandomTimer);
}

void cVisualGadget::OnRandomTimer(float)
{
    // The template is read again on every fire, so each fire uses the action and Delay held at
    // that moment.
    const cVGEA_Random* action = FirstRandomAction(Template());
    if (action == nullptr)
        return;
    Run(action->Action);
    // The action runs before rescheduling. The result of ScheduleRandom is not checked, so a
    // refused timer ends the chain for this gadget.
    ScheduleRandom(action->DrawDelay());
}
