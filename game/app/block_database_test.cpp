/*
 * Tests the block database loader against resources held by a fresh resource manager and against
 * in-memory file sets. The fixture finalizes the class hierarchy once and creates a resource
 * manager for each test. AddFile loads a byte vector into a raw-data resource of the chosen kind
 * so FetchBlockFile can find it. MemoryFiles is a BlockFileSource with FetchBlockFile's results,
 * keyed by exact name; it reaches the data forms that the resource manager never holds. Fix-up
 * tables are built with BlockFixupBytes, and the words written are read back with ReadRecordU32.
 */
#include "game/app/block_database.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/resources/resource_manager.h"
#include "game/app/raw_data_resource.h"
#include "game/app/record_fields.h"
#include "tests/support/block_database_writer.h"
#include "tests/support/little_endian_bytes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Each word becomes 4 little-endian bytes, e.g. {0x01, 0x02} gives 01 00 00 00 02 00 00 00.
std::vector<uint8_t> LittleWords(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> bytes;
    for (uint32_t word : words)
        PutLittleU32(bytes, word);
    return bytes;
}

std::vector<uint32_t> Ids(const GameVector<uint32_t>& ids) { return {ids.Data(), ids.Data() + ids.Count()}; }

// Block files kept in memory under their exact names, with FetchBlockFile's results.
struct MemoryFiles {
    // std::less<> lets find take a string_view without building a std::string.
    std::map<std::string, std::vector<uint8_t>, std::less<>> files;

    BlockFileSource Source() const
    {
        // Captures this, so the source must not outlive its MemoryFiles.
        return [this](std::string_view name, GameVector<uint8_t>& bytes) {
            bytes.Clear();
            const auto found = files.find(name);
            if (found == files.end())
                return kBlockFileMissing;
            // An empty file gives 0 with bytes empty, as FetchBlockFile does for an empty
            // resource.
            if (found->second.empty() || !bytes.Resize(found->second.size()))
                return 0;
            std::copy(found->second.begin(), found->second.end(), bytes.Data());
            return int(bytes.Count());
        };
    }
};

class BlockDatabase : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override { resources = new cResourceManager(); }
    void TearDown() override { delete resources; }

    // A raw-data resource of the kind, loaded from the bytes.
    template <typename Kind>
    void AddFile(const char* name, const std::vector<uint8_t>& bytes)
    {
        auto* file = new Kind();
        file->SetName(cString(name));
        // StreamNoHeader reads the bytes as bare content; the ContentSize check confirms all of
        // them were taken.
        cFixMemoryStream stream(bytes.data(), bytes.size());
        ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        ASSERT_TRUE(file->Load(stream));
        ASSERT_EQ(file->ContentSize(), bytes.size());
        resources->AddResource(file);
    }

    cGlobalObjectManager globals;
    cResourceManager* resources = nullptr;
};

}  // namespace

TEST(BlockRecordWriter, WritesTheLayoutByteByByte)
{
    BlockRecordWriter writer(8);
    // Record starts a record with its id; the writers take an offset inside the 8-byte record, so
    // byte 6 stays 0 in the expected image.
    writer.Record(0x11223344).U32(0, 0xA1B2C3D4).U16(4, 0x0102).U8(7, 0xFF);
    // 1.0f is 0x3F800000 in IEEE 754, so bytes 12 to 15 are 00 00 80 3F and bytes 8 to 11 stay
    // zero.
    writer.Record(0x80000001).F32(4, 1.0f);
    const std::vector<uint8_t> objects{0xD4, 0xC3, 0xB2, 0xA1, 0x02, 0x01, 0x00, 0xFF,
                                       0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F};
    const std::vector<uint8_t> ids{0x44, 0x33, 0x22, 0x11, 0x01, 0x00, 0x00, 0x80};
    EXPECT_EQ(writer.Objects(), objects);
    EXPECT_EQ(writer.Ids(), ids);
    EXPECT_EQ(writer.RecordCount(), 2u);
    EXPECT_EQ(BlockFixupBytes({{0x10, 0x20, 0x30}}),
              (std::vector<uint8_t>{0x10, 0, 0, 0, 0x20, 0, 0, 0, 0x30, 0, 0, 0}));
}

