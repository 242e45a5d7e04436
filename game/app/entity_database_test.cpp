/*
 * Tests EntityDatabase against a component database made fresh for each test. It covers type
 * registration and lookups, deferred parent links and depth-first search, swap-with-last removal,
 * moves between active and free lists, clearing, and the typed body helpers. The fixture clears
 * both databases before and after every test, so each test starts with no types, roots, links or
 * ids. Make builds a plain body of the prop type (or a given type) under an optional parent.
 * RootIds reads the root ids back in list order.
 */
#include "game/app/entity_database.h"

#include "game/app/component_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Hashed at compile time, so these values are used directly as type ids and as the component key.
constexpr uint32_t kPropType = StringHash("ConeEntityType");
constexpr uint32_t kCarType = StringHash("CarEntityType");
constexpr uint32_t kSpatial = StringHash("SpatialComponentData");

// Copies the first byte of its record, so a test can see that CreateEntity passed the record on to
// Create.
struct RecordingBody : GameEntityBody {
    void Create(const uint8_t* record) override { created = *record; }
    uint8_t created = 0;
};

class EntityDatabaseTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Made first, because the tests and TearDown both call ComponentDatabase::Instance().
        ComponentDatabase::Create(StringHash(ComponentDatabase::kName));
        // Get hands back one instance shared by every test, so leftovers from an earlier test are
        // cleared here and again in TearDown.
        database.Clear();
    }
    void TearDown() override
    {
        database.Clear();
        ComponentDatabase::Instance()->Clear();
    }

    std::shared_ptr<GameEntity> Make(uint32_t id, const std::shared_ptr<GameEntity>& parent = nullptr,
                                     uint32_t type = kPropType)
    {
        // A null record means the body's Create step is skipped.
        return database.CreateEntity(std::make_unique<GameEntityBody>(), type, id, nullptr, parent);
    }
    std::vector<uint32_t> RootIds() const
    {
        std::vector<uint32_t> ids;
        for (const auto& root : database.Roots())
            ids.push_back(root->GetId());
        return ids;
    }

    // Bound once per fixture to the single database instance.
    EntityDatabase& database = EntityDatabase::Get();
};

}  // namespace

TEST_F(EntityDatabaseTest, TypesAreRegisteredAndLookupsOfOthersFindNothing)
{
    // Before anything is created, every lookup on the type reports nothing and no store exists.
    EXPECT_FALSE(database.HasType(kPropType));
    EXPECT_EQ(database.GetEntitiesOfType(kPropType), nullptr);
    EXPECT_EQ(database.FindEntity(kPropType, 1), nullptr);
    EXPECT_FALSE(database.HasActiveEntity(kPropType, 1));
    EXPECT_TRUE(database.ActiveBodies<ConeEntityType>().empty());

    const uint8_t record = 42;
    // CreateEntity registers the unknown type on the fly, then runs the body's Create with byte
    // 42.
    const auto entity = database.CreateEntity(std::make_unique<RecordingBody>(), kPropType, 1, &record, nullptr);
    EXPECT_TRUE(database.HasType(kPropType));
    EXPECT_EQ(entity->BodyAs<RecordingBody>().created, 42) << "the body set itself up from its record";
    EXPECT_EQ(entity->CreationRecord(), &record);
    // The body points back to the entity that owns it.
    EXPECT_EQ(&entity->Body().Entity(), entity.get());
    EXPECT_EQ(database.FindEntity(kPropType, 1), entity);
    EXPECT_EQ(database.FindEntity(kInvalidEntityTypeId, 1), nullptr);
    EXPECT_EQ(database.EntityCount(), 1u);
    // One id pair is listed, holding the entity's id and its type.
    EXPECT_EQ(database.Ids(), (std::vector<std::pair<uint32_t, uint32_t>>{{1, kPropType}}));

    // Re-registering swaps in an empty store. The entity is no longer active anywhere, though its
    // id pair stays listed.
    database.RegisterType(kPropType);
    EXPECT_EQ(database.FindEntity(kPropType, 1), nullptr) << "a new store replaces the old";
}

