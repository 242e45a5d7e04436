/*
 * Tests the run mapper's steps that deal with output contexts and node layers, driving them
 * through the renderer's mapper and reading back what reaches the command queue's journal. Each
 * test restarts the journal just before the step it checks. Recorded then ends the batch, drains
 * the queue and drops the end-of-batch markers, so only that step's commands are compared.
 * Contexts and nodes come from helpers that hold a reference for the fixture, which TearDown
 * releases. The fixture's own changed-node list is made current at construction and stays current
 * until the base fixture has torn down.
 */
#include "engine/render/context/window_commands.h"
#include "engine/scene/context/three_d_context.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/node/changed_node_list.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/r2d/r2d_render.h"
#include "engine/scene/renderer/renderer_mappers.h"
#include "engine/scene/renderer/renderer_test_support.h"
#include "engine/scene/scene/three_d_render_target.h"

#include <string>
#include <vector>

namespace {

// The name put in unused render-target slots; the default-views test expects a null cell in a slot
// given this name.
const cString kNull("null");

// The record layout of the node command these tests read back.
struct alignas(16) AddNodeRecord {
    // Payload of a queued add-node command: the twin cell of the node, then the word passed as the
    // second argument of AddNodeToLayers, 5 in the tests.
    cRIHandleCell* node;
    uint32_t word;
};

}  // namespace

// The mapper steps of output contexts and node layers, on set-up contexts and nodes.
class RendererContext : public RendererTest {
protected:
    // Set in the constructor, before SetUp, so the list is already current when SetUp and the test
    // create anything.
    RendererContext() { c3DChangedNodeList::SetCurrent(&m_changed); }

    void TearDown() override
    {
        // Held objects are released before the list is flushed and the base fixture torn down; the
        // list stops being current only after that, because m_changed is a member and outlives
        // this call.
        for (cObject* object : m_held)
            object->Release();
        m_changed.Flush();
        RendererTest::TearDown();
        c3DChangedNodeList::SetCurrent(nullptr);
    }

    template <typename T>
    T* Hold(T* object)
    {
        // One added reference per call, matched by one Release in TearDown, so holding an object
        // twice releases it twice.
        object->AddRef();
        m_held.push_back(object);
        return object;
    }

    c3DContext* Context(uint8_t depthWanted = 1)
    {
        c3DContextDesc desc = c3DContextDesc::ForWindow(1280, 720, nullptr);
        // 1 asks for a depth buffer and 0 for none; the default-views test checks both.
        desc.depthWanted = depthWanted;
        desc.layerFile = "default.layer";
        c3DContext* context = Hold(new c3DContext(nullptr, desc));
        context->SetupProperties(0);
        return context;
    }

    c3DNode* Node(c3DNode* parent, const char* name)
    {
        c3DNode* node = Hold(static_cast<c3DNode*>(cClassRecord::CreateInstance(c3DNode::Class(), 0)));
        node->SetName(cString(name));
        // A null parent leaves the node a root.
        if (parent != nullptr)
            node->SetParent(parent);
        node->Init();
        return node;
    }

    c3DRendererFunctionMapperInterface& Run() { return *renderer->Mapper(); }

    std::vector<cRIQueueJournal::Entry> Recorded()
    {
        // Ending the batch and draining runs every queued command, so the journal holds them all
        // before it is read.
        queue.EnqueueEndOfBatch();
        queue.Drain();
        std::vector<cRIQueueJournal::Entry> entries = queue.Journal().Entries();
        std::erase_if(entries, [](const cRIQueueJournal::Entry& entry) {
            return entry.command == "cRC3DToRI::ExecEndOfBatch";
        });
        return entries;
    }

    c3DChangedNodeList m_changed;
    std::vector<cObject*> m_held;
};

// Colour bytes {255, 128, 0, 77} become 1.0, 128 / 255 ≈ 0.502 and 0.0. Alpha is 0 in the record
// and is also written back to the context. The depth and stencil arguments pass through unchanged.
TEST_F(RendererContext, ClearingToTheContextColourUsesItsBytesWithAlphaZero)
{
    c3DContext* context = Context();
    context->BackgroundColour = {255, 128, 0, 77};
    Run().SetParameters(nullptr, nullptr, context, nullptr);
    queue.Journal().Start(true);
    Run().ClearToContextColour(7, 1.0f, 3);
    const std::vector<cRIQueueJournal::Entry> entries = Recorded();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].command, "cRC3DToRI::ExecClear");
    const auto clear = entries[0].PayloadAs<cRIClearRecord>();
    EXPECT_EQ(clear.flags, 7u);
    EXPECT_FLOAT_EQ(clear.colour[0], 1.0f);
    EXPECT_NEAR(clear.colour[1], 0.502f, 0.001f);
    EXPECT_EQ(clear.colour[2], 0.0f);
    EXPECT_EQ(clear.colour[3], 0.0f) << "alpha is 0 whatever the context's alpha byte was";
    EXPECT_EQ(clear.depth, 1.0f);
    EXPECT_EQ(clear.stencil, 3u);
    EXPECT_EQ(context->BackgroundColour.a, 0) << "the context's alpha byte is set to 0";

    // With the context parameter null, ClearToContextColour queues nothing.
    Run().SetParameters(nullptr, nullptr, nullptr, nullptr);
    queue.Journal().Start(true);
    Run().ClearToContextColour(7, 1.0f, 0);
    EXPECT_TRUE(Recorded().empty()) << "no context, no clear";
}

