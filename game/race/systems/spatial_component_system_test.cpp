/*
 * Tests SpatialComponentSystem against a component database built per test. SetUp files owner
 * kTrack straight into the store with room for four 48-byte records. Prop then adds a record there
 * for an id, creates an entity of type kPropType under an optional parent, and binds a component
 * made from the filed record. The tests cover the engine entity's mirrored transform, building
 * transforms from records, Update's composition with the parent, and what Reset clears and keeps.
 */
#include "game/race/systems/spatial_component_system.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/world/entity/entity.h"
#include "game/app/component_database.h"
#include "game/app/component_data_cache.h"
#include "game/app/entity_database.h"
#include "game/app/record_fields.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Every prop gets this type, and Update only recomputes entities of the types pushed into
// UpdatedTypes.
constexpr uint32_t kPropType = StringHash("ConeEntityType");
constexpr uint32_t kTrack = 77;

// A quarter turn about y: x goes to -z.
constexpr std::array<float, 9> kQuarterTurn = {0, 0, 1, 0, 1, 0, -1, 0, 0};

class SpatialTest : public testing::Test {
protected:
    // The registry's hierarchy is finalized once for the whole suite, before any entity is
    // created.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        ComponentDatabase::Create(StringHash(ComponentDatabase::kName));
        // Filed straight into the store, not through the cache: Reset does not unload them.
        GameVector<uint8_t> room;
        // Capacity for four records; each test files at most two props through Prop.
        ASSERT_TRUE(room.Reserve(4 * SpatialComponentSystem::kRecordSize));
        spatial.Records().Records().AddOwner(kTrack);
        spatial.Records().Records().AddRecords(room, kTrack, {});
    }
    void TearDown() override
    {
        EntityDatabase::Get().Clear();
        ComponentDatabase::Instance()->Clear();
    }

    // A prop with a spatial record at the position with the rotation rows.
    std::shared_ptr<GameEntity> Prop(uint32_t id, float3 position, const std::array<float, 9>& rotation,
                                     const std::shared_ptr<GameEntity>& parent = nullptr)
    {
        // Zeroed so that any byte not written below stays 0. Position x, y, z go at bytes 0, 4 and
        // 8, and the rotation rows at bytes 12 through 44.
        uint8_t record[SpatialComponentSystem::kRecordSize] = {};
        const float values[3] = {position.x, position.y, position.z};
        for (int i = 0; i < 3; ++i)
            WriteRecordF32(record + 4 * i, values[i]);
        for (int i = 0; i < 9; ++i)
            WriteRecordF32(record + 12 + 4 * i, rotation[size_t(i)]);
        EXPECT_TRUE(spatial.Records().Records().AddRecord(record, kTrack, id));
        auto entity = EntityDatabase::Get().CreateEntity(std::make_unique<GameEntityBody>(), kPropType, id, nullptr, parent);
        auto store = std::make_shared<ComponentStore>();
        // The component is made from the record found in the store, not from the local array,
        // which goes out of scope on return.
        store->Bound().push_back(ComponentDatabase::Instance()->CreateComponent(
            spatial.Records().Records().Find(id)->record, id, SpatialComponentSystem::kDataTypeId));
        entity->SetComponent(SpatialComponentSystem::kDataTypeId, store);
        return entity;
    }

    SpatialComponentSystem spatial;
};

}  // namespace

