/*
 * Tests c3DStorage and the storage commands against render nodes kept in handle cells. It covers
 * values sent from the game side, values set directly on render nodes, node storages replaced by
 * command, storages without a type, copies, global-constant uploads and four-float writes.
 * Commands go onto a queue owned by the fixture and take effect only when Run adds an end of batch
 * and drains the queue, so every check of a render storage comes after Run. Each fixture has its
 * own storage type server; the last test uses no fixture, to cover the case where no server
 * exists.
 */
#include "engine/scene/storage/node/three_d_storage.h"

#include "engine/core/math/color.h"
#include "engine/core/math/vector.h"
#include "engine/render/commands/storage_commands.h"
#include "engine/render/meshes/ri_storage.h"
#include "engine/render/shaders/shader_const_server.h"
#include "engine/render/storage/storage_property_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A render node's stand-in: a twin that owns a storage.
class cStorageNodeTwin : public cObject, public cRIStorageOwner {
public:
    // The twin adopts the reference the caller already holds; MakeRenderNode adds that reference
    // before handing the storage over.
    explicit cStorageNodeTwin(cRIStorage* storage) : m_storage(storage) {}
    ~cStorageNodeTwin() override { SetStorage(nullptr); }
    cRIStorage* Storage() const override { return m_storage; }
    void SetStorage(cRIStorage* storage) override
    {
        // The new storage gets its reference before the old one is released, so setting the same
        // storage again does not destroy it in between.
        if (storage != nullptr)
            storage->AddRef();
        if (m_storage != nullptr)
            m_storage->Release();
        m_storage = storage;
    }

private:
    cRIStorage* m_storage;
};

class NodeStorageTest : public ::testing::Test {
protected:
    // A render node whose storage holds `indices`, in a fresh cell.
    cRIHandleCell* MakeRenderNode(std::initializer_list<int32_t> indices)
    {
        // The type comes from the fixture's server. Init allocates the values at their table
        // defaults.
        auto* storage = new cRIStorage(m_server.GetType(std::data(indices), int32_t(indices.size())));
        storage->AddRef();
        storage->Init();
        cRIHandleCell* cell = AllocateHandleCell();
        StoreTwin(cell, new cStorageNodeTwin(storage));
        return cell;
    }

    static cRIStorage* StorageOf(cRIHandleCell* cell)
    {
        // This assumes the cell's twin implements cRIStorageOwner, as every twin stored by these
        // tests does.
        return dynamic_cast<cRIStorageOwner*>(cell->twin)->Storage();
    }

    void Run()
    {
        m_queue.EnqueueEndOfBatch();
        m_queue.Drain();
    }

    cB3DStorageTypeServer m_server;
    cRC3DToRI m_queue;
};

// Three property kinds: 1 is read as a colour, 3 as a text and 6 as three floats in the tests
// below.
const int32_t kColourNameTranslate[] = {1, 3, 6};

}  // namespace

TEST_F(NodeStorageTest, SendValuesMirrorsOnlyTheSentRows)
{
    c3DStorage storage(kColourNameTranslate, 3);
    storage.Init();
    const cColorF green{0.0f, 1.0f, 0.0f, 1.0f};
    const float3 up{0.0f, 2.0f, 0.0f};
    EXPECT_TRUE(storage.SetValue(1, &green));
    EXPECT_TRUE(storage.SetValue(6, &up));
    // Index 7 is not in the storage's list, so the write is refused.
    EXPECT_FALSE(storage.SetValue(7, &up.y)) << "not in the list";

    cRIHandleCell* node = MakeRenderNode({1, 3, 6});
    m_queue.Journal().Start(true);
    storage.SendValues(m_queue, node);
    m_queue.Journal().Stop();
    const auto entries = m_queue.Journal().Entries();
    // Only indices 1 and 6 are queued, because the row for 3 is not sent.
    ASSERT_EQ(entries.size(), 2u) << "MeshName (3) stays on the game side";
    Run();
    EXPECT_EQ(static_cast<const cColorF*>(StorageOf(node)->Value(1))->g, 1.0f);
    EXPECT_EQ(static_cast<const float3*>(StorageOf(node)->Value(6))->y, 2.0f);
    ReleaseTwinAndFreeCell(node);
}