TEST_F(BlockDatabase, FetchFindsTheRawDataKindsByLowerCaseSlashName)
{
    // Resource names are stored lower-case with '/', the form FetchBlockFile builds.
    AddFile<cZNT_OBJECTResource>("data/win32/carpaks/car/cartype_t1.objects", {1, 2, 3});
    AddFile<cZNT_IDSResource>("data/win32/carpaks/car/cartype_t1.ids", {});
    AddFile<cZNT_OBJECTResource>("data/other.array_data", {9});
    struct Case {
        const char* name;
        int result;
    };
    const Case cases[] = {
        {"data/win32/carpaks/car/cartype_t1.objects", 3},
        {"Data\\Win32\\CarPaks\\Car\\CarType_T1.objects", 3},
        {"DATA/WIN32/CARPAKS/CAR/CARTYPE_T1.OBJECTS", -2},  // the extension test sees the name as given
        {"data/win32/carpaks/car/cartype_t1.ids", 0},
        {"data/win32/carpaks/car/cartype_t2.objects", -2},
        {"data/other.array_data", -2},
        {"data/other.binblock_fixup", -2},
        {"", -2},
    };
    for (const Case& c : cases) {
        GameVector<uint8_t> bytes;
        EXPECT_EQ(FetchBlockFile(c.name, bytes), c.result) << c.name;
        EXPECT_EQ(bytes.Count(), c.result > 0 ? size_t(c.result) : 0u) << c.name;
        // Every result, failures included, leaves bytes with plain owned storage.
        EXPECT_EQ(bytes.Ownership(), VectorOwnership::Owns);
    }
    // Changing a fetched copy must not reach the resource, which a second fetch shows.
    GameVector<uint8_t> copy;
    ASSERT_EQ(FetchBlockFile("data/win32/carpaks/car/cartype_t1.objects", copy), 3);
    copy[0] = 7;
    GameVector<uint8_t> again;
    ASSERT_EQ(FetchBlockFile("data/win32/carpaks/car/cartype_t1.objects", again), 3);
    EXPECT_EQ(again[0], 1) << "the resource keeps its own bytes";
}

TEST_F(BlockDatabase, LoadsTheRecordsAndIdsOfAFixture)
{
    // Two records of 12 bytes and 5 trailing bytes short of a third.
    std::vector<uint8_t> objects = LittleWords({0x01, 0x02, 0x03, 0x11, 0x12, 0x13});
    // 24 bytes of words plus 5 give 29 bytes, so 29 / 12 = 2 whole records.
    objects.insert(objects.end(), {0xEE, 0xEE, 0xEE, 0xEE, 0xEE});
    AddFile<cZNT_OBJECTResource>("cars/type_t1.objects", objects);

    struct Case {
        std::vector<uint8_t> ids;
        bool loads;
        std::vector<uint32_t> expected;
    };
    const std::vector<uint8_t> twoIds = LittleWords({0x80000000, 0x7});
    std::vector<uint8_t> twoIdsAndRest = twoIds;
    twoIdsAndRest.insert(twoIdsAndRest.end(), {1, 2, 3});
    // Empty ids fail and keep 0xDEAD; 1 or 3 bytes load with no ids; 11 bytes give two ids.
    const Case cases[] = {
        {{}, false, {0xDEAD}},
        {{1}, true, {}},
        {{1, 2, 3}, true, {}},
        {LittleWords({0x42}), true, {0x42}},
        {twoIds, true, {0x80000000, 0x7}},
        {twoIdsAndRest, true, {0x80000000, 0x7}},
    };
    int round = 0;
    for (const Case& c : cases) {
        // The mixed-case backslash base name reaches the lower-case resource through
        // FetchBlockFile. Its ".array_data" and ".binblock_data" names fail the extension test, so
        // no data form is found.
        const std::string base = "Cars\\Type_T" + std::to_string(round++);
        // round was already incremented on the line above, so round - 1 names the same index.
        AddFile<cZNT_IDSResource>(("cars/type_t" + std::to_string(round - 1) + ".ids").c_str(), c.ids);

        GameVector<uint8_t> records;
        ASSERT_EQ(FetchBlockFile("Cars/Type_T1.objects", records), int(objects.size()));
        EXPECT_EQ(records.Count() / 12, 2u);
        GameVector<uint32_t> ids;
        ASSERT_TRUE(ids.Resize(1));
        ids[0] = 0xDEAD;
        GameVector<uint8_t> dataBlock;
        EXPECT_EQ(LoadBlockDatabase(ids, records.Span(), base, dataBlock), c.loads) << c.ids.size();
        EXPECT_EQ(Ids(ids), c.expected) << c.ids.size();
        // With no data form reachable, the load leaves the data block empty and the records as
        // stored.
        EXPECT_TRUE(dataBlock.Empty());
        EXPECT_EQ(ReadRecordU32(records.Data() + 12), 0x11u) << "records stay as stored";
    }
    GameVector<uint32_t> ids;
    GameVector<uint8_t> dataBlock;
    EXPECT_FALSE(LoadBlockDatabase(ids, {}, "cars/missing", dataBlock)) << "no ids at all";
}