TEST_F(EntityDatabaseTest, LinksWaitUntilResolvedAndTheTreeIsSearchedDepthFirst)
{
    // All three are created with parents, but only entity 1 is in the tree until ResolveLinks
    // runs.
    const auto root = Make(1);
    const auto child = Make(2, root);
    const auto grandChild = Make(3, child);
    EXPECT_EQ(RootIds(), std::vector<uint32_t>{1}) << "children wait in the links";
    EXPECT_EQ(root->GetChildren().size(), 0u);

    // Link 1→2 finds 1 in the tree and 2 through FindById. Link 2→3 then finds 2 in the tree, now
    // under 1.
    database.ResolveLinks();
    EXPECT_TRUE(database.PendingLinks().empty());
    EXPECT_EQ(root->GetChildren(), GameEntity::Children{child});
    EXPECT_EQ(child->GetParent(), root);
    const auto twin = Make(3);   // a later root of the grandchild's id
    // Pre-order from roots [1, 3]: 1, then 2, then grandchild 3, so the second root is never
    // reached.
    EXPECT_EQ(database.FindInTree(3, nullptr), grandChild) << "two levels down, met before the twin";
    EXPECT_EQ(database.FindInTree(3, twin), twin);
    EXPECT_EQ(database.FindInTree(2, grandChild), nullptr) << "only below the start";
    EXPECT_EQ(database.FindInTree(77, nullptr), nullptr);
    const std::vector<uint32_t> roots = RootIds();
    EXPECT_EQ(std::count(roots.begin(), roots.end(), 2u), 0);
}

TEST_F(EntityDatabaseTest, ResolvingSkipsLinksNamingNoEntity)
{
    const auto parent = Make(1);
    // Make has already made 5 a root; this extra call queues link 1→5 and lists id 5 a second
    // time.
    database.RegisterEntity(Make(5), kPropType, parent);
    // Queues link 7→6 in the same way, with 6 and 7 both already roots.
    database.RegisterEntity(Make(6), kPropType, Make(7));
    database.RemoveEntity(database.FindEntity(kPropType, 7));   // parent gone
    database.RemoveEntity(database.FindEntity(kPropType, 5));   // child gone
    // Link 1→5 is skipped because 5 is no longer active (its second id pair remains, but
    // FindEntity fails). Link 7→6 is skipped because 7 is gone. Both links are still emptied.
    database.ResolveLinks();
    EXPECT_TRUE(parent->GetChildren().empty());
    EXPECT_TRUE(database.PendingLinks().empty());
    // Roots were [1, 5, 6, 7]. Removing 7 (the last) leaves [1, 5, 6]; removing 5 moves 6 into its
    // slot, giving [1, 6]. Root 6 stays a root because its link was skipped.
    EXPECT_EQ(RootIds(), (std::vector<uint32_t>{1, 6}));
}

TEST_F(EntityDatabaseTest, RemovalIsUnorderedAndReleasesTheEntitysPlaces)
{
    const auto first = Make(1);
    Make(2);
    Make(3);
    // Entity 4 joins entity 1's children only after the ResolveLinks call below.
    const auto child = Make(4, first);
    database.ResolveLinks();
    auto components = std::make_shared<ComponentStore>();
    // A free component with id 9 under the spatial key; the removal below should empty this store.
    components->Free().push_back(ComponentDatabase::Instance()->CreateComponent(nullptr, 9, kSpatial));
    child->SetComponent(kSpatial, components);

    database.RemoveEntity(child);
    EXPECT_TRUE(components->Free().empty()) << "its component stores are cleared";
    EXPECT_TRUE(first->GetChildren().empty());
    // Four were created and one was removed.
    EXPECT_EQ(database.EntityCount(), 3u);

    database.RemoveEntity(first);
    // Roots [1, 2, 3] lose 1, and the active list [1, 2, 3] does the same, both becoming [3, 2].
    EXPECT_EQ(RootIds(), (std::vector<uint32_t>{3, 2})) << "the last root takes the first's place";
    const auto& active = database.GetEntitiesOfType(kPropType)->Active();
    EXPECT_EQ(active.size(), 2u);
    EXPECT_EQ(active[0]->GetId(), 3u);
    EXPECT_EQ(database.Ids(), (std::vector<std::pair<uint32_t, uint32_t>>{{3, kPropType}, {2, kPropType}}));
    // Unknown ids change nothing; the count stays at 2.
    database.RemoveRoot(77);
    database.RemoveId(77);
    EXPECT_EQ(database.EntityCount(), 2u);
}

