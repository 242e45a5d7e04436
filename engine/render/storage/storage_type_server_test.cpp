/*
 * Checks the storage type server's layouts, its refusal of bad lists, type sharing and bucket
 * lookup. Also checks the constant registration done by the property table and the reflected debug
 * switches. Every type obtained from GetType is released once, so each server's destructor drops
 * the last reference it holds.
 */
#include "engine/render/storage/storage_type_server.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/render/shaders/shader_const_server.h"
#include "engine/render/storage/debug_properties.h"
#include "engine/render/storage/storage_property_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An empty vector passes count 0, and IsValidList accepts that whatever data() returns.
cB3DStorageTypeArray* TypeOf(cB3DStorageTypeServer& server, const std::vector<int32_t>& indices)
{
    return server.GetType(indices.data(), int32_t(indices.size()));
}

}  // namespace

// Each expected block size follows from the slot walk in MakeType. For {2, 1}, slot 1 takes 16
// bytes and slot 2 starts at 16 and ends at 64. For {7, 6}, slot 6 takes 12 bytes and slot 7 ends
// at 16.
TEST(StorageTypeServer, LaysOutSlotsByPropertyIndex)
{
    struct Case {
        std::vector<int32_t> indices;
        std::vector<std::pair<int32_t, int32_t>> offsets;   // property, offset; all others -1
        uint32_t blockSize;
        const char* why;
    } const cases[] = {
        {{1}, {{1, 0}}, 16, "ObjectColor alone"},
        {{2, 1}, {{1, 0}, {2, 16}}, 64, "TexCoordTransform is 16-aligned after ObjectColor"},
        {{7, 6}, {{6, 0}, {7, 12}}, 16, "LocalTranslate then NormalStrength, whatever the list order"},
        {{}, {}, 0, "an empty list"},
        {{9, 8, 7}, {{7, 0}, {8, 4}, {9, 8}}, 12, "three scalars"},
    };
    cB3DStorageTypeServer server;
    for (const Case& c : cases) {
        cB3DStorageTypeArray* type = TypeOf(server, c.indices);
        ASSERT_NE(type, nullptr) << c.why;
        EXPECT_EQ(type->BlockSize(), c.blockSize) << c.why;
        ASSERT_EQ(type->EntryCount(), 10);
        for (int32_t slot = 0; slot < 10; ++slot) {
            // Each slot starts at -1 and takes an offset only when the case lists that property.
            int32_t expected = -1;
            for (const auto& [property, offset] : c.offsets)
                expected = property == slot ? offset : expected;
            EXPECT_EQ(type->Offset(slot), expected) << c.why << ", slot " << slot;
        }
        // Gives back the caller's reference, leaving only the server's reference.
        type->Release();
    }
}

TEST(StorageTypeServer, RefusesIndicesBeyondTheTenSlots)
{
    cB3DStorageTypeServer server;
    // {1, 12} is refused for a single bad index. The last list has eleven indices, which is one
    // more than there are slots, even though every index is 0 to 9.
    const std::vector<int32_t> refused[] = {{10}, {11}, {1, 12}, {-1}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1}};
    for (const std::vector<int32_t>& indices : refused)
        EXPECT_EQ(TypeOf(server, indices), nullptr) << "list starting " << indices.front();
    // A refused list leaves no cache entry behind.
    EXPECT_EQ(server.TypeCount(), 0);
    cB3DStorageTypeArray* type = TypeOf(server, {1});
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->Offset(10), -1) << "an index beyond the slots has no place in the block";
    EXPECT_EQ(type->Offset(11), -1);
    type->Release();
}