TEST(BlockFixups, ArrayFormWritesHeadersWithOneOwner)
{
    // The 0xCC fill shows which bytes a fix-up wrote.
    std::vector<uint8_t> records(64, 0xCC);
    const std::vector<uint8_t> data(10, 0);
    // {32, 7, 0} is empty despite offset 7; {0, 0, 4} is the first non-empty one and owns; {48, 2,
    // 2} overlaps an earlier content, which is allowed.
    const auto fixups = BlockFixupBytes({{32, 7, 0}, {0, 0, 4}, {16, 4, 6}, {48, 2, 2}});
    ASSERT_TRUE(ApplyArrayFixups(fixups, records, data));
    const auto header = [&](size_t at) {
        return std::vector<uint32_t>{ReadRecordU32(&records[at]), ReadRecordU32(&records[at + 4]),
                                     ReadRecordU32(&records[at + 8]), ReadRecordU32(&records[at + 12])};
    };
    EXPECT_EQ(header(32), (std::vector<uint32_t>{0, 0, 0, 0x7FFFFFFF})) << "empty: never the owner";
    EXPECT_EQ(header(0), (std::vector<uint32_t>{0, 4, 4, 0x7FFFFFFE})) << "first non-empty owns the block";
    EXPECT_EQ(header(16), (std::vector<uint32_t>{4, 10, 10, 0x7FFFFFFF}));
    EXPECT_EQ(header(48), (std::vector<uint32_t>{2, 4, 4, 0x7FFFFFFF}));
}

TEST(BlockFixups, BlockFormWritesSizeOffsetAndOwnerFlag)
{
    std::vector<uint8_t> records(36, 0xCC);
    const std::vector<uint8_t> data(8, 0);
    // A remainder short of a fix-up is ignored.
    auto fixups = BlockFixupBytes({{24, 5, 0}, {0, 0, 3}, {12, 3, 5}});
    // Three extra bytes form no whole fix-up.
    fixups.insert(fixups.end(), {0xFF, 0xFF, 0xFF});
    ASSERT_TRUE(ApplyBinBlockFixups(fixups, records, data));
    const auto block = [&](size_t at) {
        return std::vector<uint32_t>{ReadRecordU32(&records[at]), ReadRecordU32(&records[at + 4]),
                                     ReadRecordU32(&records[at + 8])};
    };
    // An empty fix-up writes offset 0 even though the table says 5.
    EXPECT_EQ(block(24), (std::vector<uint32_t>{0, 0, 0}));
    EXPECT_EQ(block(0), (std::vector<uint32_t>{3, 0, 1}));
    EXPECT_EQ(block(12), (std::vector<uint32_t>{5, 3, 0}));

    std::vector<uint8_t> untouched(24, 0xCC);
    // With every length 0 no field owns, and the owner words are written as 0 over the 0xCC fill.
    EXPECT_TRUE(ApplyBinBlockFixups(BlockFixupBytes({{0, 0, 0}, {12, 0, 0}}), untouched, data));
    EXPECT_EQ(ReadRecordU32(&untouched[8]), 0u) << "all empty: no owner";
    EXPECT_EQ(ReadRecordU32(&untouched[20]), 0u);
}

TEST(BlockFixups, HostileTablesFailWithNothingWritten)
{
    struct Case {
        const char* what;
        BlockFixupEntry fixup;
    };
    // Each fails a bound: 64 + 16 or 64 + 12 exceeds the 64 record bytes, 56 + 16 and 56 + 12
    // cross the end, 0xFFFFFFFC must not wrap, 11 and 0xFFFFFFFF exceed the 10 data bytes, and
    // offset 1 puts the owner past the block's start.
    const Case cases[] = {
        {"field past the records", {64, 0, 1}},
        {"field across the end", {56, 0, 1}},
        {"field offset that wraps", {0xFFFFFFFC, 0, 1}},
        {"content past the data block", {0, 0, 11}},
        {"huge length", {0, 0, 0xFFFFFFFF}},
        {"owner not at the block's start", {0, 1, 2}},
    };
    const std::vector<uint8_t> data(10, 0);
    for (const Case& c : cases) {
        for (const bool arrayForm : {true, false}) {
            std::vector<uint8_t> records(64, 0xCC);
            // A sound fix-up first, so that a bad one later must not leave it half applied.
            const auto fixups = c.fixup.dataOffset == 1 ? BlockFixupBytes({c.fixup})
                                                        : BlockFixupBytes({{16, 0, 0}, c.fixup});
            const bool applied = arrayForm ? ApplyArrayFixups(fixups, records, data)
                                           : ApplyBinBlockFixups(fixups, records, data);
            EXPECT_FALSE(applied) << c.what;
            EXPECT_EQ(records, std::vector<uint8_t>(64, 0xCC)) << c.what;
        }
    }
}

