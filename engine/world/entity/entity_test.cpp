/*
 * Tests entities made from templates inside a world while the application is in game mode. It
 * covers component creation, copied flags, unique names, script groups, the cloned model node's
 * colour and hide state, Init messages, physics without a physics scene, cleanup on destruction,
 * graph containers and template Init. The fixture holds the world and app control; Template,
 * ModelTemplate and Named build the templates and instances.
 */
#include "engine/world/entity/entity_test_support.h"

#include "engine/core/app/app_control.h"
#include "engine/core/lua/lua_group.h"
#include "engine/core/reflection/property.h"
#include "engine/effects/effect_server.h"
#include "engine/world/entity/engine_components.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/world/entity/entity_enums.h"
#include "engine/world/entity/world.h"

#include <string>

namespace {

using Lines = std::vector<std::string>;

std::string Text(const cString& text)
{
    return std::string(text.Text(), static_cast<size_t>(text.Length()));
}

// Journals the second field of the message type, which the subscriptions below set to the entity
// message code, e.g. "message 4" for Relocate.
void JournalMessage(cObject*, const cMessage& message)
{
    Journal().push_back("message " + std::to_string(message.type.b));
}

class EntityInWorld : public EntityTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first; then the world and app control are marked member-owned
        // and the mode set to game, the mode the hide-flag cases change per row.
        EntityTest::SetUp();
        world.MarkMemberOwned();
        appControl.MarkMemberOwned();
        appControl.Mode = kAppModeGame;
    }

    cEntityBase* Template(const char* name)
    {
        auto* base = Make<cEntityBase>();
        base->SetName(cString(name));
        return base;
    }
    // A template whose model is a root node with one child.
    cEntityBase* ModelTemplate()
    {
        auto* base = Template("props/barrel.base");
        // Sets the "Model" property through reflection, index -1, to a test resource whose content
        // is a root node with one child.
        base->GetClass()->Properties().FindProperty("Model")->SetObject(base, -1, Make<cTestModelResource>());
        return base;
    }
    cEntity* Named(cEntityBase* base, const char* requested)
    {
        cEntity* entity = Instantiate(base);
        entity->SetName(cEntity::MakeUniqueName(cString(requested), entity));
        return entity;
    }

    cWorld world;
    cAppControl appControl;
};

TEST_F(EntityInWorld, InitFromBaseMakesOneComponentPerTemplateAndCopiesFlags)
{
    auto* base = Template("props/cone.base");
    AddComponent<cJournalComponentBase>(base);
    AddComponent<cOtherComponentBase>(base);
    base->SetSnapType(2);
    base->SetFlags(kEntityBaseScalable | kEntityBasePaintable);

    cEntity* entity = Instantiate(base);

    ASSERT_EQ(entity->ComponentCount(), 2);
    EXPECT_TRUE(entity->ComponentAt(0)->IsA(cJournalComponent::Class()));
    EXPECT_TRUE(entity->ComponentAt(1)->IsA(cOtherComponent::Class()));
    EXPECT_EQ(entity->ComponentAt(1)->GetEntity(), entity);
    EXPECT_EQ(entity->GetSnapType(), 2);
    EXPECT_TRUE(entity->HasFlags(kEntityScalable));
    EXPECT_TRUE(entity->HasFlags(kObjectMarked));
    EXPECT_EQ(entity->GetModelNode(), nullptr) << "a template without a model gives no node";
}

TEST_F(EntityInWorld, UniqueNamesCountFromZeroAndReuseFreedNames)
{
    auto* barrel = Template("props/barrel.base");
    cEntity* first = Named(barrel, "");
    cEntity* second = Named(barrel, "");
    // An empty request uses the template file name without folder and extension:
    // "props/barrel.base" gives "barrel - 0", then "barrel - 1".
    EXPECT_EQ(Text(first->GetName()), "barrel - 0");
    EXPECT_EQ(Text(second->GetName()), "barrel - 1");

    owned.erase(std::find(owned.begin(), owned.end(), first));
    first->Release();
    EXPECT_EQ(Text(Named(barrel, "")->GetName()), "barrel - 0") << "a dead entity's name is free again";

    Named(barrel, "car - 7");
    EXPECT_EQ(Text(Named(barrel, "car - 7")->GetName()), "car - 0") << "a taken number is replaced from 0";
    EXPECT_EQ(Text(Named(barrel, "car")->GetName()), "car") << "a free name is kept";
    EXPECT_EQ(Text(Named(barrel, "car")->GetName()), "car - 1") << "car - 0 is taken already";
}