TEST_F(NodeStorageTest, ValuesTheRenderNodeLacksOrCannotHoldAreSkipped)
{
    cRIHandleCell* node = MakeRenderNode({7});
    const float strength = 0.25f;
    const cColorF red{1.0f, 0.0f, 0.0f, 1.0f};
    // Queueing accepts an index that the render node lacks; when the command runs it is dropped,
    // and Value(1) stays null below.
    EXPECT_TRUE(EnqueueSetStorageValue(m_queue, node, 1, &red)) << "queued; the render node lacks it";
    EXPECT_TRUE(EnqueueSetStorageValue(m_queue, node, 7, &strength));
    // Indices outside 0 to 9 are refused when queued, not when run.
    for (int32_t refused : {10, 11, 12, -1})
        EXPECT_FALSE(EnqueueSetStorageValue(m_queue, node, refused, &red)) << "index " << refused;
    EXPECT_FALSE(EnqueueSetStorageValue(m_queue, node, 7, nullptr));
    cRIHandleCell* empty = AllocateHandleCell();
    // A cell with no twin also accepts the command; running it touches nothing.
    EXPECT_TRUE(EnqueueSetStorageValue(m_queue, empty, 7, &strength)) << "a cell without a twin";
    Run();
    EXPECT_EQ(*static_cast<const float*>(StorageOf(node)->Value(7)), 0.25f);
    EXPECT_EQ(StorageOf(node)->Value(1), nullptr);
    ReleaseTwinAndFreeCell(node);
    ReleaseTwinAndFreeCell(empty);
}

TEST_F(NodeStorageTest, NodesGetStoragesAtTheirDefaultsAndRefuseIndicesBeyondTheSlots)
{
    cRIHandleCell* node = AllocateHandleCell();
    StoreTwin(node, new cStorageNodeTwin(nullptr));
    const int32_t colourAndStrength[] = {1, 7};
    // The strength value queued after the storage change in the same batch lands in the new
    // storage, so the commands run in queue order.
    EXPECT_TRUE(EnqueueSetNodeStorage(m_queue, node, colourAndStrength, 2));
    const float strength = 3.0f;
    EXPECT_TRUE(EnqueueSetStorageValue(m_queue, node, 7, &strength));
    // The refused lists are an index of 10, a valid index followed by 11, a negative index, and
    // eleven indices, which is more than ten.
    const std::vector<int32_t> refused[] = {{10}, {1, 11}, {-1}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9}};
    for (const std::vector<int32_t>& indices : refused)
        EXPECT_FALSE(EnqueueSetNodeStorage(m_queue, node, indices.data(), int32_t(indices.size())))
            << indices.size() << " indices from " << indices.front();
    Run();
    cRIStorage* storage = StorageOf(node);
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(static_cast<const cColorF*>(storage->Value(1))->r, 1.0f) << "the default colour";
    EXPECT_EQ(*static_cast<const float*>(storage->Value(7)), 3.0f);
    // A colour of 16 bytes plus one float of 4 bytes gives a 20-byte block.
    EXPECT_EQ(storage->Type()->BlockSize(), 20u);

    // An empty list is accepted and gives a storage that holds no values.
    EXPECT_TRUE(EnqueueSetNodeStorage(m_queue, node, nullptr, 0));
    Run();
    EXPECT_EQ(StorageOf(node)->Value(1), nullptr) << "an empty list gives an empty storage";
    ReleaseTwinAndFreeCell(node);
}