TEST(BlockFixups, LoadAppliesTheFormThatIsThere)
{
    MemoryFiles files;
    // Fix-up {0, 0, 4} makes the header at 0 read begin 0, end 4, capacity end 4 and the owner
    // word.
    files.files["db.ids"] = LittleWords({5, 6});
    files.files["db.array_data"] = {1, 2, 3, 4};
    files.files["db.array_fixup"] = BlockFixupBytes({{0, 0, 4}});
    std::vector<uint8_t> records(32, 0);
    GameVector<uint32_t> ids;
    GameVector<uint8_t> dataBlock;
    ASSERT_TRUE(LoadBlockDatabase(ids, records, "db", dataBlock, files.Source()));
    EXPECT_EQ(Ids(ids), (std::vector<uint32_t>{5, 6}));
    EXPECT_EQ(dataBlock.Count(), 4u);
    EXPECT_EQ(ReadRecordU32(&records[4]), 4u);
    EXPECT_EQ(ReadRecordU32(&records[12]), 0x7FFFFFFEu);

    MemoryFiles block;
    block.files["db.ids"] = LittleWords({5});
    block.files["db.binblock_data"] = {1, 2};
    // Three bytes count as a non-empty file, so the load proceeds, but no whole fix-up means
    // nothing is written and it succeeds.
    block.files["db.binblock_fixup"] = {1, 2, 3};  // no whole fix-up: nothing patched
    std::vector<uint8_t> blockRecords(12, 0xAB);
    ASSERT_TRUE(LoadBlockDatabase(ids, blockRecords, "db", dataBlock, block.Source()));
    EXPECT_EQ(blockRecords, std::vector<uint8_t>(12, 0xAB));
    EXPECT_EQ(dataBlock.Count(), 2u);
}

TEST(BlockFixups, LoadFailuresEmptyTheIdsAndFreeTheDataBlock)
{
    struct Case {
        const char* what;
        std::map<std::string, std::vector<uint8_t>, std::less<>> extra;
    };
    const Case cases[] = {
        {"empty array data", {{"db.array_data", {}}}},
        {"array data without fix-ups", {{"db.array_data", {1}}}},
        {"empty fix-ups", {{"db.array_data", {1}}, {"db.array_fixup", {}}}},
        {"empty block data", {{"db.binblock_data", {}}}},
        {"block data without fix-ups", {{"db.binblock_data", {1}}}},
        {"fix-up past the records", {{"db.array_data", {1}}, {"db.array_fixup", BlockFixupBytes({{8, 0, 1}})}}},
        {"fix-up past the data", {{"db.binblock_data", {1}}, {"db.binblock_fixup", BlockFixupBytes({{0, 0, 2}})}}},
    };
    for (const Case& c : cases) {
        MemoryFiles files;
        files.files = c.extra;
        files.files["db.ids"] = LittleWords({5});
        std::vector<uint8_t> records(16, 0);
        GameVector<uint32_t> ids;
        GameVector<uint8_t> dataBlock;
        EXPECT_FALSE(LoadBlockDatabase(ids, records, "db", dataBlock, files.Source())) << c.what;
        EXPECT_TRUE(ids.Empty()) << c.what;
        // The failed load releases the ids' storage as well as emptying them.
        EXPECT_EQ(ids.Data(), nullptr) << c.what;
        EXPECT_TRUE(dataBlock.Empty()) << c.what;
        EXPECT_EQ(records, std::vector<uint8_t>(16, 0)) << c.what;
    }
}

TEST(GameVector, CopiesOwnTheirStorage)
{
    uint32_t values[3] = {1, 2, 3};
    // Borrow wraps the caller's array without taking ownership.
    GameVector<uint32_t> borrowed = GameVector<uint32_t>::Borrow(values, 3);
    EXPECT_EQ(borrowed.Ownership(), VectorOwnership::Borrows);
    const GameVector<uint32_t> copy = borrowed;
    EXPECT_EQ(copy.Ownership(), VectorOwnership::Owns);
    EXPECT_NE(copy.Data(), values);
    EXPECT_EQ(copy[2], 3u);
    borrowed.Clear();
    EXPECT_EQ(values[0], 1u) << "borrowed storage is not freed";

    GameVector<uint8_t> block;
    ASSERT_TRUE(block.Reserve(2));
    // A loaded-block vector never grows, so PushBack fails once the reserved capacity is full.
    block.SetOwnership(VectorOwnership::OwnsLoadedBlock);
    EXPECT_TRUE(block.PushBack(1));
    EXPECT_TRUE(block.PushBack(2));
    EXPECT_FALSE(block.PushBack(3)) << "full: never grows";
    // Copying a loaded-block vector gives plain owned storage with the same elements.
    const GameVector<uint8_t> blockCopy = block;
    EXPECT_EQ(blockCopy.Ownership(), VectorOwnership::Owns);
    EXPECT_EQ(blockCopy.Count(), 2u);
}