TEST_F(EntityInWorld, RenamingToATakenNameIsIgnoredForANamedEntity)
{
    auto* base = Template("props/cone.base");
    Named(base, "gate");
    cEntity* other = Named(base, "post");
    // A named entity renamed to a name another entity holds keeps its old name, and the name index
    // still maps "post" to it.
    other->SetName(cString("gate"));
    EXPECT_EQ(Text(other->GetName()), "post");
    EXPECT_EQ(world.NameIndex().Find(cString("post")), other);
}

TEST_F(EntityInWorld, ScriptGroupsAreSortedWithoutDuplicatesAndFollowMembership)
{
    cLuaGroups& groups = *world.ScriptGroups();
    for (uint32_t id : {2u, 5u, 7u, 9u, 11u}) {
        auto* group = static_cast<cLuaGroup*>(cClassRecord::CreateInstance(cLuaGroup::Class(), 0));
        cString name;
        name.Format("g%u", id);
        group->SetName(name);
        group->SetID(id);
        groups.GetGroups().PushBack(group);
    }
    cEntity* entity = Named(Template("props/cone.base"), "cone");

    // Groups are the four bytes of a cColor with 255 as empty: {5, 5, 2, 255} is stored sorted and
    // deduplicated as {2, 5, 255, 255}.
    entity->SetScriptGroups(cColor{{5, 5, 2, 255}});
    EXPECT_EQ(entity->GetScriptGroups(), (cColor{{2, 5, 255, 255}}));
    EXPECT_EQ(groups.FindGroup(cString("g5"))->GetMember(0), entity);
    EXPECT_TRUE(entity->IsInScriptGroup(cString("g2")));

    EXPECT_TRUE(entity->AddScriptGroup(cString("g9")));
    EXPECT_TRUE(entity->AddScriptGroup(cString("g7")));
    EXPECT_EQ(entity->GetScriptGroups(), (cColor{{2, 5, 7, 9}}));
    // All four bytes are taken by 2, 5, 7 and 9, so g11 is refused; rejoining g7 still counts as
    // success and an unknown group fails.
    EXPECT_FALSE(entity->AddScriptGroup(cString("g11"))) << "a fifth group";
    EXPECT_TRUE(entity->AddScriptGroup(cString("g7"))) << "already a member";
    EXPECT_FALSE(entity->AddScriptGroup(cString("none")));

    entity->RemoveScriptGroup(cString("g5"));
    EXPECT_EQ(entity->GetScriptGroups(), (cColor{{2, 7, 9, 255}}));
    EXPECT_EQ(groups.FindGroup(cString("g5"))->GetMember(0), nullptr);

    // Renaming updates group membership: g9 lists the entity once, at member 0, not as a stale
    // entry plus a new one.
    entity->SetName(cString("renamed"));
    EXPECT_EQ(groups.FindGroup(cString("g9"))->GetMember(0), entity) << "membership follows the name";
    EXPECT_EQ(groups.FindGroup(cString("g9"))->GetMember(1), nullptr) << "left and joined once";
}

TEST_F(EntityInWorld, ModelNodeIsAClonePointingBackWithTheModelColour)
{
    cEntity* entity = Instantiate(ModelTemplate());
    c3DNode* node = entity->GetModelNode();
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->ChildCount(), 1);
    // The root clone's owner entry points back at the entity.
    EXPECT_EQ(node->StorageOwner()->Get(), entity);
    EXPECT_FALSE(node->ChildAt(0)->HasStorageProperty(k3DStorageOwner)) << "slot 0 on the root only";

    entity->SetModelColor(cColor{{255, 0, 0, 128}});

    // Colour bytes become floats divided by 255: 255, 0, 0, 128 gives 1, 0, 0 and about 0.502, on
    // the root and on the child, each marked storage-changed.
    for (c3DNode* n : {node, node->ChildAt(0)}) {
        const float4* colour = n->StorageValue(k3DStorageModelColor);
        ASSERT_NE(colour, nullptr);
        EXPECT_FLOAT_EQ(colour->x, 1.0f);
        EXPECT_FLOAT_EQ(colour->y, 0.0f);
        EXPECT_FLOAT_EQ(colour->z, 0.0f);
        EXPECT_FLOAT_EQ(colour->w, 128.0f / 255.0f);
        EXPECT_TRUE(n->HasState(k3DNodeStorageChanged));
    }
}

