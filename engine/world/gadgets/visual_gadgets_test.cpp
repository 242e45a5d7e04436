// Visual gadgets on an entity whose model is a root node with the children "light" and
// "spark": the first-match dispatch of messages to the gadgets' actions, the node binding, and
// the toggle-node and effect gadgets' actions.

#include "engine/core/app/app_control.h"
#include "engine/core/io/memory_stream.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/array_operation.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property.h"
#include "engine/core/resources/resource.h"
#include "engine/effects/effect.h"
#include "engine/effects/effect_resource.h"
#include "engine/effects/effect_server.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/entity_base.h"
#include "engine/world/entity/world.h"
#include "engine/world/game/game.h"
#include "engine/world/gadgets/vg_effect.h"
#include "engine/world/gadgets/vg_toggle_node.h"
#include "engine/world/gadgets/visual_gadgets_component.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Every action a gadget runs, as "<node name>:<action>".
std::vector<std::string>& GadgetJournal()
{
    // A static journal, so gadget code outside the fixture can write to it; SetUp and Send clear
    // it before each use.
    static std::vector<std::string> journal;
    return journal;
}

}  // namespace

class cJournalGadgetBase : public cVisualGadgetBase {
    BRISOLT_CLASS(cJournalGadgetBase, cVisualGadgetBase);
};

class cJournalGadget : public cVisualGadget {
    BRISOLT_CLASS(cJournalGadget, cVisualGadget);

public:
    void PlayShow() override { Write("play"); }
    void StopHide() override { Write("stop"); }
    void Break() override { Write("break"); }

private:
    void Write(const char* action)
    {
        // A gadget with no bound node writes an empty name, so its lines start with a colon.
        const cString& name = Node() != nullptr ? Node()->GetName() : cString();
        GadgetJournal().push_back(std::string(name.Text(), size_t(name.Length())) + ":" + action);
    }
};

// A model of a root node "root" with the children "light" and "spark".
class cGadgetModelResource : public cResource {
    BRISOLT_CLASS(cGadgetModelResource, cResource);

public:
    cGadgetModelResource()
    {
        // The root is referenced here and released in the destructor, so the model lives as long
        // as the resource.
        m_root = static_cast<c3DNode*>(cClassRecord::CreateInstance(c3DNode::Class(), 0));
        m_root->AddRef();
        m_root->SetName(cString("root"));
        // The children light and spark give gadgets named nodes to bind to; any other name binds
        // nothing.
        for (const char* name : {"light", "spark"}) {
            auto* child = static_cast<c3DNode*>(cClassRecord::CreateInstance(c3DNode::Class(), 0));
            child->SetName(cString(name));
            m_root->AddChild(child);
        }
    }
    ~cGadgetModelResource() override { m_root->Release(); }
    cObject* GetContent() override { return m_root; }

private:
    c3DNode* m_root;
};

BRISOLT_REGISTER_CLASS(cJournalGadgetBase);
BRISOLT_REGISTER_CLASS(cJournalGadget);
BRISOLT_REGISTER_CLASS(cGadgetModelResource);

namespace {

constexpr cMessageType kTypeA = {7, 1};
constexpr cMessageType kTypeB = {7, 2};

using Action = std::pair<cMessageType, int32_t>;

class VisualGadgetsTest : public ::testing::Test {
protected:
    // The class hierarchy is finalised before any instance is created through the registry.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        GadgetJournal().clear();
        // The server, game, world and app control are fixture members, not registry-created
        // objects, and are marked member-owned.
        for (cObject* object : std::initializer_list<cObject*>{&game, &server, &world, &appControl})
            object->MarkMemberOwned();
        // The game is flagged initialised and the app is put in game mode before the entity base
        // is built.
        game.SetFlags(kObjectInitialised);
        appControl.Mode = kAppModeGame;
        base = Keep(static_cast<cEntityBase*>(cClassRecord::CreateInstance(cEntityBase::Class(), 0)));
        base->SetName(cString("props/lamp.base"));
        // The model is set through the reflected "Model" property and kept alive by the fixture.
        base->GetClass()->Properties().FindProperty("Model")->SetObject(
            base, -1, Keep(cClassRecord::CreateInstance(cGadgetModelResource::Class(), 0)));
        cObject* made = cClassRecord::CreateInstance(cVisualGadgetsComponentBase::Class(), 0);
        // The component template goes into the entity base through the array operation; a negative
        // result fails the setup.
        ASSERT_GE(base->AccessComponents(kArrayOpInsert, -1, &made), 0);
        gadgets = static_cast<cVisualGadgetsComponentBase*>(made);
    }
    void TearDown() override
    {
        // Released in reverse order of Keep, so the entity made last is released before the entity
        // base it came from.
        for (auto it = owned.rbegin(); it != owned.rend(); ++it)
            (*it)->Release();
    }