TEST_F(EntityDatabaseTest, DeactivateAndReactivateMoveTheEntityAndItsComponents)
{
    ComponentDatabase& components = *ComponentDatabase::Instance();
    // The car type and the prop type keep parent and wheel in separate stores, so each free list
    // can be checked on its own.
    const auto parent = Make(1, nullptr, kCarType);
    const auto wheel = Make(2, parent);
    database.ResolveLinks();
    auto store = std::make_shared<ComponentStore>();
    store->Free().push_back(components.CreateComponent(nullptr, 9, kSpatial));
    wheel->SetComponent(kSpatial, store);
    // Starting the wheel's components binds the spatial component in the component database's
    // store.
    wheel->StartComponents();
    EXPECT_EQ(components.GetStore(kSpatial)->Bound().size(), 1u);

    parent->Deactivate();
    EntityStore& wheels = *database.GetEntitiesOfType(kPropType);
    EXPECT_TRUE(wheels.Active().empty());
    EXPECT_EQ(wheels.Free().size(), 1u);
    EXPECT_EQ(database.GetEntitiesOfType(kCarType)->Free().size(), 1u) << "children first, then itself";
    EXPECT_TRUE(components.GetStore(kSpatial)->Bound().empty()) << "components stopped";
    EXPECT_EQ(database.FindEntity(kPropType, 2), nullptr) << "free entities are not found";

    // Reactivating with no parent makes the wheel a root again and detaches it from the parent
    // that was deactivated.
    wheel->Reactivate(nullptr);
    EXPECT_EQ(database.FindEntity(kPropType, 2), wheel);
    EXPECT_EQ(components.GetStore(kSpatial)->Bound().size(), 1u) << "components started";
    EXPECT_FALSE(wheel->HasParent());
    EXPECT_TRUE(parent->GetChildren().empty()) << "the old parent let it go";
    EXPECT_EQ(RootIds(), (std::vector<uint32_t>{1, 2}));

    // Once the parent is active again, reactivating the wheel under it takes the wheel out of the
    // roots and makes it the parent's only child.
    parent->Reactivate(nullptr);
    wheel->Deactivate();
    wheel->Reactivate(parent);
    EXPECT_EQ(wheel->GetParent(), parent);
    EXPECT_EQ(parent->GetChildren(), GameEntity::Children{wheel});
    EXPECT_EQ(RootIds(), (std::vector<uint32_t>{1}));

    // Store-wide moves: DeactivateAll unbinds the wheel's component, and ActivateAll makes the
    // wheel findable again.
    database.GetEntitiesOfType(kPropType)->DeactivateAll();
    EXPECT_TRUE(components.GetStore(kSpatial)->Bound().empty());
    database.GetEntitiesOfType(kPropType)->ActivateAll();
    EXPECT_EQ(database.FindEntity(kPropType, 2), wheel);
}

TEST_F(EntityDatabaseTest, ClearForgetsEverything)
{
    database.Clear();
    EXPECT_EQ(database.EntityCount(), 0u);
    // Weak pointers let the test see whether anything besides the database keeps the entities
    // alive.
    const std::weak_ptr<GameEntity> root = Make(1);
    const std::weak_ptr<GameEntity> child = Make(2, root.lock());
    database.ResolveLinks();
    // Leaves link 4→3 pending on purpose, to check that Clear also drops unresolved links.
    Make(3, Make(4));
    database.Clear();
    EXPECT_EQ(database.EntityCount(), 0u);
    EXPECT_TRUE(database.Roots().empty());
    EXPECT_TRUE(database.PendingLinks().empty());
    EXPECT_TRUE(database.Ids().empty());
    EXPECT_FALSE(database.HasType(kPropType));
    EXPECT_TRUE(root.expired() && child.expired()) << "parent and child do not keep each other";
}

TEST_F(EntityDatabaseTest, RaceRecordsAreTheBodiesOfTheirEntities)
{
    // The returned pointer aliases the body but shares ownership with its entity.
    const auto car = database.CreateBody<CarBody>(7);
    database.CreateBody<CarBody>(8);
    EXPECT_EQ(database.FindCar(7), car);
    // The cone kind's store has no entity with id 7.
    EXPECT_EQ(database.FindCone(7), nullptr);
    std::vector<uint32_t> ids;
    for (const CarBody& each : database.ActiveBodies<CarBody>())
        ids.push_back(each.Id());
    // Bodies come back in active-list order, which here is creation order.
    EXPECT_EQ(ids, (std::vector<uint32_t>{7, 8}));
    // shared_from_this recovers the owning entity pointer through the body's back reference.
    database.RemoveEntity(car->Entity().shared_from_this());
    EXPECT_EQ(database.FindCar(7), nullptr);
}
