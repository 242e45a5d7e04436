/*
 * Tests that check which commands nodes send to their render twins and when they send them. The
 * fixture makes its own c3DChangedNodeList the current list and creates a queue that records every
 * command it runs. Sent runs everything queued so far, returns the recorded command names and
 * starts a fresh record. Most tests make a change, call list.Flush() and then compare Sent() with
 * the commands they expect. A subclass adds node storage, whose values reach the twin as value
 * commands when the list is flushed.
 */
#include "engine/scene/node/changed_node_list.h"
#include "engine/scene/node/three_d_node.h"

#include <gtest/gtest.h>

#include "engine/core/object/object_copy.h"
#include "engine/core/reflection/property.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/render/scene/ri_node.h"
#include "engine/scene/scene/three_d_scene.h"
#include "engine/scene/storage/node/three_d_storage.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The journal records each command it ran by function name. These are the node commands the tests
// expect, and Sent drops the end-of-batch marker so that only node commands are compared.
const std::string kName = "cRC3DToRI::ExecSetNodeName";
const std::string kWorld = "cRC3DToRI::ExecSetNodeWorldMatrix";
const std::string kFlags = "cRC3DToRI::ExecSetNodeFlags";
const std::string kParent = "cRC3DToRI::ExecSetNodeParent";
const std::string kScene = "cRC3DToRI::ExecSetNodeScene";
const std::string kSubMeshes = "cRC3DToRI::ExecSetNodeSubMeshes";
const std::string kInit = "cRC3DToRI::ExecInitializeNode";
const std::string kStorage = "cRC3DToRI::ExecSetNodeStorage";
const std::string kStorageValue = "cRC3DToRI::ExecSetStorageValue";
const std::string kDestroy = "cRC3DToRI::ExecDestroyNode";

// Nodes with render twins on a journalled queue, their changes listed on a current list.
class NodeChanges : public testing::Test {
protected:
    // Reflection tests look up properties by name, which needs the class hierarchy finalized once
    // for the whole suite.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    // Installing the list in the constructor means that every node a test makes is listed here,
    // including by the SetName call inside Node.
    NodeChanges() { c3DChangedNodeList::SetCurrent(&list); }
    // Order matters here. The test's references are released first, but the list still holds one
    // reference for each listed node. The flush then sends those nodes' changes and drops its
    // references while the queue is still current, so their destroy commands are queued too. The
    // queue is drained before the list is uninstalled and the queue deleted.
    ~NodeChanges() override
    {
        for (cObject* object : held)
            object->Release();
        list.Flush();
        queue->EnqueueEndOfBatch();
        queue->Drain();
        c3DChangedNodeList::SetCurrent(nullptr);
        delete queue;
    }

    template <typename T>
    T* Hold(T* object)
    {
        // Each held object gets one reference of the fixture's own, released by the destructor.
        object->AddRef();
        held.push_back(object);
        return object;
    }
    template <typename T>
    T* Make()
    {
        return Hold(static_cast<T*>(cClassRecord::CreateInstance(T::Class(), 0)));
    }
    // An initialised node under `parent`.
    c3DNode* Node(c3DNode* parent, const char* name)
    {
        // SetName runs before Init and gives the node its first pending bit, so the node is listed
        // at this point.
        c3DNode* node = Make<c3DNode>();
        node->SetName(cString(name));
        // The parent is linked before Init, so the parent and scene commands that Init sends
        // already carry it.
        if (parent != nullptr)
            node->SetParent(parent);
        node->Init();
        return node;
    }
    // The commands run since the last call.
    std::vector<std::string> Sent()
    {
        // The end-of-batch marker lets Drain run everything queued so far. Restarting the journal
        // afterwards means the next call returns only newer commands.
        queue->EnqueueEndOfBatch();
        queue->Drain();
        std::vector<std::string> commands = queue->Journal().Commands();
        commands.erase(std::remove(commands.begin(), commands.end(), "cRC3DToRI::ExecEndOfBatch"), commands.end());
        queue->Journal().Start();
        return commands;
    }
    static int Count(const std::vector<std::string>& commands, const std::string& name)
    {
        return static_cast<int>(std::count(commands.begin(), commands.end(), name));
    }
    // Identity with x moved into m[0][3], the element the tests read back. For example, At(2)
    // under an unmoved parent gives a world m[0][3] of 2.
    static mat4x3 At(float x)
    {
        mat4x3 m = kMat4x3Identity;
        m.m[0][3] = x;
        return m;
    }

