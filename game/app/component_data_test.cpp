/*
 * Exercises the record store, the cache and the component database with 8-byte records whose first
 * word is their own key, so any record that is found can be checked by reading it back.
 */
#include "game/app/component_data_cache.h"
#include "game/app/component_database.h"
#include "game/app/record_fields.h"
#include "tests/support/block_database_writer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr std::size_t kRecordSize = 8;

// The ".objects" bytes of records whose first word is their key.
GameVector<uint8_t> Records(std::initializer_list<uint32_t> keys, std::size_t room = 0)
{
    BlockRecordWriter writer(kRecordSize);
    for (uint32_t key : keys)
        writer.Record(key).U32(0, key);
    GameVector<uint8_t> records;
    // Reserving room beyond the given records is what lets AddRecord append later; Records({}, 2)
    // is an empty block with space for two.
    EXPECT_TRUE(records.Reserve(std::max(room, keys.size()) * kRecordSize));
    records.Append(writer.Objects());
    return records;
}

// The key stored in the record that Find gives for the key; 0 when none is found.
uint32_t Found(const ComponentDataStore& store, uint32_t key)
{
    const DataIndexEntry* entry = store.Find(key);
    // A result of 0 means not found, so the keys used with Found are never 0.
    return entry != nullptr ? ReadRecordU32(entry->record) : 0;
}

}  // namespace

TEST(ComponentDataStore, FindsKeysInUnsignedOrder)
{
    ComponentDataStore store(kRecordSize);
    EXPECT_EQ(store.Find(1), nullptr) << "empty index";
    ASSERT_TRUE(store.AddOwner(7));
    // Keys at and above 0x80000000 would sort first if compared as signed, so they must be found
    // under unsigned order. They are given out of order so the sort is exercised.
    const std::vector<uint32_t> keys{0xFFFFFFFF, 0x80000000, 3, 0x7FFFFFFF, 1};
    GameVector<uint8_t> records = Records({0xFFFFFFFF, 0x80000000, 3, 0x7FFFFFFF, 1});
    ASSERT_TRUE(store.AddRecords(records, 7, keys));
    EXPECT_TRUE(records.Empty()) << "the block took the records over";
    for (uint32_t key : keys) {
        EXPECT_EQ(Found(store, key), key);
        EXPECT_EQ(store.Find(key)->ownerKey, 7u);
    }
    // Keys missing between or just above the stored ones must give null, not a neighbouring entry.
    EXPECT_EQ(store.Find(2), nullptr);
    EXPECT_EQ(store.Find(0x80000001), nullptr);
}

TEST(ComponentDataStore, AddRecordsRefusesMoreKeysThanRecordsAndIndexesOnlyTheKeyed)
{
    ComponentDataStore store(kRecordSize);
    store.AddOwner(1);
    GameVector<uint8_t> two = Records({10, 11});
    const std::vector<uint32_t> threeKeys{10, 11, 12};
    EXPECT_FALSE(store.AddRecords(two, 1, threeKeys));
    // A refused call must leave the records with the caller.
    EXPECT_EQ(two.Count(), 2 * kRecordSize) << "nothing taken";
    EXPECT_FALSE(store.AddRecords(two, 2, std::vector<uint32_t>{10})) << "unknown owner";
    ASSERT_TRUE(store.AddRecords(two, 1, std::vector<uint32_t>{10}));
    EXPECT_EQ(store.IndexSize(), 1u);
    // Only the first record was keyed, so key 11 stays in the block unindexed.
    EXPECT_EQ(store.Find(11), nullptr);

    GameVector<uint8_t> again = Records({20});
    ASSERT_TRUE(store.AddRecords(again, 1, std::vector<uint32_t>{20}));
    // Replacing the block drops its old entries, so key 10 must be gone.
    EXPECT_EQ(store.Find(10), nullptr) << "records of the replaced block leave the index";
    EXPECT_EQ(Found(store, 20), 20u);
}

TEST(ComponentDataStore, AddRecordFillsAReservedBlockAndRefusesWhenFull)
{
    ComponentDataStore store(kRecordSize);
    uint8_t record[kRecordSize] = {5};
    EXPECT_FALSE(store.AddRecord(record, 1, 5)) << "unknown owner";
    store.AddOwner(1);
    // A new owner's block has no reserved room, so appending fails.
    EXPECT_FALSE(store.AddRecord(record, 1, 5)) << "an unreserved block is full";
    GameVector<uint8_t> room = Records({}, 2);
    // An empty key list still hands over the reserved block, which gives room for exactly two
    // records.
    ASSERT_TRUE(store.AddRecords(room, 1, {}));
    EXPECT_TRUE(store.AddRecord(record, 1, 5));
    const uint8_t* first = store.Find(5)->record;
    record[0] = 6;
    EXPECT_TRUE(store.AddRecord(record, 1, 6));
    record[0] = 7;
    // Records 5 and 6 filled both slots, so the third is refused; the block does not grow and move
    // the records the index points at.
    EXPECT_FALSE(store.AddRecord(record, 1, 7)) << "full: the block never grows";
    EXPECT_EQ(store.Find(5)->record, first) << "records stay where they are";
    // The caller's buffer was changed to 7 after this append, so reading 6 shows the block holds
    // its own copy.
    EXPECT_EQ(store.Find(6)->record[0], 6);
}