TEST_F(SpatialTest, TheSceneGetsTheTransformWithZMirrored)
{
    const auto prop = Prop(1, {0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    cEntity engineEntity;
    prop->SetEngineEntity(&engineEntity);
    mat4x4 moved = kMat4x4Identity;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            moved.m[row][column] = kQuarterTurn[size_t(3 * row + column)];
    moved.m[0][3] = 1;
    moved.m[1][3] = 2;
    moved.m[2][3] = 3;
    spatial.SetWorldTransformById(1, moved);

    const mat4x3& scene = engineEntity.GetWorldMatrix();
    // Traces A x M x A with A = diag(1, 1, -1, 1): element (i, j) is multiplied by the signs of
    // row i and column j. So m[0][2] = 1 becomes -1, m[2][0] = -1 becomes 1, and the z translation
    // 3 becomes -3.
    const float expected[3][4] = {{0, 0, -1, 1}, {0, 1, 0, 2}, {1, 0, 0, -3}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(scene.m[row][column], expected[row][column]) << row << "," << column;

    // The record gets M itself, unmirrored: position z at byte 8, and rotation row 0, column 2 at
    // byte 12 + 8.
    const uint8_t* record = spatial.Records().Records().Find(1)->record;
    EXPECT_EQ(ReadRecordF32(record + 8), 3.0f) << "the record keeps the race's z";
    EXPECT_EQ(ReadRecordF32(record + 12 + 4 * 2), 1.0f);
    // engineEntity is a local of this test, so the prop is detached from it before it goes out of
    // scope.
    prop->SetEngineEntity(nullptr);
}

TEST_F(SpatialTest, TransformsAreBuiltFromTheRecordsAndRebuiltAfterAReset)
{
    // No record exists yet, so the id has neither a cached transform nor a record to build one
    // from.
    EXPECT_EQ(spatial.GetWorldTransform(5), nullptr) << "no entity of the id";
    spatial.SetWorldTransformById(5, kMat4x4Identity);
    EXPECT_NE(spatial.GetWorldTransform(5), nullptr) << "a pose without an entity is only cached";

    const auto parent = Prop(1, {0, 0, 10}, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    const auto child = Prop(2, {1, 2, 3}, kQuarterTurn, parent);
    // Entity links are resolved before the transforms are read and composed.
    EntityDatabase::Get().ResolveLinks();
    const mat4x4* local = spatial.GetWorldTransform(2);
    ASSERT_NE(local, nullptr);
    // The child's first transform comes from its own record only: translation (1, 2, 3) and the
    // quarter turn, whose row 0 has its 1 in column 2.
    EXPECT_EQ(local->m[0][3], 1.0f) << "not yet composed with the parent";
    EXPECT_EQ(local->m[0][2], 1.0f);

    spatial.UpdatedTypes().push_back(kPropType);
    spatial.Update();
    // Child times parent: the child's rotation row 0, (0, 0, 1), applied to the parent's
    // translation (0, 0, 10) gives 10. Adding the child's own x of 1 gives 11.
    const mat4x4* world = spatial.GetWorldTransform(2);
    EXPECT_EQ(world->m[0][3], 11.0f) << "own record times the parent's";

    GameVector<uint8_t> car;
    ASSERT_TRUE(car.Resize(SpatialComponentSystem::kRecordSize));
    // Unlike the fixture's records, records added through the cache under another owner are
    // unloaded by Reset.
    spatial.Records().Add(kTrack + 1, car, std::vector<uint32_t>{9});
    spatial.Reset();
    EXPECT_TRUE(spatial.UpdatedTypes().empty());
    EXPECT_EQ(spatial.Records().Records().Find(9), nullptr) << "records loaded through the cache are unloaded";
    EXPECT_EQ(spatial.GetWorldTransform(5), nullptr) << "the cache is emptied";
    // Reset dropped id 2's composed transform, so it is built again from its record, without the
    // parent.
    EXPECT_EQ(spatial.GetWorldTransform(2)->m[0][3], 1.0f) << "rebuilt from the record";
}

TEST_F(SpatialTest, ResetThenGetRebuildsFromTheRecordWrittenLast)
{
    const auto prop = Prop(3, {4, 5, 6}, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    mat4x4 moved = kMat4x4Identity;
    moved.m[1][3] = 9.0f;
    // The translation of M goes into the record, so the stored position (4, 5, 6) becomes (0, 9,
    // 0), with y at byte 4.
    spatial.SetWorldTransform(*prop, moved);
    EXPECT_EQ(ReadRecordF32(spatial.Records().Records().Find(3)->record + 4), 9.0f);
    spatial.Reset();
    // After Reset the transform is rebuilt from the record written last, not from the position the
    // prop was filed with.
    const mat4x4* rebuilt = spatial.GetWorldTransform(3);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->m[1][3], 9.0f);
    EXPECT_EQ(rebuilt->m[0][3], 0.0f);
}