    cB3DStorageTypeServer types;
    c3DChangedNodeList list;
    // Recording starts at construction, so the first Sent also sees the creation commands.
    cRC3DToRI* queue = [] {
        auto* made = new (5) cRC3DToRI();
        made->Journal().Start();
        return made;
    }();
    std::vector<cObject*> held;
};

TEST_F(NodeChanges, InitSendsEverythingOnceAndChangesWaitForTheFlush)
{
    // The create command comes from allocating the node's handle cell. Init then sends the name,
    // world and flags through its own flush, then the parent, the scene and the initialize
    // command. There are no sub-mesh, LOD or box commands because the node has none of these.
    c3DNode* node = Node(nullptr, "a");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"cRC3DToRI::ExecCreateNode", kName, kWorld, kFlags, kParent, kScene,
                                                kInit}));
    // SetName listed the node, but Init already sent and cleared its changes, so this flush finds
    // nothing pending.
    list.Flush();
    EXPECT_TRUE(Sent().empty()) << "Init cleared the pending bits";

    struct Case {
        const char* what;
        void (*change)(c3DNode*);
        std::vector<std::string> sent;
    };
    // Each case runs on its own and is then flushed. An equal matrix marks nothing. Several
    // changes in one frame send one command of each kind, in the order name, world, flags that
    // FlushChanges uses, even though two switches changed.
    const Case cases[] = {
        {"same local matrix", [](c3DNode* n) { n->SetLocalMatrix(kMat4x3Identity); }, {}},
        {"new local matrix", [](c3DNode* n) { n->SetLocalMatrix(At(2)); }, {kWorld}},
        {"name, matrix and switch at once",
         [](c3DNode* n) {
             n->SetName(cString("b"));
             n->SetLocalMatrix(At(3));
             n->SetVisible(false);
             n->SetTravelStop(true);
         },
         {kName, kWorld, kFlags}},
        {"saved flags alone", [](c3DNode* n) { n->SetSavedFlags(0xFFFFFFFF); }, {}},
    };
    for (const Case& c : cases) {
        c.change(node);
        // The first mark lists the node, and later marks find a pending bit already set and add
        // nothing.
        EXPECT_LE(list.Count(), 1) << c.what << ": listed once";
        list.Flush();
        EXPECT_EQ(Sent(), c.sent) << c.what;
    }
    // The last case wrote all 32 saved bits, and only the authored ones were kept.
    EXPECT_EQ(node->SavedFlags(), k3DNodeSavedFlags) << "only the authored bits are written";
    EXPECT_EQ(node->RenderSwitches(), 0x1u | 0x4u | 0x20u | 0x40u) << "box, travel stop, terrain, instancing";
}