    template <typename T>
    T* Keep(T* object)
    {
        object->AddRef();
        owned.push_back(object);
        return object;
    }

    // Appends a filter to the component template. A disabled filter lets a test check that it
    // subscribes nothing.
    void AddFilter(cMessageType type, bool enabled = true)
    {
        auto* filter = static_cast<cVGEventFilter*>(cClassRecord::CreateInstance(cVGEventFilter::Class(), 0));
        filter->EventType = type;
        filter->Enabled = enabled;
        gadgets->Events.PushBack(filter);
    }
    // Builds a gadget template of kind T with one action per (type, value) pair. The actions keep
    // the given order, which is the order FindAction scans.
    template <typename T = cJournalGadgetBase>
    T* AddGadget(const char* node, std::initializer_list<Action> actions, bool enabled = true)
    {
        auto* gadget = static_cast<T*>(cClassRecord::CreateInstance(T::Class(), 0));
        gadget->NodeName = cString(node);
        gadget->Enabled = enabled;
        for (const auto& [type, value] : actions) {
            auto* action = static_cast<cVGEventAction*>(cClassRecord::CreateInstance(cVGEventAction::Class(), 0));
            action->EventType = type;
            action->Action = value;
            gadget->Actions.PushBack(action);
        }
        gadgets->Gadgets.PushBack(gadget);
        return gadget;
    }
    // The template started, an entity made from it.
    cEntity* Entity()
    {
        // The component template is initialised first. Then the entity is made from the base, kept
        // for TearDown, and initialised.
        gadgets->Init();
        auto* entity = Keep(static_cast<cEntity*>(base->Instantiate(0)));
        entity->Init();
        return entity;
    }
    static cVisualGadgetsComponent& Component(cEntity* entity)
    {
        // The component template was the only one inserted, so the run-time component sits at
        // index 0.
        return *static_cast<cVisualGadgetsComponent*>(entity->ComponentAt(0));
    }
    static std::vector<std::string> Send(cEntity* entity, cMessageType type)
    {
        // The journal is cleared so only the lines of this one dispatch are returned.
        GadgetJournal().clear();
        entity->GetEntityBase()->DispatchMessage(entity, entity, type, nullptr);
        return GadgetJournal();
    }

    cMessageServer server;
    cGame game;
    cWorld world;
    cAppControl appControl;
    cEntityBase* base = nullptr;
    cVisualGadgetsComponentBase* gadgets = nullptr;
    std::vector<cObject*> owned;
};

using Lines = std::vector<std::string>;

