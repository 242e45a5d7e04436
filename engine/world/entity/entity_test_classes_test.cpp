/*
 * Registers the test component, entity and resource classes and implements them. Every handler
 * appends a string to one shared journal. The Start methods register handlers and update callbacks
 * on the template. They do so either under a component's slot key with component methods or under
 * kEntityComponentKey with entity methods.
 */
#include "engine/world/entity/entity_test_classes.h"

#include "engine/world/entity/entity_base.h"
#include "engine/world/entity/entity_enums.h"

#include <cstdio>

BRISOLT_REGISTER_CLASS(cJournalComponentBase);
BRISOLT_REGISTER_CLASS(cJournalComponent);
BRISOLT_REGISTER_CLASS(cOtherComponentBase);
BRISOLT_REGISTER_CLASS(cOtherComponent);
BRISOLT_REGISTER_CLASS(cJournalEntityBase);
BRISOLT_REGISTER_CLASS(cJournalEntity);
BRISOLT_REGISTER_CLASS(cRemovalEntityBase);
BRISOLT_REGISTER_CLASS(cRemovalEntity);
BRISOLT_REGISTER_CLASS(cTestModelResource);

std::vector<std::string>& Journal()
{
    // Function-local static: one journal for the whole test run, emptied only when a test clears
    // it.
    static std::vector<std::string> journal;
    return journal;
}

void cJournalComponentBase::Start()
{
    // Counted before the checks, so a Start without a template or with key -1 still increments
    // starts but registers nothing.
    ++starts;
    cEntityBase* base = EntityBase();
    const int32_t key = SlotKey();
    if (base == nullptr || key == -1) {
        return;
    }
    base->AddMessageHandler({cEntity::Class()->Index(), kEntityCollide}, key, &cJournalComponent::OnCollide);
    base->AddUpdateCallback(period, key, &cJournalComponent::OnUpdate);
}

void cJournalComponent::OnCollide(const EntityMessage*)
{
    Journal().push_back(label + ":collide");
}

void cJournalComponent::OnUpdate(float seconds)
{
    char text[32];
    // Four decimals, e.g. 0.5 seconds gives "component:update 0.5000" with the default label.
    std::snprintf(text, sizeof(text), ":update %.4f", static_cast<double>(seconds));
    Journal().push_back(label + text);
}

void cJournalEntity::OnCollide(const EntityMessage*)
{
    Journal().push_back("entity:collide");
}

void cJournalEntity::OnUpdate(float)
{
    Journal().push_back("entity:update");
    if (duringUpdate) {
        duringUpdate(this);
    }
}

void cJournalEntityBase::Start()
{
    AddMessageHandler({cEntity::Class()->Index(), kEntityCollide}, kEntityComponentKey, &cJournalEntity::OnCollide);
    AddUpdateCallback(1, kEntityComponentKey, &cJournalEntity::OnUpdate);
}

void cRemovalEntityBase::Start()
{
    const cMessageType collide{cEntity::Class()->Index(), kEntityCollide};
    // Registered in the order A, B, C, D on the same Collide type; B calls duringB when it is set.
    AddMessageHandler(collide, kEntityComponentKey, &cRemovalEntity::A);
    AddMessageHandler(collide, kEntityComponentKey, &cRemovalEntity::B);
    AddMessageHandler(collide, kEntityComponentKey, &cRemovalEntity::C);
    AddMessageHandler(collide, kEntityComponentKey, &cRemovalEntity::D);
}

void cRemovalEntity::B(const EntityMessage*)
{
    Journal().push_back("B");
    if (duringB) {
        duringB(this);
    }
}

cTestModelResource::cTestModelResource()
{
    m_root = static_cast<c3DNode*>(cClassRecord::CreateInstance(c3DNode::Class(), 0));
    // The resource holds one reference to the root, dropped by its destructor; the child is
    // attached under the root.
    m_root->AddRef();
    m_root->SetName(cString("root"));
    auto* child = static_cast<c3DNode*>(cClassRecord::CreateInstance(c3DNode::Class(), 0));
    child->SetName(cString("child"));
    m_root->AddChild(child);
}

cTestModelResource::~cTestModelResource()
{
    m_root->Release();
}