TEST_F(NodeChanges, AParentMoveSendsEveryDescendantsWorldMatrixOncePerFlush)
{
    // The nodes are built as root -> child -> grandchild and root -> second.
    c3DNode* root = Node(nullptr, "root");
    c3DNode* child = Node(root, "child");
    Node(child, "grandchild");
    Node(root, "second");
    // This flush computes every world matrix, which sets the valid bits that let the next move
    // walk the whole tree.
    list.Flush();
    Sent();
    // Moving the root clears the valid bits of all four nodes and marks each of them, so all four
    // are listed.
    root->SetLocalMatrix(At(1));
    // The root's valid bits are already clear, so this move does not walk the tree. The root also
    // already has a pending bit, so nothing new is listed.
    root->SetLocalMatrix(At(2));
    EXPECT_EQ(list.Count(), 4) << "every node listed once";
    // The root is taken first. Its FlushChanges recurses into the subtree, sends all four matrices
    // and clears the children's bits, so the other three entries send nothing.
    list.Flush();
    EXPECT_EQ(Sent(), std::vector<std::string>(4, kWorld));
    // World matrices are computed at flush time from the latest local matrix, so the child's x is
    // 2, not 1.
    EXPECT_EQ(child->GetWorldMatrix().m[0][3], 2.0f);
    // The first flush emptied the list.
    list.Flush();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(NodeChanges, MovesInOneFrameSendEachMovedWorldMatrixOnceWithItsNewValue)
{
    // root -> child -> grandchild; root -> second
    c3DNode* root = Node(nullptr, "root");
    c3DNode* child = Node(root, "child");
    c3DNode* grandchild = Node(child, "grandchild");
    c3DNode* second = Node(root, "second");
    c3DNode* const nodes[] = {root, child, grandchild, second};
    list.Flush();
    Sent();
    struct Case {
        std::vector<c3DNode*> moved;   // in this order
        int worldMatrices;
        const char* why;
    };
    // For {child, root}, the child's move lists the child and the grandchild. The root's move then
    // clears the root and second but stops at the child, whose bits are already clear. Each of the
    // four nodes still sends one matrix.
    const Case cases[] = {
        {{root}, 4, "the whole tree"},
        {{child, root}, 4, "a moved child inside a moved root"},
        {{grandchild, root}, 4, "a leaf listed before its root"},
        {{child}, 2, "a subtree"},
        {{second, grandchild}, 2, "two leaves"},
    };
    // Each moved node gets a fresh x, so a stale matrix on the twin would show up. For example,
    // the second case gives child 2 and root 3.
    float x = 1.0f;
    for (const Case& c : cases) {
        for (c3DNode* node : c.moved)
            node->SetLocalMatrix(At(x++));
        list.Flush();
        EXPECT_EQ(Sent(), std::vector<std::string>(c.worldMatrices, kWorld)) << c.why;
        for (c3DNode* node : nodes) {
            // Every twin, moved or not, must hold the matrix the node computes from its final
            // local matrices.
            const float sent = TwinOf<cRINode>(node->RenderCell())->WorldMatrix().m[0][3];
            EXPECT_EQ(sent, node->GetWorldMatrix().m[0][3]) << c.why << ": " << node->GetName().CStr();
        }
    }
}

TEST_F(NodeChanges, TheFlushTakesTheFirstListedNodeThenTheLast)
{
    c3DNode* renamed = Node(nullptr, "renamed");
    c3DNode* hidden = Node(nullptr, "hidden");
    c3DNode* moved = Node(nullptr, "moved");
    list.Flush();
    Sent();
    // The list holds renamed, hidden and moved, in that order. The flush takes the first (name),
    // then the last (world), then the one left (flags).
    renamed->SetName(cString("renamed again"));
    hidden->SetVisible(false);
    moved->SetLocalMatrix(At(1));
    ASSERT_EQ(list.Count(), 3);
    list.Flush();
    EXPECT_EQ(Sent(), (std::vector<std::string>{kName, kWorld, kFlags})) << "first, last, then second";
}

TEST_F(NodeChanges, ALocalOnlyNodeKeepsItsChangesAndIsNotListedAgain)
{
    c3DNode* node = Node(nullptr, "local");
    list.Flush();
    Sent();
    // FlushChanges on a local-only node returns before it clears the bits. The list is emptied
    // anyway.
    node->SetLocalOnly(true);
    node->SetLocalMatrix(At(5));
    list.Flush();
    // The pending bits are still set, so EnlistChanged does not list the node again.
    node->SetName(cString("again"));
    EXPECT_EQ(list.Count(), 0) << "its bits are still pending";
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(node->HasState(k3DNodeWorldMatrixChanged | k3DNodeNameChanged));
}

TEST_F(NodeChanges, SceneAndRootMovesFollowTheNewParent)
{
    c3DScene* first = Make<c3DScene>();
    c3DScene* second = Make<c3DScene>();
    c3DNode* top = Node(nullptr, "top");
    c3DNode* leaf = Node(top, "leaf");
    c3DNode* other = Node(nullptr, "other");
    // A node without a parent joins its scene's node set, and its subtree takes the scene through
    // SetScene's recursion.
    top->SetScene(first);
    other->SetScene(second);
    EXPECT_TRUE(first->Nodes().Contains(top));
    EXPECT_EQ(leaf->Scene(), first);
    Sent();

    // Top had no parent, so it leaves first's set. Because it now has a parent, SetScene(second)
    // does not add it to second's set. QueueScene runs for top and for leaf, and QueueParent runs
    // once.
    top->SetParent(other);
    EXPECT_FALSE(first->Nodes().Contains(top)) << "a top-level node leaves its scene's set";
    EXPECT_FALSE(second->Nodes().Contains(top)) << "and is no top-level node of the new one";
    EXPECT_EQ(top->Scene(), second);
    EXPECT_EQ(leaf->Scene(), second) << "the subtree follows";
    const std::vector<std::string> sent = Sent();
    EXPECT_EQ(Count(sent, kScene), 2) << "top and leaf";
    EXPECT_EQ(Count(sent, kParent), 1);

    // Leaving a parent clears the scene for the whole subtree and removes top from other's
    // children.
    top->SetParent(nullptr);
    EXPECT_EQ(top->Scene(), nullptr);
    EXPECT_EQ(leaf->Scene(), nullptr);
    EXPECT_EQ(other->ChildCount(), 0);
    // Top has no parent again, so setting a scene puts it into that scene's set.
    top->SetScene(second);
    EXPECT_TRUE(second->Nodes().Contains(top));
}

TEST_F(NodeChanges, SubMeshesAreSentOnlyByAnInitialisedNode)
{
    // The node has a handle cell but is not initialised, so sub-mesh changes are not sent yet.
    c3DNode* node = Make<c3DNode>();
    auto* subMesh = Hold(new c3DSubMesh());
    auto* stranger = Hold(new c3DSubMesh());
    Sent();
    node->AddSubMesh(subMesh);
    EXPECT_EQ(Count(Sent(), kSubMeshes), 0) << "not initialised yet";
    node->Init();
    EXPECT_EQ(Count(Sent(), kSubMeshes), 1) << "Init sends the whole list";
    // RemoveSubMesh returns before queueing anything when the sub-mesh is not in the list.
    node->RemoveSubMesh(stranger);
    EXPECT_TRUE(Sent().empty()) << "a sub-mesh the node does not hold";
    EXPECT_EQ(node->SubMeshCount(), 1);
    node->RemoveSubMesh(subMesh);
    EXPECT_EQ(Sent(), std::vector<std::string>{kSubMeshes});
    EXPECT_EQ(node->SubMeshCount(), 0);
}

TEST_F(NodeChanges, ADescriptionWithoutANameGivesTheExporterName)
{
    c3DNode* node = Make<c3DNode>();
    c3DNodeDesc desc;
    desc.local = At(4);
    node->InitFromDesc(desc);
    // An empty description name is replaced by the exporter name.
    EXPECT_STREQ(node->GetName().CStr(), "Exporter Generated Node");
    EXPECT_EQ(node->Type(), 4);
    // SetLocalAABBox is called only when the description's box differs from the no-box marker.
    EXPECT_FALSE(node->HasState(k3DNodeBoxValid)) << "the description's box is none";
    desc.name = "named";
    desc.box = {{-1, -1, -1}, {1, 1, 1}};
    c3DNode* boxed = Make<c3DNode>();
    boxed->InitFromDesc(desc);
    EXPECT_STREQ(boxed->GetName().CStr(), "named");
    EXPECT_TRUE(boxed->HasState(k3DNodeBoxValid));
    // With no parent, the world matrix equals the description's local matrix.
    EXPECT_EQ(boxed->GetWorldMatrix().m[0][3], 4.0f);
}

TEST_F(NodeChanges, CreateSetsUpAndDescribesANodeWhoseCallerInitialisesIt)
{
    c3DNodeDesc desc;
    desc.type = 2;
    desc.name = "made";
    desc.local = At(3);
    // Create sets up the node and applies the description but does not call Init.
    c3DNode* node = c3DNode::Create(desc);
    ASSERT_NE(node, nullptr);
    // This pointer is added without Hold, so teardown's Release drops the reference Create
    // returned.
    held.push_back(node);
    // InitFromDesc sends the name, world and flags directly after the create command. Parent,
    // scene and initialize wait for Init.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"cRC3DToRI::ExecCreateNode", kName, kWorld, kFlags}))
        << "the twin, then the description at once";
    EXPECT_FALSE(node->HasFlags(kObjectInitialised));
    EXPECT_STREQ(node->GetName().CStr(), "made");
    EXPECT_EQ(node->Type(), 2);
    EXPECT_EQ(node->GetWorldMatrix().m[0][3], 3.0f);
    list.Flush();
    // The node's listing held a reference, which the flush released.
    EXPECT_EQ(node->RefCount(), 1) << "the caller's, once the changed nodes are sent";
    Sent();
    node->Init();
    EXPECT_EQ(Sent().back(), kInit);
}

TEST_F(NodeChanges, ReflectedSwitchesMarkTheSwitchesPendingAndSavedFlagsDoNot)
{
    c3DNode* node = Node(nullptr, "reflected");
    list.Flush();
    Sent();
    const cClassPropertyTable& properties = c3DNode::Class()->Properties();
    // The all-ones value goes through SetSavedFlags, which keeps only the authored bits and marks
    // nothing.
    properties.FindProperty("Saved3DFlags")->FromString(node, -1, cStringW(u"4294967295"));
    EXPECT_EQ(node->SavedFlags(), k3DNodeSavedFlags);
    EXPECT_FALSE(node->HasState(k3DNodeFlagsChanged)) << "authored bits send nothing by themselves";
    // The Visible property calls SetVisible, which marks the switches pending.
    properties.FindProperty("Visible")->FromString(node, -1, cStringW(u"False"));
    EXPECT_FALSE(node->IsVisible());
    list.Flush();
    EXPECT_EQ(Sent(), std::vector<std::string>{kFlags});
}

TEST_F(NodeChanges, ReflectedWritesSendWhatTheirSettersSend)
{
    c3DNode* parent = Node(nullptr, "parent");
    c3DNode* node = Node(parent, "reflected");
    list.Flush();
    Sent();
    const cClassPropertyTable& properties = c3DNode::Class()->Properties();
    struct Case {
        const char* property;
        int32_t index;
        const char16_t* text;
        std::vector<std::string> sent;
        const char* why;
    };
    // The writes go to the parent. Index 3 with three numbers writes the element At uses, which
    // the child's world x of 5 checks at the end. The two plain members are written directly and
    // mark nothing.
    const Case cases[] = {
        {"LocalMatrix", 3, u"5, 0, 0", {kWorld, kWorld}, "the setter invalidates the node and its child"},
        {"LocalMatrix", 3, u"5, 0, 0", {}, "the same matrix again"},
        {"LocalAABBox", 0, u"-1, -1, -1", {}, "a plain member"},
        {"Type", -1, u"3", {}, "a plain member"},
        {"GroupRoot", -1, u"True", {kFlags}, "a switch"},
    };
    for (const Case& c : cases) {
        const cProperty* property = properties.FindProperty(c.property);
        ASSERT_NE(property, nullptr) << c.property;
        // The same parent takes every write in turn, so later cases see the earlier values.
        property->FromString(parent, c.index, cStringW(c.text));
        list.Flush();
        EXPECT_EQ(Sent(), c.sent) << c.property << ": " << c.why;
    }
    EXPECT_EQ(node->GetWorldMatrix().m[0][3], 5.0f);
    EXPECT_EQ(parent->LocalAABBox().min.y, -1.0f);
    // The box was written as a plain member, bypassing SetLocalAABBox, so the box-valid switch
    // stays off.
    EXPECT_FALSE(parent->HasState(k3DNodeBoxValid)) << "the valid bit comes with \"Saved3DFlags\"";
}

// Builds the cArray that SetStorageProperties takes.
cArray<int32_t> Indices(std::initializer_list<int32_t> indices)
{
    cArray<int32_t> list;
    for (int32_t index : indices)
        list.PushBack(index);
    return list;
}

// Storage {0, 1}, as an entity's model node has: of the two, only the colour is mirrored.
class NodeStorage : public NodeChanges {
protected:
    // The node is already initialised, so its storage is initialised too and its layout command
    // sent. The flush and Sent then discard these setup commands.
    c3DNode* StoredNode(c3DNode* parent, const char* name)
    {
        c3DNode* node = Node(parent, name);
        node->SetStorageProperties(Indices({k3DStorageOwner, k3DStorageModelColor}));
        list.Flush();
        Sent();
        return node;
    }
    // The colour the render twin holds (after the commands sent so far ran).
    static const cColorF* TwinColour(const c3DNode* node)
    {
        // This reads the twin itself, so it reflects only commands that Sent has already run.
        const cRIStorage* storage = TwinOf<cRINode>(node->RenderCell())->Storage();
        return storage != nullptr ? static_cast<const cColorF*>(storage->Value(k3DStorageModelColor)) : nullptr;
    }
    // Sends the changes of every listed node, returns the commands.
    std::vector<std::string> Flushed()
    {
        list.Flush();
        return Sent();
    }
};

const float4 kRed{1, 0, 0, 1};

TEST_F(NodeStorage, AStorageChangeSendsTheMirroredValuesOncePerFlush)
{
    c3DNode* node = StoredNode(nullptr, "body");
    ASSERT_NE(TwinColour(node), nullptr) << "the twin has its own storage";
    EXPECT_EQ(TwinColour(node)->g, 1.0f) << "at the table default";

    struct Case {
        const char* what;
        void (*change)(c3DNode*);
        std::vector<std::string> sent;
    };
    // SetStorageValue marks the storage whenever the node has one, even for an equal value or an
    // index the storage lacks. Each of the first four cases therefore sends one value command.
    // SetStorageText fails because the model name is absent, so it marks nothing.
    const Case cases[] = {
        {"a new colour", [](c3DNode* n) { n->SetStorageValue(k3DStorageModelColor, kRed, false); }, {kStorageValue}},
        {"the same colour twice",
         [](c3DNode* n) {
             n->SetStorageValue(k3DStorageModelColor, kRed, false);
             n->SetStorageValue(k3DStorageModelColor, kRed, false);
         },
         {kStorageValue}},
        {"a property the node lacks still marks its storage",
         [](c3DNode* n) { n->SetStorageValue(7, float4{9, 9, 9, 9}, false); }, {kStorageValue}},
        {"four floats are not written into the owner reference",
         [](c3DNode* n) { n->SetStorageValue(k3DStorageOwner, float4{9, 9, 9, 9}, false); }, {kStorageValue}},
        {"the model name is not mirrored", [](c3DNode* n) { n->SetStorageText(cString("x")); }, {}},
        {"nothing changed", [](c3DNode*) {}, {}},
    };
    for (const Case& c : cases) {
        c.change(node);
        EXPECT_EQ(Flushed(), c.sent) << c.what;
        // The first case made the colour red, and nothing later changes it on either side.
        EXPECT_EQ(TwinColour(node)->g, 0.0f) << c.what;
        EXPECT_EQ(node->StorageValue(k3DStorageModelColor)->x, 1.0f) << c.what;
    }
    EXPECT_EQ(node->StorageOwner()->Get(), nullptr) << "the owner reference is untouched";
    EXPECT_EQ(node->StorageText(), nullptr) << "a property the node lacks";
}

TEST_F(NodeStorage, NewPropertiesRebuildTheTwinsStorageAndResendTheKeptValues)
{
    c3DNode* node = StoredNode(nullptr, "body");
    // The colour is marked and waits in the list. Adding an index the storage already has returns
    // before the storage is rebuilt.
    node->SetStorageValue(k3DStorageModelColor, kRed, false);
    node->AddStorageProperty(k3DStorageOwner, false);
    EXPECT_TRUE(Sent().empty()) << "a property the node has changes nothing";

    // Adding 7 builds a new storage, copies the old values into it, queues the layout command at
    // once and marks the values pending.
    node->AddStorageProperty(7, false);
    EXPECT_EQ(Sent(), std::vector<std::string>{kStorage}) << "sent at once";
    EXPECT_EQ(TwinColour(node)->g, 1.0f) << "the twin's new storage starts at its defaults";
    // The flush sends one value command for each mirrored value the new layout holds.
    EXPECT_EQ(Flushed(), std::vector<std::string>(2, kStorageValue)) << "colour and normal strength";
    EXPECT_EQ(TwinColour(node)->g, 0.0f);
    EXPECT_EQ(node->StorageValue(k3DStorageModelColor)->x, 1.0f) << "kept";
    EXPECT_EQ(node->StorageProperties().Count(), 3);

    // Each list is refused by the validity check before anything is replaced.
    const std::initializer_list<int32_t> refused[] = {{1, 10}, {-1}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9}};
    for (std::initializer_list<int32_t> indices : refused)
        EXPECT_FALSE(node->SetStorageProperties(Indices(indices))) << indices.size() << " indices";
    // This would make {0, 1, 7, 11}. That list is refused, so nothing is rebuilt or sent.
    node->AddStorageProperty(11, false);
    EXPECT_TRUE(Sent().empty()) << "refused lists change nothing";
    EXPECT_EQ(node->StorageProperties().Count(), 3);

    // An empty list is valid. The storage is released and no layout command is queued.
    EXPECT_TRUE(node->SetStorageProperties(cArray<int32_t>()));
    EXPECT_EQ(node->Storage(), nullptr);
    EXPECT_TRUE(Flushed().empty()) << "an empty list only drops the game-side storage";
    EXPECT_NE(TwinColour(node), nullptr) << "the twin keeps its own";
}