TEST_F(VisualGadgetsTest, EachGadgetTakesItsFirstActionOfTheTypeInGadgetOrder)
{
    AddFilter(kTypeA);
    AddFilter(kTypeB);
    // This filter's type is kNoEventType, so it registers no handler.
    AddFilter(kNoEventType);
    // light's first kTypeA action is Ignore, so its later Play/Show never runs. The disabled
    // "missing" template gets no run-time gadget, and the "" gadget binds the root node and writes
    // "root".
    AddGadget("light", {{kTypeA, cVGEventActionEnum::kIgnore}, {kTypeA, cVGEventActionEnum::kPlayShow},
                        {kTypeB, cVGEventActionEnum::kStopHide}});
    AddGadget("missing", {{kTypeA, cVGEventActionEnum::kBreak}}, false);
    AddGadget("spark", {{kTypeA, cVGEventActionEnum::kPlayShow}, {kTypeB, cVGEventActionEnum::kBreak},
                        {kNoEventType, cVGEventActionEnum::kPlayShow}});
    AddGadget("", {{kTypeA, cVGEventActionEnum::kStopHide}});
    cEntity* entity = Entity();

    ASSERT_EQ(Component(entity).Gadgets().Count(), 3) << "the disabled gadget gets no run-time gadget";
    EXPECT_EQ(Send(entity, kTypeA), (Lines{"spark:play", "root:stop"})) << "an Ignore first hides the later action";
    EXPECT_EQ(Send(entity, kTypeB), (Lines{"light:stop", "spark:break"}));
    EXPECT_EQ(Send(entity, kNoEventType), Lines{}) << "(-1, -1) never matches";
    // No filter subscribed {7, 3} and no action names it.
    EXPECT_EQ(Send(entity, {7, 3}), Lines{}) << "a type no action names";
    GadgetJournal().clear();
    Component(entity).BreakAll();
    EXPECT_EQ(GadgetJournal(), (Lines{"light:break", "spark:break", "root:break"}));
    GadgetJournal().clear();
    // Suspend, called through the cComponent base, forwards to BreakAll and gives the same three
    // lines in gadget order.
    static_cast<cComponent*>(entity->ComponentAt(0))->Suspend();
    EXPECT_EQ(GadgetJournal(), (Lines{"light:break", "spark:break", "root:break"}))
        << "the first kind-specific operation of a car taken out breaks every gadget";
}

TEST_F(VisualGadgetsTest, TwoFiltersOfOneTypeRunTheActionsTwiceAndDisabledOnesNone)
{
    AddFilter(kTypeA);
    // Two filters of one type register two handlers, so each kTypeA message reaches OnMessage
    // twice.
    AddFilter(kTypeA);
    AddFilter(kTypeB, false);
    AddGadget("light", {{kTypeA, cVGEventActionEnum::kPlayShow}, {kTypeB, cVGEventActionEnum::kPlayShow}});
    cEntity* entity = Entity();
    EXPECT_EQ(Send(entity, kTypeA), (Lines{"light:play", "light:play"}));
    EXPECT_EQ(Send(entity, kTypeB), Lines{}) << "no enabled filter subscribed it";

    // Unsubscribe on the template removes the handlers of the enabled typed filters.
    gadgets->Unsubscribe();
    EXPECT_EQ(Send(entity, kTypeA), Lines{}) << "unsubscribed";
}

TEST_F(VisualGadgetsTest, ATogglePlaysShowAndStopHidesItsNodeAndBreakLeavesIt)
{
    AddFilter(kTypeA);
    AddFilter(kTypeB);
    AddFilter({7, 3});
    // light hides on kTypeA, shows on kTypeB and breaks on {7, 3}. The second toggle names a node
    // the model lacks.
    AddGadget<cVGToggleNodeBase>("light", {{kTypeA, cVGEventActionEnum::kStopHide},
                                           {kTypeB, cVGEventActionEnum::kPlayShow},
                                           {{7, 3}, cVGEventActionEnum::kBreak}});
    AddGadget<cVGToggleNodeBase>("missing", {{kTypeA, cVGEventActionEnum::kStopHide}});
    cEntity* entity = Entity();
    c3DNode* light = c3DNode::FindByName(entity->GetModelNode(), cString("light"));
    ASSERT_NE(light, nullptr);
    ASSERT_EQ(Component(entity).Gadgets()[0]->Node(), light);
    EXPECT_EQ(Component(entity).Gadgets()[1]->Node(), nullptr) << "no node of that name";

    // Trace: kTypeA hides light, {7, 3} is Break and leaves it hidden, kTypeB shows it, and kTypeA
    // hides it again.
    const struct {
        cMessageType type;
        bool hidden;
    } steps[] = {{kTypeA, true}, {{7, 3}, true}, {kTypeB, false}, {kTypeA, true}};
    for (const auto& step : steps) {
        // The changed flag is cleared before each message so that it reflects only the latest
        // dispatch.
        light->SetState(k3DNodeFlagsChanged, false);
        Send(entity, step.type);
        EXPECT_EQ(light->HasState(k3DNodeHidden), step.hidden) << step.type.b;
    }
    // After the loop light is hidden, so kTypeB changes its state and should set the changed flag.
    light->SetState(k3DNodeFlagsChanged, false);
    Send(entity, kTypeB);
    EXPECT_TRUE(light->HasState(k3DNodeFlagsChanged)) << "the render side learns of the change";
}