TEST_F(RendererContext, SetContextMakesAContextCurrentForThe3DAnd2DRenderersAndIgnoresOtherObjects)
{
    // Made before the cases so it can be checked after each one; it keeps the first case's context
    // through the null and foreign cases, which queue no commands.
    cR2DRender* pen = Hold(new cR2DRender());
    cObject other;
    struct Case {
        cObject* object;
        std::vector<std::string> commands;
        const char* why;
    };
    const Case cases[] = {
        {Context(), {"cRC3DToRI::ExecSetContext", "cRC3DToRI::ExecSetRenderTargets"}, "a context"},
        {nullptr, {}, "none"},
        {&other, {}, "an object of another class"},
    };
    for (const Case& c : cases) {
        queue.Journal().Start();
        Run().SetContext(c.object);
        std::vector<std::string> commands;
        for (const cRIQueueJournal::Entry& entry : Recorded())
            commands.push_back(entry.command);
        EXPECT_EQ(commands, c.commands) << c.why;
        EXPECT_EQ(pen->Context.Get(), cases[0].object) << c.why << ": the 2D renderer keeps the last context";
    }
}

TEST_F(RendererContext, TheDefaultViewsDrawIntoTheBuffersOfTheContextBeingRendered)
{
    struct Case {
        uint8_t depthWanted;
        const char* why;
    };
    const Case cases[] = {{1, "with a depth buffer"}, {0, "without one the depth view has no target"}};
    for (const Case& c : cases) {
        c3DContext* context = Context(c.depthWanted);
        renderer->Render(nullptr, nullptr, nullptr, nullptr, nullptr, context, {0, 0, 1280, 720});
        // Render points the default views at the buffers of the context it is given; without depth
        // wanted, the bound depth cell is null.
        EXPECT_EQ(renderer->FindResource("DefaultRTView")->object, context->BackBuffer()) << c.why;
        EXPECT_EQ(renderer->FindResource("DefaultDSView")->object, context->DepthBuffer()) << c.why;

        queue.Journal().Start(true);
        Run().SetRenderTargets("DefaultRTView", kNull, kNull, kNull, "DefaultDSView");
        const std::vector<cRIQueueJournal::Entry> entries = Recorded();
        ASSERT_EQ(entries.size(), 1u) << c.why;
        const auto targets = entries[0].PayloadAs<TargetsRecord>();
        EXPECT_EQ(targets.colour[0], context->BackBuffer()->RenderCell()) << c.why;
        EXPECT_EQ(targets.colour[1], nullptr) << c.why;
        EXPECT_EQ(targets.depth, c.depthWanted ? context->DepthBuffer()->RenderCell() : nullptr) << c.why;
    }
}

TEST_F(RendererContext, AddingANodeToTheLayersNamesItsTwinAndWithRecursionItsDescendants)
{
    c3DNode* root = Node(nullptr, "root");
    c3DNode* child = Node(root, "child");
    c3DNode* grandchild = Node(child, "grandchild");
    m_changed.Flush();
    cObject other;
    struct Case {
        cObject* node;
        bool recursive;
        std::vector<c3DNode*> added;
        const char* why;
    };
    // The recursive case lists the node before its child and the child before the grandchild; a
    // null or non-node object queues nothing.
    const Case cases[] = {
        {root, false, {root}, "the node alone"},
        {root, true, {root, child, grandchild}, "the node, then its descendants depth first"},
        {nullptr, true, {}, "no node"},
        {&other, true, {}, "an object of another class"},
    };
    for (const Case& c : cases) {
        queue.Journal().Start(true);
        Run().AddNodeToLayers(c.node, 5, c.recursive);
        const std::vector<cRIQueueJournal::Entry> entries = Recorded();
        ASSERT_EQ(entries.size(), c.added.size()) << c.why;
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].command, "cRC3DToRI::ExecAddNodeToLayer") << c.why;
            const auto record = entries[i].PayloadAs<AddNodeRecord>();
            EXPECT_EQ(record.node, c.added[i]->RenderCell()) << c.why << ", entry " << i;
            EXPECT_EQ(record.word, 5u) << c.why;
        }
    }
}

TEST_F(RendererContext, TheAllocatePassAllocatesTheRecordNamedByTheNode)
{
    c3DEngine engine;   // makes the record's texture
    // In the allocate phase, adding a node allocates the record named like the node instead of
    // queuing layer entries.
    renderer->SetPhase(kRendererPhaseAllocate);
    c3DNode* named = Node(nullptr, "SceneTexture");
    c3DNode* unnamed = Node(nullptr, "FullScreenQuad");
    ASSERT_EQ(renderer->FindResource("SceneTexture")->object, nullptr);
    queue.Journal().Start();
    Run().AddNodeToLayers(unnamed, 0, false);
    Run().AddNodeToLayers(named, 0, false);
    EXPECT_NE(renderer->FindResource("SceneTexture")->object, nullptr);
    for (const std::string& command : queue.Journal().Commands())
        EXPECT_NE(command, "cRC3DToRI::ExecAddNodeToLayer") << "the allocate pass queues no layer entries";
    // Puts the renderer back in the run phase before TearDown.
    renderer->SetPhase(kRendererPhaseRun);
}