TEST_F(NodeStorage, ValuesReachTheSubtreeWhereverAStorageHoldsThem)
{
    c3DNode* root = Node(nullptr, "root");
    c3DNode* child = StoredNode(root, "child");
    c3DNode* grandchild = StoredNode(child, "grandchild");
    // The root has no storage, so it only passes the value down, marking the child and the
    // grandchild.
    root->SetStorageValue(k3DStorageModelColor, kRed, true);
    EXPECT_EQ(list.Count(), 2) << "the root has no storage to mark";
    // The child is taken first and its flush recurses into the grandchild, so the grandchild's own
    // entry sends nothing.
    EXPECT_EQ(Flushed(), std::vector<std::string>(2, kStorageValue));
    EXPECT_EQ(TwinColour(grandchild)->g, 0.0f);
    EXPECT_EQ(TwinColour(child)->g, 0.0f);
}

TEST_F(NodeStorage, ANodeReleasedBeforeTheFlushSendsItsValuesThenGoes)
{
    c3DNode* node = Make<c3DNode>();
    node->Init();
    node->SetStorageProperties(Indices({k3DStorageModelColor}));
    node->SetStorageValue(k3DStorageModelColor, kRed, false);
    // The test gives up its own reference, but the list's reference keeps the node alive until the
    // flush. The flush sends the values first, and dropping the node then queues its destroy
    // command.
    held.erase(std::find(held.begin(), held.end(), node));
    node->Release();
    const std::vector<std::string> sent = Flushed();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(sent.end() - 2, sent.end()), (std::vector<std::string>{kStorageValue, kDestroy}));
}

