/*
 * Tests the entity template's tables with small templates and components that write their calls to
 * a journal. Each test builds templates with Make, adds components with AddComponent, starts them,
 * instantiates an entity and compares the journal or the table state. Covered are message order,
 * phase lists, update periods, pooled records, removal during dispatch, slot map ambiguity, the
 * Components accessor, start-up and snap types.
 */
#include "engine/world/entity/entity_test_support.h"

#include "engine/core/reflection/property.h"
#include "engine/world/entity/entity_enums.h"

#include <string>

namespace {

using Lines = std::vector<std::string>;

cMessageType Collide()
{
    // The Collide key, used both by the template handlers and by the server subscription.
    return {cEntity::Class()->Index(), kEntityCollide};
}

void JournalSubscriber(cObject*, const cMessage&)
{
    Journal().push_back("subscriber");
}

TEST_F(EntityTest, MessageReachesEntityThenComponentThenSubscribers)
{
    // Handlers run in registration order, here the entity's before the component's, and
    // subscribers come last.
    auto* base = Make<cJournalEntityBase>();
    AddComponent<cJournalComponentBase>(base);
    base->StartAll();
    cEntity* entity = Instantiate(base);
    server.Subscribe(&game, &JournalSubscriber, Collide());

    entity->SendEntityMessage(kEntityCollide);

    EXPECT_EQ(Journal(), (Lines{"entity:collide", "component:collide", "subscriber"}));
}

TEST_F(EntityTest, MessageWithoutHandlersGoesStraightToTheMessageServer)
{
    // A plain template has no handlers, yet the server still receives the message.
    auto* base = Make<cEntityBase>();
    cEntity* entity = Instantiate(base);
    server.Subscribe(&game, &JournalSubscriber, Collide());

    entity->SendEntityMessage(kEntityCollide);

    EXPECT_EQ(Journal(), (Lines{"subscriber"}));
}

TEST_F(EntityTest, PhaseListsHoldACallbackEveryPeriodTicks)
{
    struct Case {
        int32_t phases;
        int32_t period;
        int32_t uses;
        const char* why;
    };
    const Case cases[] = {
        {60, 1, 60, "period 1 is in every phase"},
        {60, 7, 9, "period 7 is in phases 0, 7, ..., 56"},
        {60, 61, 1, "a period above the phase count is in phase 0 only"},
        {30, 1, 30, "the table has the scheduler's frequency of phases, not a fixed 60"},
        {30, 7, 5, "period 7 of 30 phases: 0, 7, 14, 21, 28"},
    };
    for (const Case& c : cases) {
        cEntityPhaseTable table(c.phases);
        EntityUpdateCallback record{kEntityComponentKey, nullptr, 0, 0, nullptr};
        ASSERT_TRUE(table.Add(&record, c.period)) << c.why;
        EXPECT_EQ(table.PhaseCount(), c.phases) << c.why;
        EXPECT_EQ(record.useCount, c.uses) << c.why;
        int32_t listed = 0;
        for (int32_t q = 0; q < c.phases; ++q) {
            // A callback is in phase q exactly when q is a multiple of its period.
            const bool expected = q % c.period == 0;
            EXPECT_EQ(table.Phase(q).size(), expected ? 1u : 0u) << c.why << ", phase " << q;
            listed += static_cast<int32_t>(table.Phase(q).size());
        }
        EXPECT_EQ(listed, c.uses) << c.why;
        table.Remove(kEntityComponentKey, nullptr);
        // After removal the phase start table ends at 0, so no phase holds an entry.
        EXPECT_EQ(table.PhaseStart()[c.phases], 0) << c.why;
    }
}

TEST_F(EntityTest, UpdateCallbackRunsInItsPhasesWithPeriodTimesDt)
{
    auto* base = Make<cEntityBase>();
    AddComponent<cJournalComponentBase>(base)->period = 7;
    base->StartAll();
    cEntity* entity = Instantiate(base);

    // Of phases 0, 1, 6, 7 and 57, only 0 and 7 are multiples of 7. Each run passes 7 × 1/60.
    for (int32_t q : {0, 1, 6, 7, 57}) {
        base->RunUpdatePhase(q, entity, 1.0f / 60.0f);
    }

    EXPECT_EQ(Journal(), (Lines{"component:update 0.1167", "component:update 0.1167"}));
    // The component's single callback holds one pooled record.
    EXPECT_EQ(game.UpdateRecordPool().BlocksInUse(), 1);
}

TEST_F(EntityTest, UpdateRecordsReturnToThePoolWithTheirTemplate)
{
    auto* base = Make<cJournalEntityBase>();
    AddComponent<cJournalComponentBase>(base)->period = 3;
    base->StartAll();
    EXPECT_EQ(game.UpdateRecordPool().BlocksInUse(), 2);

    owned.pop_back();
    // Releasing the template must return every record it took back to the pool.
    base->Release();

    EXPECT_EQ(game.UpdateRecordPool().BlocksInUse(), 0);
}

TEST_F(EntityTest, HandlerRemovingRegistrationsDuringDispatchNeitherSkipsNorRepeats)
{
    struct Case {
        cEntityMessageMethod removed;
        Lines during;
        Lines after;
        const char* why;
    };
    const Case cases[] = {
        {AsMessageMethod(&cRemovalEntity::A), {"A", "B", "C", "D"}, {"B", "C", "D"}, "an earlier handler"},
        {AsMessageMethod(&cRemovalEntity::B), {"A", "B", "D", "C"}, {"A", "D", "C"}, "the running handler: the last takes its place"},
        {AsMessageMethod(&cRemovalEntity::D), {"A", "B", "C"}, {"A", "B", "C"}, "a later handler does not run"},
    };
    for (const Case& c : cases) {
        auto* base = Make<cRemovalEntityBase>();
        base->StartAll();
        cEntity* entity = Instantiate(base);
        // Handler B removes one registration while the dispatch runs. The second send shows the
        // table afterwards.
        cRemovalEntity::duringB = [&](cRemovalEntity*) {
            base->RemoveMessageHandler(nullptr, Collide(), c.removed);
        };
        Journal().clear();
        entity->SendEntityMessage(kEntityCollide);
        EXPECT_EQ(Journal(), c.during) << c.why;
        cRemovalEntity::duringB = nullptr;
        Journal().clear();
        entity->SendEntityMessage(kEntityCollide);
        EXPECT_EQ(Journal(), c.after) << c.why;
    }
}

TEST_F(EntityTest, TwoComponentsOfOneClassGetNothingAndAThirdRetakesTheSlot)
{
    auto* base = Make<cJournalEntityBase>();
    auto* first = AddComponent<cJournalComponentBase>(base);
    AddComponent<cJournalComponentBase>(base);
    AddComponent<cOtherComponentBase>(base);
    const int32_t key = base->ComponentKeyOf(first);
    // Two components of one class make the key ambiguous, so it maps to no slot.
    EXPECT_EQ(base->SlotOfKey(key), -1);
    base->StartAll();
    cEntity* entity = Instantiate(base);

    entity->SendEntityMessage(kEntityCollide);
    base->RunUpdatePhase(0, entity, 1.0f);

    // Only the entity's handler and callback run, because the component records of the ambiguous
    // key have no receiver.
    EXPECT_EQ(Journal(), (Lines{"entity:collide", "entity:update"}));
    EXPECT_EQ(base->SlotOfKey(base->ComponentKeyOf(base->Components()[2])), 2) << "the other class keeps its slot";
    AddComponent<cJournalComponentBase>(base);
    EXPECT_EQ(base->SlotOfKey(key), 3) << "a third component of the class takes the map entry again";
}

TEST_F(EntityTest, ComponentsAccessorRefusesNullAndRemovalFreesTheSlot)
{
    auto* base = Make<cEntityBase>();
    cObject* none = nullptr;
    // A null object is refused without touching the array.
    EXPECT_EQ(base->AccessComponents(kArrayOpInsert, -1, &none), -1);
    EXPECT_EQ(base->Components().Count(), 0);

    auto* component = AddComponent<cJournalComponentBase>(base);
    const int32_t key = base->ComponentKeyOf(component);
    EXPECT_EQ(base->SlotOfKey(key), 0);
    base->AccessComponents(kArrayOpRemove, 0, nullptr);
    EXPECT_EQ(base->SlotOfKey(key), -1);
    EXPECT_EQ(base->ComponentSlotMap().Count(), 0) << "trailing empty entries are dropped";
}

TEST_F(EntityTest, StartAllStartsTemplateAndComponentsOnce)
{
    // With the initialised flag cleared, Init leaves starting to StartAll.
    game.ClearFlags(kObjectInitialised);
    auto* base = Make<cEntityBase>();
    auto* component = AddComponent<cJournalComponentBase>(base);
    base->Init();
    EXPECT_FALSE(base->HasFlags(kEntityBaseStarted)) << "not before the game object is initialised";
    EXPECT_EQ(component->starts, 0);

    game.SetFlags(kObjectInitialised);
    base->StartAll();
    // Repeated StartAll calls and a later Init still start the template and its component only
    // once.
    base->StartAll();
    base->Init();
    EXPECT_TRUE(base->HasFlags(kEntityBaseStarted));
    EXPECT_EQ(component->starts, 1);

    auto* late = Make<cEntityBase>();
    auto* lateComponent = AddComponent<cJournalComponentBase>(late);
    late->Init();
    EXPECT_TRUE(late->HasFlags(kEntityBaseStarted)) << "a template loaded after the game initialised starts in Init";
    EXPECT_EQ(lateComponent->starts, 1);
}

TEST_F(EntityTest, SnapTypeIsAViewOfTwoFlags)
{
    struct Case {
        int32_t set;
        int32_t read;
        bool terrainRelative;
        bool alignToTerrain;
    };
    // Value 5 is unknown, so the flags from the previous case (2) remain.
    const Case cases[] = {{0, 0, false, false}, {1, 1, true, false}, {2, 2, false, true}, {5, 2, false, true}};
    auto* base = Make<cEntityBase>();
    for (const Case& c : cases) {
        base->SetSnapType(c.set);
        EXPECT_EQ(base->GetSnapType(), c.read) << "set " << c.set;
        EXPECT_EQ(base->HasFlags(kEntityBaseTerrainRelative), c.terrainRelative) << "set " << c.set;
        EXPECT_EQ(base->HasFlags(kEntityBaseAlignToTerrain), c.alignToTerrain) << "set " << c.set;
    }
    base->SetSnapType(2);
    // Setting the hidden TerrainRelative property directly leaves both flags set. AlignToTerrain
    // is checked first, so the snap type stays 2.
    base->GetClass()->Properties().FindProperty("TerrainRelative")->FromString(base, -1, cStringW(u"1"));
    EXPECT_TRUE(base->HasFlags(kEntityBaseTerrainRelative | kEntityBaseAlignToTerrain));
    EXPECT_EQ(base->GetSnapType(), 2);
}

}  // namespace