TEST_F(NodeStorageTest, StorageWithoutATypeHoldsNothing)
{
    const int32_t beyond[] = {1, 10};
    c3DStorage refused(beyond, 2);
    refused.Init();
    // One bad index refuses the whole list, so the storage gets no type and no block.
    EXPECT_EQ(refused.Type(), nullptr) << "index 10 has no slot";
    const cColorF red{1.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_FALSE(refused.SetValue(1, &red));
    m_queue.Journal().Start();
    // A null node is fine here, because SendValues returns before touching it when there is no
    // type.
    refused.SendValues(m_queue, nullptr);
    m_queue.Journal().Stop();
    EXPECT_TRUE(m_queue.Journal().Commands().empty());
}

TEST_F(NodeStorageTest, CopiesTakeTheSourceValues)
{
    c3DStorage source(kColourNameTranslate, 3);
    source.Init();
    const cColorF blue{0.0f, 0.0f, 1.0f, 1.0f};
    const cString name("wheel");
    source.SetValue(1, &blue);
    source.SetValue(3, &name);

    c3DStorage copy;
    copy.OnCopy(true, &source);
    EXPECT_EQ(copy.Value(1), nullptr) << "the block is made when the copy ends";
    copy.OnCopy(false, &source);
    EXPECT_EQ(copy.Type(), source.Type());
    EXPECT_EQ(static_cast<const cColorF*>(copy.Value(1))->b, 1.0f);
    EXPECT_EQ(*static_cast<const cString*>(copy.Value(3)), name);
    // Different addresses show that the copy made a block of its own.
    EXPECT_NE(copy.Value(3), source.Value(3)) << "a block of its own";

    c3DStorage other(kColourNameTranslate, 3);
    other.Init();
    other.CopyValuesFrom(source);
    EXPECT_EQ(*static_cast<const cString*>(other.Value(3)), name);
}

TEST_F(NodeStorageTest, RowsWithAnUploadQueueTheirGlobalConstant)
{
    const cColorF red{1.0f, 0.0f, 0.0f, 1.0f};
    const cString name("body");
    EXPECT_FALSE(UploadStorageProperty(m_queue, 1, &red)) << "no property table";
    cRIShaderConstServer constants;
    c3DStoragePropertyTable table;
    // The table exists but has not run Init, so it has no constant for the row yet.
    EXPECT_FALSE(UploadStorageProperty(m_queue, 1, &red)) << "constants not registered yet";
    table.Init();
    m_queue.Journal().Start();
    EXPECT_TRUE(UploadStorageProperty(m_queue, 1, &red));
    EXPECT_FALSE(UploadStorageProperty(m_queue, 3, &name)) << "MeshName has no upload";
    EXPECT_FALSE(UploadStorageProperty(m_queue, 10, &red)) << "LightColor has no upload";
    EXPECT_FALSE(UploadStorageProperty(m_queue, 12, &red)) << "beyond the table";
    m_queue.Journal().Stop();
    // Of the five calls, only index 1 queued a command.
    EXPECT_EQ(m_queue.Journal().Commands(), std::vector<std::string>({"cRC3DToRI::ExecSetGlobalConstant"}));
    Run();
}

TEST_F(NodeStorageTest, FourFloatValuesGoOnlyIntoPropertiesMadeOfFloats)
{
    const int32_t indices[] = {0, 1, 2, 3, 4, 6, 7};
    c3DStorage storage(indices, 7);
    storage.Init();
    const float4 value{0.25f, 0.5f, 0.75f, 2.0f};
    struct Case {
        int32_t index;
        bool written;
        bool readAsFour;
        const char* why;
    };
    // Trace for index 6 (three floats): the write succeeds with x, y and z, but the property
    // cannot be read as four floats. Index 7 takes x alone.
    const Case cases[] = {
        {0, false, false, "the owner is a weak reference"},
        {1, true, true, "a colour"},
        {2, false, false, "a matrix is larger than four floats"},
        {3, false, false, "a text"},
        {4, true, true, "four floats"},
        {5, false, false, "not in the list"},
        {6, true, false, "three floats: the first three are written"},
        {7, true, false, "one float: the first is written"},
        {10, false, false, "beyond the slots"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(storage.SetFloat4(c.index, value), c.written) << c.index << ": " << c.why;
        EXPECT_EQ(storage.Float4Value(c.index) != nullptr, c.readAsFour) << c.index << ": " << c.why;
    }
    EXPECT_EQ(storage.Float4Value(4)->w, 2.0f);
    EXPECT_EQ(static_cast<const float3*>(storage.Value(6))->z, 0.75f);
    // The w of 9 goes nowhere: only 12 bytes are written into slot 6, so slot 7 keeps 0.25.
    storage.SetFloat4(6, float4{1.0f, 1.0f, 1.0f, 9.0f});
    EXPECT_EQ(*static_cast<const float*>(storage.Value(7)), 0.25f) << "slot 7 follows slot 6: not overwritten by it";
    // The refused write left the text property at its empty default.
    EXPECT_TRUE(static_cast<const cString*>(storage.Value(3))->IsEmpty());
    EXPECT_EQ(storage.Properties().Count(), 7);
}

TEST(NodeStorageWithoutServer, AStorageLaysOutATypeOfItsOwn)
{
    ASSERT_EQ(cB3DStorageTypeServer::Current(), nullptr);
    // The indices are given out of order; Properties lists them sorted.
    const int32_t colourAndTranslate[] = {6, 1};
    c3DStorage storage(colourAndTranslate, 2);
    storage.Init();
    ASSERT_NE(storage.Type(), nullptr);
    // Three floats of 12 bytes plus a 16-byte colour give a 28-byte block.
    EXPECT_EQ(storage.Type()->BlockSize(), 28u);
    EXPECT_EQ(storage.Properties().Count(), 2);
    EXPECT_EQ(storage.Properties()[0], 1) << "index order";
    EXPECT_EQ(static_cast<const cColorF*>(storage.Value(1))->a, 1.0f) << "the table default";

    const int32_t beyond[] = {1, 10};
    EXPECT_EQ(c3DStorage(beyond, 2).Type(), nullptr);
    EXPECT_EQ(c3DStorage::Create(beyond, 2), nullptr);
    // A count of 0 is refused before the list is read.
    EXPECT_EQ(c3DStorage::Create(beyond, 0), nullptr) << "an empty list";
}