TEST(ComponentDataStore, RemovingTheFirstOfThreeOwnersKeepsTheOthersFound)
{
    // Collects the key of each record passed to OnRecordRemoved.
    struct Recorder : ComponentDataStore {
        Recorder() : ComponentDataStore(kRecordSize) {}
        void OnRecordRemoved(uint8_t* record) override { removed.push_back(ReadRecordU32(record)); }
        std::vector<uint32_t> removed;
    } store;
    for (uint32_t owner : {1u, 2u, 3u}) {
        store.AddOwner(owner);
        GameVector<uint8_t> records = Records({owner * 10, owner * 10 + 1});
        ASSERT_TRUE(store.AddRecords(records, owner, std::vector<uint32_t>{owner * 10, owner * 10 + 1}));
    }
    EXPECT_FALSE(store.RemoveOwner(4));
    ASSERT_TRUE(store.RemoveOwner(1));
    // The owners were {1, 2, 3}; removing 1 moves 3 into its slot.
    EXPECT_EQ(store.OwnerKeys(), (std::vector<uint32_t>{3, 2})) << "the last owner took the first place";
    // Removal order follows the index swaps, not key order, so the list is sorted before
    // comparing.
    std::sort(store.removed.begin(), store.removed.end());
    EXPECT_EQ(store.removed, (std::vector<uint32_t>{10, 11}));
    EXPECT_EQ(store.Find(10), nullptr);
    for (uint32_t key : {20u, 21u, 30u, 31u})
        EXPECT_EQ(Found(store, key), key);

    ASSERT_TRUE(store.RemoveOwner(3));
    ASSERT_TRUE(store.RemoveOwner(2));
    EXPECT_EQ(store.OwnerCount(), 0u);
    EXPECT_EQ(store.IndexSize(), 0u);
}

TEST(ComponentDataCache, AnOwnerAddedTwiceIsRemovedOnce)
{
    ComponentDataCache cache(kRecordSize);
    GameVector<uint8_t> records = Records({1, 2});
    cache.Add(9, records, std::vector<uint32_t>{1, 2});
    GameVector<uint8_t> none;
    // Owner 9 exists and the empty vector has no capacity, so nothing is handed over and records 1
    // and 2 stay indexed, while the owner is noted a second time.
    cache.Add(9, none, {});
    EXPECT_EQ(cache.Records().OwnerKeys(), std::vector<uint32_t>{9});
    EXPECT_EQ(cache.LoadedOwners(), (std::vector<uint32_t>{9, 9}));
    EXPECT_EQ(Found(cache.Records(), 2), 2u);
    // The first note removes owner 9; the second finds it already gone.
    cache.UnloadAll();
    EXPECT_EQ(cache.Records().OwnerCount(), 0u);
    EXPECT_TRUE(cache.LoadedOwners().empty());
    EXPECT_EQ(cache.Records().Find(2), nullptr);
}

class ComponentDatabaseTest : public testing::Test {
protected:
    void SetUp() override { database = ComponentDatabase::Create(StringHash(ComponentDatabase::kName)); }
    void TearDown() override { database->Clear(); }

    ComponentDatabase* database = nullptr;
};

TEST_F(ComponentDatabaseTest, StoresAreMadeReplacedEmptiedAndCleared)
{
    constexpr uint32_t kType = 0x90000000;
    EXPECT_FALSE(database->HasStore(kType));
    EXPECT_EQ(database->GetStore(kType), nullptr);
    // Emptying a store that does not exist must do nothing harmful.
    database->EmptyStore(kType);

    // Creating a component makes its type's store on demand and puts the component, owned by no
    // entity, in that store's free list.
    const auto first = database->CreateComponent(nullptr, 1, kType);
    const auto second = database->CreateComponent(nullptr, 2, kType);
    ASSERT_TRUE(database->HasStore(kType));
    EXPECT_EQ(database->ComponentCount(), 2u);
    EXPECT_EQ(first->ownerEntityId, kInvalidEntityNameId);
    // Also adds the last free component to the bound list, so EmptyStore is shown to empty both
    // lists while keeping the store.
    database->GetStore(kType)->Bound().push_back(database->GetStore(kType)->Free().back());
    database->EmptyStore(kType);
    ASSERT_TRUE(database->HasStore(kType));
    EXPECT_TRUE(database->GetStore(kType)->Free().empty());
    EXPECT_TRUE(database->GetStore(kType)->Bound().empty());

    database->CreateComponent(nullptr, 3, kType);
    // Creating the store again replaces it, so the third component's free entry is gone.
    ComponentStore& replaced = database->CreateStore(kType);
    EXPECT_TRUE(replaced.Free().empty()) << "a new store replaces the old";
    database->Clear();
    EXPECT_FALSE(database->HasStore(kType));
    EXPECT_EQ(database->ComponentCount(), 0u);
}

TEST_F(ComponentDatabaseTest, BindingMovesComponentsBetweenTheListsAndTheDatabase)
{
    constexpr uint32_t kType = 5;
    ComponentStore entityStore;
    for (uint32_t id : {1u, 2u})
        entityStore.Free().push_back(database->CreateComponent(nullptr, id, kType));
    // Binding moves both components from the entity's free list to its bound list and adds them to
    // the bound list of the database's store.
    entityStore.BindAll();
    EXPECT_EQ(entityStore.Bound().size(), 2u);
    EXPECT_TRUE(entityStore.Free().empty());
    EXPECT_EQ(database->GetStore(kType)->Bound().size(), 2u);

    entityStore.Bound()[0]->ownerEntityId = 77;
    // Unbinding reverses that and resets each component's owner to none, as the owner 77 set above
    // shows.
    entityStore.UnbindAll();
    EXPECT_EQ(entityStore.Free().size(), 2u);
    EXPECT_TRUE(entityStore.Bound().empty());
    EXPECT_TRUE(database->GetStore(kType)->Bound().empty());
    EXPECT_EQ(entityStore.Free()[0]->ownerEntityId, kInvalidEntityNameId);
}