TEST_F(NodeStorage, ACopyHasAStorageOfItsOwnSentToItsTwin)
{
    c3DNode* source = StoredNode(nullptr, "body");
    source->SetStorageValue(k3DStorageModelColor, kRed, false);
    list.Flush();
    Sent();
    // OnCopy gives the copy's twin the storage layout and marks the copied values pending.
    c3DNode* copy = Hold(static_cast<c3DNode*>(CloneObject(source, nullptr, -1)));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->Storage(), nullptr);
    EXPECT_NE(copy->Storage(), source->Storage());
    EXPECT_EQ(copy->StorageValue(k3DStorageModelColor)->y, 0.0f);
    // Init sends the rest, and the flush then sends the copied values.
    copy->Init();
    const std::vector<std::string> sent = Flushed();
    EXPECT_EQ(Count(sent, kStorage), 1);
    EXPECT_EQ(Count(sent, kStorageValue), 1) << "the copied colour reaches the copy's twin";
    EXPECT_EQ(TwinColour(copy)->g, 0.0f);

    copy->SetStorageValue(k3DStorageModelColor, float4{0, 1, 0, 1}, false);
    EXPECT_EQ(source->StorageValue(k3DStorageModelColor)->y, 0.0f) << "the source keeps its own";
}

TEST_F(NodeStorage, ALocalOnlyNodeKeepsItsStorageValuesPending)
{
    c3DNode* node = StoredNode(nullptr, "local");
    // A local-only node keeps its storage bit, just as it keeps its other pending bits.
    node->SetLocalOnly(true);
    node->SetStorageValue(k3DStorageModelColor, kRed, false);
    EXPECT_TRUE(Flushed().empty());
    EXPECT_TRUE(node->HasState(k3DNodeStorageChanged));
}

}  // namespace