TEST_F(EntityInWorld, HideFlagsHideTheNodeByMode)
{
    struct Case {
        int32_t mode;
        uint32_t flags;
        bool hidden;
        const char* why;
    };
    // In game mode a node hides when the visible bit is clear or every hide bit is set; the editor
    // looks at the visible bit only.
    const Case cases[] = {
        {kAppModeGame, kEntityVisibleBit, false, "visible"},
        {kAppModeGame, 0, true, "visible bit clear"},
        {kAppModeGame, kEntityVisibleBit | kEntityHideBits, true, "all hide bits set"},
        {kAppModeGame, kEntityVisibleBit | 0x7FFFFF, false, "some hide bits set"},
        {kAppModeEditor, kEntityVisibleBit | kEntityHideBits, false, "the editor counts the visible bit only"},
        {kAppModeEditor, kEntityHideBits, true, "editor, visible bit clear"},
    };
    cEntityBase* base = ModelTemplate();
    for (const Case& c : cases) {
        appControl.Mode = c.mode;
        // Each row uses a fresh instance of the same template so earlier rows leave no state; the
        // node must also be marked flags-changed.
        cEntity* entity = Instantiate(base);
        entity->SetHideFlags(c.flags, true);
        EXPECT_EQ(entity->GetModelNode()->HasState(k3DNodeHidden), c.hidden) << c.why;
        EXPECT_TRUE(entity->GetModelNode()->HasState(k3DNodeFlagsChanged)) << c.why;
    }
}

TEST_F(EntityInWorld, SetVisibleAloneLeavesTheNodeUntilTheNextHideFlagsChange)
{
    cEntity* entity = Instantiate(ModelTemplate());
    entity->SetHideFlags(kEntityVisibleBit, true);
    // SetVisible does not touch the node; the hidden state changes only when SetHideFlags runs
    // again.
    entity->SetVisible(false);
    EXPECT_FALSE(entity->GetModelNode()->HasState(k3DNodeHidden));
    entity->SetHideFlags(0, true);
    EXPECT_TRUE(entity->GetModelNode()->HasState(k3DNodeHidden));
}

TEST_F(EntityInWorld, PlacedEntityHearsRelocateBeforeRevive)
{
    // Subscribes the journal handler to Revive (0) and Relocate (4) sent by any cEntity.
    for (int32_t code : {kEntityRevive, kEntityRelocate}) {
        server.Subscribe(&game, &JournalMessage, {cEntity::Class()->Index(), code});
    }
    cEntity* entity = Instantiate(ModelTemplate());
    mat4x3 placed = kMat4x3Identity;
    placed.m[0][3] = 4.0f;
    entity->SetLocalMatrix(placed);
    // Init on an entity with a model node sends Relocate before Revive and copies the x
    // translation, 4, into the node's local matrix.
    entity->Init();

    EXPECT_EQ(Journal(), (Lines{"message 4", "message 0"}));
    EXPECT_EQ(entity->GetModelNode()->LocalMatrix().m[0][3], 4.0f);

    Journal().clear();
    cEntity* bare = Instantiate(Template("props/marker.base"));
    bare->SetPosition({1, 2, 3});
    EXPECT_EQ(Journal(), Lines{}) << "no model node: the matrix is stored, no Relocate";
    // The z of 3 set above reads back from m[2][3] of the world matrix.
    EXPECT_EQ(bare->GetWorldMatrix().m[2][3], 3.0f);
}

TEST_F(EntityInWorld, RotationAndItsAnglesReadBack)
{
    cEntity* entity = Instantiate(Template("props/marker.base"));
    entity->SetPosition({1, 2, 3});
    entity->SetRotation({0.5f, -0.25f, 0.0f});
    // Heading and pitch are read back within 1e-5, while y = 2 stays in m[1][3].
    EXPECT_NEAR(entity->GetHeading(), 0.5f, 1e-5f);
    EXPECT_NEAR(entity->GetPitch(), -0.25f, 1e-5f);
    EXPECT_EQ(entity->GetWorldMatrix().m[1][3], 2.0f) << "the translation stays";
}

