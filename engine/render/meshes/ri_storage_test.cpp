/*
 * Tests storages made from types that a storage type server builds from lists of property indices.
 * Init must fill each present property with its default. SetValue must refuse indices the type
 * cannot hold and leave the block unchanged.
 */
#include "engine/render/meshes/ri_storage.h"

#include "engine/core/math/color.h"
#include "engine/core/math/mat4x3.h"
#include "engine/core/math/vector.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

cRIStorage* MakeStorage(cB3DStorageTypeServer& server, std::initializer_list<int32_t> indices)
{
    // The storage takes over the server's type reference. A test reference is then added, and Init
    // makes the block.
    auto* storage = new cRIStorage(server.GetType(std::data(indices), int32_t(indices.size())));
    storage->AddRef();
    storage->Init();
    return storage;
}

}  // namespace

TEST(RIStorage, InitGivesEveryPresentValueItsDefault)
{
    cB3DStorageTypeServer server;
    cRIStorage* storage = MakeStorage(server, {1, 2, 6, 7, 8, 9});
    const auto* colour = static_cast<const cColorF*>(storage->Value(1));
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->r, 1.0f);
    EXPECT_EQ(colour->a, 1.0f);
    EXPECT_EQ(std::memcmp(storage->Value(2), &kMat4x3Identity, sizeof(mat4x3)), 0);
    EXPECT_EQ(static_cast<const float3*>(storage->Value(6))->x, 0.0f);
    EXPECT_EQ(*static_cast<const float*>(storage->Value(7)), 0.5f);
    EXPECT_EQ(*static_cast<const float*>(storage->Value(8)), 0.00001f);
    EXPECT_EQ(*static_cast<const float*>(storage->Value(9)), 0.0f);
    EXPECT_EQ(storage->Value(3), nullptr) << "absent";
    EXPECT_GE(storage->GetMemoryUsage(nullptr, 0), 112u) << "the block counts";
    storage->Release();
}

TEST(RIStorage, ValuesOfAbsentPropertiesAreSkipped)
{
    cB3DStorageTypeServer server;
    cRIStorage* storage = MakeStorage(server, {7});
    const float strength = 2.0f;
    const cColorF red{1.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_TRUE(storage->SetValue(7, &strength));
    EXPECT_EQ(*static_cast<const float*>(storage->Value(7)), 2.0f);
    struct Case {
        int32_t index;
        const char* why;
    } const cases[] = {
        {1, "offset -1: not in the type"},
        {10, "LightColor has no slot"},
        {11, "DebugColor has no slot"},
        {12, "beyond the table"},
        {-1, "negative"},
    };
    // Each index, whether absent, without a slot, past the table or negative, must make SetValue
    // return false.
    for (const Case& c : cases)
        EXPECT_FALSE(storage->SetValue(c.index, &red)) << c.why;
    EXPECT_EQ(*static_cast<const float*>(storage->Value(7)), 2.0f) << "the block is untouched";
    storage->Release();

    // A type with no properties has no block, so nothing can be set.
    cRIStorage* empty = MakeStorage(server, {});
    EXPECT_FALSE(empty->SetValue(7, &strength)) << "an empty type has no block";
    empty->Release();
    // A storage built with no type makes no block in Init, so SetValue returns false.
    auto* untyped = new cRIStorage();
    untyped->AddRef();
    untyped->Init();
    EXPECT_FALSE(untyped->SetValue(1, &red));
    untyped->Release();
}