TEST(StorageTypeServer, SharesOneTypePerListInListOrder)
{
    cB3DStorageTypeServer server;
    cB3DStorageTypeArray* first = TypeOf(server, {1, 6});
    cB3DStorageTypeArray* again = TypeOf(server, {1, 6});
    cB3DStorageTypeArray* reversed = TypeOf(server, {6, 1});
    EXPECT_EQ(first, again);
    // The lists hash to 1959 and 2109. They get separate entries even though their layouts are
    // identical.
    EXPECT_NE(first, reversed) << "the order changes the hash and the match";
    EXPECT_EQ(reversed->Offset(6), first->Offset(6)) << "but not the layout";
    // Two distinct lists give two entries. The repeated request only added a reference.
    EXPECT_EQ(server.TypeCount(), 2);
    EXPECT_EQ(cB3DStorageTypeServer::HashOf(std::vector<int32_t>{1, 6}.data(), 2), (2u * 31 + 1) * 31 + 6);
    for (cB3DStorageTypeArray* type : {first, again, reversed})
        type->Release();
}

// The hundred ordered pairs include pairs such as {3, 3}, and they fill 31 buckets, so several
// entries share each bucket. Finding every one again checks that Matches picks the right entry
// among colliding ones.
TEST(StorageTypeServer, ManyListsSpreadOverTheBucketsAndStayFound)
{
    cB3DStorageTypeServer server;
    std::vector<cB3DStorageTypeArray*> made;
    for (int32_t a = 0; a < 10; ++a) {
        for (int32_t b = 0; b < 10; ++b)
            made.push_back(TypeOf(server, {a, b}));
    }
    EXPECT_EQ(server.TypeCount(), 100);
    for (int32_t a = 0; a < 10; ++a) {
        for (int32_t b = 0; b < 10; ++b) {
            cB3DStorageTypeArray* found = TypeOf(server, {a, b});
            EXPECT_EQ(found, made[size_t(a * 10 + b)]);
            // The lookup added one reference, so it is released here. The references from the
            // first pass are released after the loops.
            found->Release();
        }
    }
    for (cB3DStorageTypeArray* type : made)
        type->Release();
}

// Creating the table makes it current, and ConstantIndex stays -1 until Init has registered the
// rows.
TEST(StoragePropertyTable, InitRegistersTheConstantRowsOnly)
{
    cRIShaderConstServer constants;
    c3DStoragePropertyTable table;
    EXPECT_EQ(c3DStoragePropertyTable::Current(), &table);
    EXPECT_EQ(table.ConstantIndex(1), -1) << "before Init";
    table.Init();
    for (int32_t index : {0, 3})
        EXPECT_EQ(table.ConstantIndex(index), -1) << "row " << index << " is no constant";
    for (int32_t index = 0; index < kStoragePropertyCount; ++index) {
        const c3DStorageProperty* row = StorageProperty(index);
        if ((row->flags & kStoragePropertyConstant) == 0)
            continue;
        const int32_t constant = table.ConstantIndex(index);
        ASSERT_GE(constant, 0) << row->name;
        const cRIShaderConstServer::cConstant record = constants.Constant(constant);
        EXPECT_STREQ(record.name.CStr(), row->name);
        // Row 2 registers 12 floats per element, which is 48 bytes. That matches slot 2's span
        // from 16 to 64 in the layout test. Every other constant row registers 4 floats.
        EXPECT_EQ(record.floatsPerElement, index == 2 ? 12u : 4u) << row->name;
        EXPECT_EQ(record.elements, row->count) << row->name;
    }
    // Index 12 lies past the twelve rows, so both the row lookup and the constant lookup give
    // their empty results.
    EXPECT_EQ(StorageProperty(12), nullptr);
    EXPECT_EQ(table.ConstantIndex(12), -1);
}

TEST(DebugProperties, StartOffAndAreReflectedByName)
{
    // The hierarchy must be finalized before the reflected property lookups below.
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    c3DDebugProperties properties;
    EXPECT_EQ(c3DDebugProperties::Current(), &properties);
    EXPECT_FALSE(properties.Visibility_KDTreeVisualization);
    EXPECT_FALSE(properties.Visibility_MipMapVisualization);
    for (const char* name : {"Visibility_KDTreeVisualization", "Visibility_NodeAABBVisualization",
                             "Visibility_SceneWorldAxesVisualization", "Visibility_MipMapVisualization"})
        EXPECT_NE(c3DDebugProperties::Class()->Properties().FindProperty(name), nullptr) << name;
}