TEST_F(EntityInWorld, PhysicsStateWithoutAnEnginePhysicsScene)
{
    struct Case {
        int32_t phType;
        bool model;
        int32_t state;
        const char* why;
    };
    // Without an engine physics scene, kPhysxNone stays none, kPhysxKinematic with a model falls
    // back to static, and kPhysxDynamic without a model node also ends static.
    const Case cases[] = {
        {kPhysxNone, true, kPhysxNone, "no physics"},
        {kPhysxKinematic, true, kPhysxStatic, "no physics object can be made: static"},
        {kPhysxDynamic, false, kPhysxStatic, "no model node to place it at: static"},
    };
    for (const Case& c : cases) {
        cEntityBase* base = c.model ? ModelTemplate() : Template("props/marker.base");
        base->PhType = c.phType;
        cEntity* entity = Instantiate(base);
        entity->Init();
        EXPECT_EQ(entity->GetPhysicsState(), c.state) << c.why;
    }
}

TEST_F(EntityInWorld, DestroyedEntityStopsTheEffectsOfItsNodeAndLeavesTheNameMap)
{
    cEffectServer effects;
    effects.MarkMemberOwned();
    auto* effect = Make<cEffectBase>();
    cEntity* entity = Named(ModelTemplate(), "lamp");
    std::span<cObject* const> children = entity->GetModelNode()->GetChildren();
    ASSERT_EQ(children.size(), 1u);
    // One effect plays on the model's child node, the other at an identity matrix without a node;
    // only the first is tied to the entity.
    cEffect* bound = effects.PlayOnNode(effect, static_cast<c3DNode*>(children[0]), cString("glow"));
    cEffect* free = effects.Play(effect, kMat4x3Identity, nullptr, cString("smoke"));

    // Leaving the fixture's owned list before Release makes the entity die here, which stops
    // node-bound effects and removes "lamp" from the name index.
    owned.erase(std::find(owned.begin(), owned.end(), entity));
    entity->Release();

    EXPECT_TRUE(bound->Stopping) << "an effect on any node below the entity's node";
    EXPECT_FALSE(free->Stopping);
    EXPECT_FALSE(world.NameIndex().Contains(cString("lamp")));
}

TEST_F(EntityInWorld, GraphContainersTakeTheWorldsGraphsLastFirst)
{
    cObject* graphs[2];
    for (cObject*& graph : graphs) {
        graph = cClassRecord::CreateInstance(c3DNode::Class(), 0);
        world.Graphs().PushBack(graph);
    }
    auto* base = Template("props/sign.base");
    AddComponent<c3DGraphContainerComponentBase>(base);
    AddComponent<c3dSplineContainerComponentBase>(base);

    cEntity* first = Instantiate(base);
    first->Init();
    cEntity* second = Instantiate(base);
    second->Init();
    cEntity* third = Instantiate(base);
    third->Init();

    auto held = [](cEntity* entity, int32_t slot) {
        return static_cast<c3DGraphContainerComponent*>(entity->ComponentAt(slot))->Held();
    };
    // Graphs are handed out from the end: first takes graphs[1], second graphs[0], and afterwards
    // the world's list is empty.
    EXPECT_EQ(held(first, 0), graphs[1]);
    EXPECT_EQ(held(second, 0), graphs[0]);
    EXPECT_EQ(held(third, 0), nullptr) << "an empty list leaves the container empty";
    EXPECT_EQ(static_cast<c3dSplineContainerComponent*>(first->ComponentAt(1))->Held(), nullptr) << "no splines";
    EXPECT_EQ(world.Graphs().Count(), 0);
}

TEST_F(EntityInWorld, PhysxComponentMakesItsTemplateDynamic)
{
    auto* base = Template("props/crate.base");
    base->PhType = kPhysxStatic;
    AddComponent<cPhysxComponentBase>(base);
    // Adding the component alone leaves PhType static; the template's Init turns it dynamic.
    EXPECT_EQ(base->PhType, kPhysxStatic);
    base->Init();
    EXPECT_EQ(base->PhType, kPhysxDynamic);
}

TEST_F(EntityInWorld, TestComponentRegistersItsHandlersAtInit)
{
    auto* base = Template("props/test.base");
    AddComponent<cTestComponentBase>(base);
    base->Init();
    EXPECT_EQ(base->MessageHandlers().Count(), 1);
    EXPECT_EQ(base->UpdatePhases().Phase(0).size(), 1u);
    cEntity* entity = Instantiate(base);
    entity->SetPosition({0, 0, 1});
    // Runs phase 0 for the entity with a one-second step; only that the call returns is checked.
    base->RunUpdatePhase(0, entity, 1.0f);
}

}  // namespace