// An effect file of one template without items, in the text form.
constexpr const char* kEmptyEffectFile = R"(<?xml version="1.0" encoding="utf-8"?>
<file>
  <desc>
    <properties><Float v="1"/></properties>
    <classes><cEffectBase v="100"><Radius v="1"/></cEffectBase></classes>
  </desc>
  <cEffectBase><Radius v="2"/></cEffectBase>
</file>
)";

TEST_F(VisualGadgetsTest, AnEffectGadgetKeepsOneRunningEffectAndStopsAndKillsIt)
{
    // An effect server for the effects the gadgets start, marked member-owned like the fixture's
    // other servers.
    cEffectServer effects;
    effects.MarkMemberOwned();
    auto* resource = Keep(static_cast<cEffectResource*>(cClassRecord::CreateInstance(cEffectResource::Class(), 0)));
    // The effect file is read from memory, as text, with no stream header.
    cFixMemoryStream stream(kEmptyEffectFile, std::strlen(kEmptyEffectFile));
    ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
    ASSERT_TRUE(resource->Load(stream));
    AddFilter(kTypeA);
    AddFilter(kTypeB);
    AddFilter({7, 3});
    // Two effect gadgets share one resource: one is on spark and the other names a node that does
    // not exist.
    for (const char* node : {"spark", "missing"}) {
        auto* gadget = AddGadget<cVGEffectBase>(node, {{kTypeA, cVGEventActionEnum::kPlayShow},
                                                       {kTypeB, cVGEventActionEnum::kStopHide},
                                                       {{7, 3}, cVGEventActionEnum::kBreak}});
        gadget->EffectResource.object = resource;
    }
    cEntity* entity = Entity();
    auto* onNode = static_cast<cVGEffect*>(Component(entity).Gadgets()[0]);
    auto* atEntity = static_cast<cVGEffect*>(Component(entity).Gadgets()[1]);

    Send(entity, kTypeA);
    cEffect* first = onNode->Effect();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(atEntity->Effect(), nullptr) << "without a node: at the entity's matrix";
    // A second Play/Show while the effect runs keeps that effect instead of starting another.
    Send(entity, kTypeA);
    EXPECT_EQ(onNode->Effect(), first) << "the running effect goes on";
    Send(entity, kTypeB);
    EXPECT_TRUE(first->Stopping);
    // Play/Show after Stop/Hide starts a new effect; the stopping one is not killed.
    Send(entity, kTypeA);
    ASSERT_NE(onNode->Effect(), first) << "a second effect while the first fades";
    EXPECT_FALSE(first->Killed);
    Send(entity, {7, 3});
    EXPECT_TRUE(onNode->Effect()->Killed);
    // Clearing the server removes its effects, and the gadget's effect goes with them.
    effects.Clear();
    EXPECT_EQ(onNode->Effect(), nullptr) << "gone with the server's effects";
    // Break and Stop/Hide with no effect left; the test only requires that they return.
    Send(entity, {7, 3});
    Send(entity, kTypeB);
}

TEST_F(VisualGadgetsTest, AnEffectGadgetWithoutATemplatePlaysNothing)
{
    AddFilter(kTypeA);
    // The gadget's EffectResource is left unset.
    AddGadget<cVGEffectBase>("spark", {{kTypeA, cVGEventActionEnum::kPlayShow}});
    cEntity* entity = Entity();
    Send(entity, kTypeA);
    auto* effect = static_cast<cVGEffect*>(Component(entity).Gadgets()[0]);
    EXPECT_EQ(effect->Effect(), nullptr);
    // StopHide and Break on a gadget that never got an effect; as with the final calls of the
    // previous test, they need only return.
    effect->StopHide();
    effect->Break();
}

}  // namespace
