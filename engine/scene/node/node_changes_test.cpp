#include "engine/scene/node/changed_node_list.h"
#include "engine/scene/node/three_d_node.h"

#include <gtest/gtest.h>

#include "engine/core/reflection/property.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/scene/scene/three_d_scene.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

const std::string kName = "cRC3DToRI::ExecSetNodeName";
const std::string kWorld = "cRC3DToRI::ExecSetNodeWorldMatrix";
const std::string kFlags = "cRC3DToRI::ExecSetNodeFlags";
const std::string kParent = "cRC3DToRI::ExecSetNodeParent";
const std::string kScene = "cRC3DToRI::ExecSetNodeScene";
const std::string kSubMeshes = "cRC3DToRI::ExecSetNodeSubMeshes";
const std::string kInit = "cRC3DToRI::ExecInitializeNode";

// Nodes with render twins on a journalled queue, their changes listed on a current list.
class NodeChanges : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    NodeChanges() { c3DChangedNodeList::SetCurrent(&list); }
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
        c3DNode* node = Make<c3DNode>();
        node->SetName(cString(name));
        if (parent != nullptr)
            node->SetParent(parent);
        node->Init();
        return node;
    }
    // The commands run since the last call.
    std::vector<std::string> Sent()
    {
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
    static mat4x3 At(float x)
    {
        mat4x3 m = kMat4x3Identity;
        m.m[0][3] = x;
        return m;
    }

    c3DChangedNodeList list;
    cRC3DToRI* queue = [] {
        auto* made = new (5) cRC3DToRI();
        made->Journal().Start();
        return made;
    }();
    std::vector<cObject*> held;
};

TEST_F(NodeChanges, InitSendsEverythingOnceAndChangesWaitForTheFlush)
{
    c3DNode* node = Node(nullptr, "a");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"cRC3DToRI::ExecCreateNode", kName, kWorld, kFlags, kParent, kScene,
                                                kInit}));
    list.Flush();
    EXPECT_TRUE(Sent().empty()) << "Init cleared the pending bits";

    struct Case {
        const char* what;
        void (*change)(c3DNode*);
        std::vector<std::string> sent;
    };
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
        EXPECT_LE(list.Count(), 1) << c.what << ": listed once";
        list.Flush();
        EXPECT_EQ(Sent(), c.sent) << c.what;
    }
    EXPECT_EQ(node->SavedFlags(), k3DNodeSavedFlags) << "only the authored bits are written";
    EXPECT_EQ(node->RenderSwitches(), 0x1u | 0x4u | 0x20u | 0x40u) << "box, travel stop, terrain, instancing";
}

TEST_F(NodeChanges, AParentMoveSendsEveryDescendantsWorldMatrixOncePerFlush)
{
    c3DNode* root = Node(nullptr, "root");
    c3DNode* child = Node(root, "child");
    Node(child, "grandchild");
    Node(root, "second");
    list.Flush();
    Sent();
    root->SetLocalMatrix(At(1));
    root->SetLocalMatrix(At(2));
    EXPECT_EQ(list.Count(), 4) << "every node listed once";
    list.Flush();
    EXPECT_EQ(Sent(), std::vector<std::string>(4, kWorld));
    EXPECT_EQ(child->GetWorldMatrix().m[0][3], 2.0f);
    list.Flush();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(NodeChanges, ALocalOnlyNodeKeepsItsChangesAndIsNotListedAgain)
{
    c3DNode* node = Node(nullptr, "local");
    list.Flush();
    Sent();
    node->SetLocalOnly(true);
    node->SetLocalMatrix(At(5));
    list.Flush();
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
    top->SetScene(first);
    other->SetScene(second);
    EXPECT_TRUE(first->Nodes().Contains(top));
    EXPECT_EQ(leaf->Scene(), first);
    Sent();

    top->SetParent(other);
    EXPECT_FALSE(first->Nodes().Contains(top)) << "a top-level node leaves its scene's set";
    EXPECT_FALSE(second->Nodes().Contains(top)) << "and is no top-level node of the new one";
    EXPECT_EQ(top->Scene(), second);
    EXPECT_EQ(leaf->Scene(), second) << "the subtree follows";
    const std::vector<std::string> sent = Sent();
    EXPECT_EQ(Count(sent, kScene), 2) << "top and leaf";
    EXPECT_EQ(Count(sent, kParent), 1);

    top->SetParent(nullptr);
    EXPECT_EQ(top->Scene(), nullptr);
    EXPECT_EQ(leaf->Scene(), nullptr);
    EXPECT_EQ(other->ChildCount(), 0);
    top->SetScene(second);
    EXPECT_TRUE(second->Nodes().Contains(top));
}

TEST_F(NodeChanges, SubMeshesAreSentOnlyByAnInitialisedNode)
{
    c3DNode* node = Make<c3DNode>();
    auto* subMesh = Hold(new c3DSubMesh());
    auto* stranger = Hold(new c3DSubMesh());
    Sent();
    node->AddSubMesh(subMesh);
    EXPECT_EQ(Count(Sent(), kSubMeshes), 0) << "not initialised yet";
    node->Init();
    EXPECT_EQ(Count(Sent(), kSubMeshes), 1) << "Init sends the whole list";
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
    EXPECT_STREQ(node->GetName().CStr(), "Exporter Generated Node");
    EXPECT_EQ(node->Type(), 4);
    EXPECT_FALSE(node->HasState(k3DNodeBoxValid)) << "the description's box is none";
    desc.name = "named";
    desc.box = {{-1, -1, -1}, {1, 1, 1}};
    c3DNode* boxed = Make<c3DNode>();
    boxed->InitFromDesc(desc);
    EXPECT_STREQ(boxed->GetName().CStr(), "named");
    EXPECT_TRUE(boxed->HasState(k3DNodeBoxValid));
    EXPECT_EQ(boxed->GetWorldMatrix().m[0][3], 4.0f);
}

TEST_F(NodeChanges, ReflectedSwitchesMarkTheSwitchesPendingAndSavedFlagsDoNot)
{
    c3DNode* node = Node(nullptr, "reflected");
    list.Flush();
    Sent();
    const cClassPropertyTable& properties = c3DNode::Class()->Properties();
    properties.FindProperty("Saved3DFlags")->FromString(node, -1, cStringW(u"4294967295"));
    EXPECT_EQ(node->SavedFlags(), k3DNodeSavedFlags);
    EXPECT_FALSE(node->HasState(k3DNodeFlagsChanged)) << "authored bits send nothing by themselves";
    properties.FindProperty("Visible")->FromString(node, -1, cStringW(u"False"));
    EXPECT_FALSE(node->IsVisible());
    list.Flush();
    EXPECT_EQ(Sent(), std::vector<std::string>{kFlags});
}

}  // namespace
