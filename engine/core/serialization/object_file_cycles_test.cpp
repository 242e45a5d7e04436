// A failed load destroys every object it made, also objects that hold one another through
// shared references (a record referring to its own number or to an owner's), and a caller's
// target it read into lets go of them and of itself; a successful one
// destroys those that its root does not reach and nothing else holds, and lets go of the shared
// references to its root, so that the root's release frees the graph: in both the binary and
// the XML form.

#include "engine/core/serialization/object_file_test_classes.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/serialization/object_saver.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_object.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "tests/support/fixture_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

class cCycleNode;

// Embedded in a node: Target (shared node).
class cCycleMember : public cObject {
    BRISOLT_CLASS(cCycleMember, cObject);

public:
    static void DeclareProperties(cClassRecord& record);
    ~cCycleMember() override;

    cCycleNode* target = nullptr;
};

// Next (shared node), Child (owned node), Links (shared nodes), Inside (member), Weight (Float).
// Counts its live instances.
class cCycleNode : public cObject {
    BRISOLT_CLASS(cCycleNode, cObject);

public:
    static void DeclareProperties(cClassRecord& record);
    cCycleNode() { ++s_live; }
    ~cCycleNode() override
    {
        if (child != nullptr) {
            child->Destroy();
        }
        if (next != nullptr) {
            next->Release();
        }
        --s_live;
    }

    static inline int s_live = 0;
    cCycleNode* next = nullptr;
    cCycleNode* child = nullptr;
    cSPtrArray<cCycleNode> links;
    cCycleMember inside;
    float weight = 0.0f;
};

// A node that takes a reference to itself when its load ends, as a registry would.
class cCycleKeptNode : public cCycleNode {
    BRISOLT_CLASS(cCycleKeptNode, cCycleNode);

public:
    void OnLoad(bool begin, cObjectLoader*) override
    {
        if (!begin) {
            AddRef();
            s_kept.push_back(this);
        }
    }

    static inline std::vector<cCycleKeptNode*> s_kept;
};

BRISOLT_REGISTER_CLASS(cCycleMember);
BRISOLT_REGISTER_CLASS(cCycleNode);
BRISOLT_REGISTER_CLASS(cCycleKeptNode);

void cCycleMember::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertySPtr>("Target", &cCycleMember::target);
}

cCycleMember::~cCycleMember()
{
    if (target != nullptr) {
        target->Release();
    }
}

void cCycleNode::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertySPtr>("Next", &cCycleNode::next);
    declare.Add<cPropertyMPtr>("Child", &cCycleNode::child);
    declare.Add<cPropertySPtrArray>("Links", &cCycleNode::links);
    declare.Add<cPropertyMObj>("Inside", &cCycleNode::inside);
    declare.Add<cPropertyFloat>("Weight", &cCycleNode::weight);
}

namespace {

class ObjectFileCycles : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }
};

// Kinds SPtr 1, MPtr 2, SPtrArray 3, MObj 4, Float 5; cCycleNode 60, cCycleMember 61, a class
// this program does not know with one shared Next 62, cCycleKeptNode 63.
FixtureBytes Table()
{
    FixtureBytes file;
    file.String8("SPtr").U16(1).String8("MPtr").U16(2).String8("SPtrArray").U16(3).String8("MObj").U16(4);
    file.String8("Float").U16(5).U32(0);
    for (auto [name, id] : {std::pair{"cCycleNode", 60}, std::pair{"cCycleKeptNode", 63}}) {
        file.String8(name).U16(static_cast<uint16_t>(id)).String8("Next").U16(1).String8("Child").U16(2);
        file.String8("Links").U16(3).String8("Inside").U16(4).String8("Weight").U16(5).U32(0);
    }
    file.String8("cCycleMember").U16(61).String8("Target").U16(1).U32(0);
    file.String8("cGoneNode").U16(62).String8("Next").U16(1).U32(0);
    return file.U32(0);
}

// The values of a node after Next, up to Weight: no child, no links, a member without target.
FixtureBytes& NoChildNoLinksEmptyMember(FixtureBytes& file)
{
    return file.U8(0).U32(0).U8(2).U32(0).U16(61).U8(0);
}

// The values of a node after Next: no child, no links, a member without target, Weight 1.
FixtureBytes& Rest(FixtureBytes& file)
{
    return NoChildNoLinksEmptyMember(file).U32(0x3F800000);
}

// Every node the root reaches, and every kept node with what it reaches.
void CollectNodes(cCycleNode* node, std::vector<cCycleNode*>& found)
{
    if (node == nullptr || std::find(found.begin(), found.end(), node) != found.end()) {
        return;
    }
    found.push_back(node);
    CollectNodes(node->next, found);
    CollectNodes(node->child, found);
    CollectNodes(node->inside.target, found);
    for (int32_t i = 0; i < node->links.Count(); ++i) {
        CollectNodes(node->links[i], found);
    }
}

// Lets go of a loaded root, the kept nodes and everything they reach, cycles included.
void DropLoaded(cObject* root)
{
    std::vector<cCycleNode*> found;
    CollectNodes(static_cast<cCycleNode*>(root), found);
    for (cCycleKeptNode* kept : cCycleKeptNode::s_kept) {
        CollectNodes(kept, found);
    }
    cWPtrList graph;
    for (cCycleNode* node : found) {
        graph.PushBack(cWPtr(node));
    }
    root->AddRef();
    cObjectLoader::DropObjects(graph);
    root->Release();
    for (cCycleKeptNode* kept : cCycleKeptNode::s_kept) {
        kept->Release();
    }
    cCycleKeptNode::s_kept.clear();
}

struct LoadedCase {
    int live;  // nodes alive once the load has returned, the root among them
    const char* why;
};

// The load succeeds, leaves `live` nodes and no reference on the root; letting go of what the
// root and the kept nodes reach leaves none.
void ExpectLoaded(cObjectLoader& loader, cObject* root, const LoadedCase& c)
{
    ASSERT_NE(root, nullptr) << c.why;
    EXPECT_FALSE(loader.HasError()) << c.why;
    EXPECT_EQ(cCycleNode::s_live, c.live) << c.why;
    EXPECT_EQ(root->RefCount(), 0) << c.why << ": nothing left holds the root";
    DropLoaded(root);
    EXPECT_EQ(cCycleNode::s_live, 0) << c.why;
    cCycleNode::s_live = 0;
}

TEST_F(ObjectFileCycles, BinaryLoadDestroysObjectsItsRootDoesNotReach)
{
    struct Case {
        FixtureBytes file;
        LoadedCase expected;
    };
    Case cases[] = {
        {Table(), {1, "a pair that holds each other inside a record of an unknown class"}},
        {Table(), {1, "a record that holds itself inside a record of an unknown class"}},
        {Table(), {1, "an unreachable record that holds the root"}},
        {Table(), {2, "an unreachable record that holds itself and a reachable one"}},
        {Table(), {3, "a pair the root reaches stays"}},
        {Table(), {3, "a node that keeps itself keeps the node it holds"}},
    };
    // Root 1 whose Next is a record of the unknown class, whose Next is record 2 ...
    const auto inGone = [](FixtureBytes& file, uint16_t cls) -> FixtureBytes& {
        return file.U32(1).U16(60).U8(2).U32(0).U16(62).U8(2).U32(2).U16(cls);
    };
    Rest(Rest(Rest(inGone(cases[0].file, 60).U8(2).U32(3).U16(60).U8(1).U32(2))));
    Rest(Rest(inGone(cases[1].file, 60).U8(1).U32(2)));
    Rest(Rest(inGone(cases[2].file, 60).U8(1).U32(1)));

    FixtureBytes& reached = cases[3].file.U32(1).U16(60).U8(2).U32(2).U16(60).U8(0);
    Rest(reached).U8(0).U32(1).U8(2).U32(0).U16(62);
    reached.U8(2).U32(3).U16(60).U8(1).U32(3).U8(0).U32(1).U8(1).U32(2).U8(2).U32(0).U16(61).U8(0);
    reached.U32(0x3F800000).U8(2).U32(0).U16(61).U8(0).U32(0x3F800000);

    Rest(Rest(Rest(cases[4].file.U32(1).U16(60).U8(2).U32(2).U16(60).U8(2).U32(3).U16(60).U8(1).U32(2))));
    Rest(Rest(Rest(inGone(cases[5].file, 63).U8(2).U32(3).U16(60).U8(1).U32(2))));

    for (const Case& c : cases) {
        cObjectLoader loader;
        cObject* root = LoadFromBytes(loader, c.file.Bytes());
        ExpectLoaded(loader, root, c.expected);
    }
}

// The load succeeds and leaves `live` nodes, none of them holding the root; one reference taken
// on the root and given back frees them all.
void ExpectFreedWithTheRoot(cObjectLoader& loader, cObject* root, const LoadedCase& c)
{
    ASSERT_NE(root, nullptr) << c.why;
    EXPECT_FALSE(loader.HasError()) << c.why;
    EXPECT_EQ(cCycleNode::s_live, c.live) << c.why;
    EXPECT_EQ(root->RefCount(), 0) << c.why << ": nothing the load made holds the root";
    root->AddRef();
    root->Release();
    EXPECT_EQ(cCycleNode::s_live, 0) << c.why;
    cCycleNode::s_live = 0;
}

TEST_F(ObjectFileCycles, BinaryLoadLetsGoOfSharedReferencesToItsRoot)
{
    struct Case {
        FixtureBytes file;
        LoadedCase expected;
    };
    Case cases[] = {
        {Table(), {1, "Next is the root's own number"}},
        {Table(), {2, "the owned child's Next is its owner's number"}},
        {Table(), {1, "Links holds the root's own number twice"}},
        {Table(), {1, "the embedded member's Target is its owner's number"}},
        {Table(), {2, "a shared record holds the root that holds it"}},
    };
    Rest(cases[0].file.U32(1).U16(60).U8(1).U32(1));

    FixtureBytes& child = cases[1].file.U32(1).U16(60).U8(0).U8(2).U32(2).U16(60).U8(1).U32(1);
    Rest(child).U32(0).U8(2).U32(0).U16(61).U8(0).U32(0x3F800000);

    cases[2].file.U32(1).U16(60).U8(0).U8(0).U32(2).U8(1).U32(1).U8(1).U32(1);
    cases[2].file.U8(2).U32(0).U16(61).U8(0).U32(0x3F800000);
    cases[3].file.U32(1).U16(60).U8(0).U8(0).U32(0).U8(2).U32(0).U16(61).U8(1).U32(1).U32(0x3F800000);
    Rest(Rest(cases[4].file.U32(1).U16(60).U8(2).U32(2).U16(60).U8(1).U32(1)));

    for (const Case& c : cases) {
        cObjectLoader loader;
        cObject* root = LoadFromBytes(loader, c.file.Bytes());
        ExpectFreedWithTheRoot(loader, root, c.expected);
    }
}

// A failed load into a caller's node (record 1 is read into it) leaves it holding nothing the
// load made nor itself: the node is the only one alive and its count is the caller's.
template <typename Load>
void ExpectFailedIntoTarget(const Load& load, const char* why)
{
    auto* target = static_cast<cCycleNode*>(cClassRecord::CreateInstance(cCycleNode::Class(), 0));
    target->AddRef();
    {
        cObjectLoader loader;
        EXPECT_EQ(load(loader, target), nullptr) << why;
        EXPECT_TRUE(loader.HasError()) << why;
    }
    EXPECT_EQ(target->RefCount(), 1) << why << ": nothing holds the target but its caller";
    EXPECT_EQ(cCycleNode::s_live, 1) << why << ": the nodes the load made are gone";
    EXPECT_EQ(target->links.Count(), 0) << why;
    target->Release();
    EXPECT_EQ(cCycleNode::s_live, 0) << why;
    cCycleNode::s_live = 0;
}

// Every case ends in a Weight cut short (two of its four bytes), which fails the load.
TEST_F(ObjectFileCycles, FailedBinaryLoadDestroysObjectsThatHoldOneAnother)
{
    struct Case {
        FixtureBytes file;
        const char* why;
    };
    Case cases[] = {
        {Table(), "Next is the record's own number"},
        {Table(), "the owned child's Next is its owner's number"},
        {Table(), "Links holds the record's own number"},
        {Table(), "the embedded member's Target is its owner's number"},
        {Table(), "two nested records refer to each other"},
    };
    NoChildNoLinksEmptyMember(cases[0].file.U32(1).U16(60).U8(1).U32(1)).U16(0x3F80);

    FixtureBytes& child = cases[1].file.U32(1).U16(60).U8(0).U8(2).U32(2).U16(60).U8(1).U32(1);
    NoChildNoLinksEmptyMember(child).U32(0x3F800000);
    child.U32(0).U8(2).U32(0).U16(61).U8(0).U16(0x3F80);

    cases[2].file.U32(1).U16(60).U8(0).U8(0).U32(1).U8(1).U32(1).U8(2).U32(0).U16(61).U8(0).U16(0x3F80);
    cases[3].file.U32(1).U16(60).U8(0).U8(0).U32(0).U8(2).U32(0).U16(61).U8(1).U32(1).U16(0x3F80);

    FixtureBytes& pair = cases[4].file.U32(1).U16(60).U8(2).U32(2).U16(60).U8(2).U32(3).U16(60).U8(1).U32(2);
    NoChildNoLinksEmptyMember(pair).U32(0x3F800000);
    NoChildNoLinksEmptyMember(pair).U32(0x3F800000);
    NoChildNoLinksEmptyMember(pair).U16(0x3F80);

    for (const Case& c : cases) {
        cObjectLoader loader;
        EXPECT_EQ(LoadFromBytes(loader, c.file.Bytes()), nullptr) << c.why;
        EXPECT_TRUE(loader.HasError()) << c.why;
        EXPECT_EQ(cCycleNode::s_live, 0) << c.why;
        cCycleNode::s_live = 0;
    }
    for (const Case& c : cases) {
        ExpectFailedIntoTarget([&](cObjectLoader& loader, cObject* target) {
            return LoadFromBytes(loader, c.file.Bytes(), 0, target);
        }, c.why);
    }
}

// Weight is stored with the kind of type id `weightType` (5: Float, 1: SPtr).
std::string XmlFile(const std::string& root, const char* weightType = "5")
{
    return R"(<file><desc>
      <properties><SPtr v="1"/><MPtr v="2"/><SPtrArray v="3"/><MObj v="4"/><Float v="5"/></properties>
      <classes>
        <cCycleNode><Next v="1"/><Child v="2"/><Links v="3"/><Inside v="4"/><Weight v=")" +
           std::string(weightType) + R"("/></cCycleNode>
        <cCycleMember><Target v="1"/></cCycleMember>
      </classes></desc>)" + root;
}

// Every file is cut off inside its root element, which fails the load.
TEST_F(ObjectFileCycles, FailedXmlLoadDestroysObjectsThatHoldOneAnother)
{
    struct Case {
        std::string file;
        const char* why;
    };
    const Case cases[] = {
        {XmlFile(R"(<cCycleNode v="1"><Next v="1"/>)"), "Next is the element's own number"},
        {XmlFile(R"(<cCycleNode v="1"><Child><cCycleNode v="2"><Next v="1"/></cCycleNode></Child>)"),
         "the owned child's Next is its owner's number"},
        {XmlFile(R"(<cCycleNode v="1"><Links v="1"><r v="1"/></Links>)"), "Links holds the element's own number"},
        {XmlFile(R"(<cCycleNode v="1"><Inside><cCycleMember><Target v="1"/></cCycleMember></Inside>)"),
         "the embedded member's Target is its owner's number"},
        {XmlFile(R"(<cCycleNode v="1"><Next><cCycleNode v="2"><Next><cCycleNode v="3"><Next v="2"/>)"
                 R"(</cCycleNode></Next></cCycleNode></Next>)"),
         "two nested elements refer to each other"},
    };
    for (const Case& c : cases) {
        cFixMemoryStream stream(c.file.data(), c.file.size());
        ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        cObjectLoader loader;
        EXPECT_EQ(loader.LoadFromStream(0, stream, nullptr), nullptr) << c.why;
        EXPECT_TRUE(loader.HasError()) << c.why;
        EXPECT_EQ(cCycleNode::s_live, 0) << c.why;
        cCycleNode::s_live = 0;
    }
    for (const Case& c : cases) {
        ExpectFailedIntoTarget([&](cObjectLoader& loader, cObject* target) {
            cFixMemoryStream stream(c.file.data(), c.file.size());
            EXPECT_TRUE(stream.Open(StreamRead | StreamNoHeader));
            return loader.LoadFromStream(0, stream, target);
        }, c.why);
    }
}

TEST_F(ObjectFileCycles, XmlLoadDestroysObjectsItsRootDoesNotReach)
{
    struct Case {
        std::string file;
        LoadedCase expected;
    };
    const Case cases[] = {
        {XmlFile(R"(<cCycleNode v="1"><Next><cCycleNode v="2"><Next><cCycleNode v="3"><Next v="2"/></cCycleNode>)"
                 R"(</Next></cCycleNode></Next><Next v="0"/></cCycleNode></file>)"),
         {1, "a repeated property element lets go of a pair that holds each other"}},
        {XmlFile(R"(<cCycleNode v="1"><Next v="1"/></cCycleNode><cCycleNode v="2"/></file>)"),
         {1, "an earlier root element that holds itself"}},
        {XmlFile(R"(<cCycleNode v="1"><Weight><cCycleNode v="2"><Next v="2"/></cCycleNode></Weight></cCycleNode>)"
                 R"(</file>)",
                 "1"),
         {1, "a stored value of another kind holds an element that holds itself"}},
        {XmlFile(R"(<cCycleNode v="1"><Next><cCycleNode v="2"><Next><cCycleNode v="3"><Next v="2"/></cCycleNode>)"
                 R"(</Next></cCycleNode></Next></cCycleNode></file>)"),
         {3, "a pair the root reaches stays"}},
    };
    for (const Case& c : cases) {
        cFixMemoryStream stream(c.file.data(), c.file.size());
        ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        cObjectLoader loader;
        cObject* root = loader.LoadFromStream(0, stream, nullptr);
        ExpectLoaded(loader, root, c.expected);
    }
}

TEST_F(ObjectFileCycles, XmlLoadLetsGoOfSharedReferencesToItsRoot)
{
    struct Case {
        std::string file;
        LoadedCase expected;
    };
    const Case cases[] = {
        {XmlFile(R"(<cCycleNode v="1"><Next v="1"/></cCycleNode></file>)"), {1, "Next is the root's own number"}},
        {XmlFile(R"(<cCycleNode v="1"><Child><cCycleNode v="2"><Next v="1"/></cCycleNode></Child></cCycleNode>)"
                 R"(</file>)"),
         {2, "the owned child's Next is its owner's number"}},
        {XmlFile(R"(<cCycleNode v="1"><Links v="2"><r v="1"/><r v="1"/></Links></cCycleNode></file>)"),
         {1, "Links holds the root's own number twice"}},
    };
    for (const Case& c : cases) {
        cFixMemoryStream stream(c.file.data(), c.file.size());
        ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        cObjectLoader loader;
        cObject* root = loader.LoadFromStream(0, stream, nullptr);
        ExpectFreedWithTheRoot(loader, root, c.expected);
    }
}

// A target the load did not make keeps its values and its count; the records that held it go.
TEST_F(ObjectFileCycles, LoadIntoTargetDestroysOnlyTheObjectsItMade)
{
    FixtureBytes file = Table();
    Rest(file.U32(1).U16(60).U8(2).U32(0).U16(62).U8(2).U32(2).U16(60).U8(1).U32(1)).U8(0).U32(0);
    file.U8(2).U32(0).U16(61).U8(0).U32(0x40000000);
    auto* target = static_cast<cCycleNode*>(cClassRecord::CreateInstance(cCycleNode::Class(), 0));
    target->AddRef();
    {
        cObjectLoader loader;
        EXPECT_EQ(LoadFromBytes(loader, file.Bytes(), 0, target), target);
        EXPECT_FALSE(loader.HasError());
        EXPECT_EQ(cCycleNode::s_live, 1) << "the record that held the target is gone";
        EXPECT_EQ(target->RefCount(), 1);
        EXPECT_EQ(target->weight, 2.0f);
    }
    target->Release();
    EXPECT_EQ(cCycleNode::s_live, 0);
    cCycleNode::s_live = 0;
}

// A level-sized file: a root whose Links hold 39,999 nodes, each but the first naming the first
// by number. Every node comes back with its values and references.
TEST_F(ObjectFileCycles, FortyThousandObjectsLoad)
{
    constexpr int32_t kNodes = 39999;
    const auto make = [] { return static_cast<cCycleNode*>(cClassRecord::CreateInstance(cCycleNode::Class(), 0)); };
    cCycleNode* original = make();
    original->AddRef();
    const cProperty* links = cCycleNode::Class()->Properties().FindProperty("Links");
    const cProperty* next = cCycleNode::Class()->Properties().FindProperty("Next");
    for (int32_t i = 0; i < kNodes; ++i) {
        cCycleNode* node = make();
        node->weight = static_cast<float>(i);
        links->InsertObjectAt(original, -1, node);
        if (i > 0) {
            next->SetObject(node, -1, original->links[0]);
        }
    }
    cMemoryStream stream;
    ASSERT_TRUE(stream.Open(StreamWrite | StreamNoHeader | StreamBinaryObjects));
    cObjectSaver saver;
    ASSERT_TRUE(saver.SaveBinary(original, stream));
    stream.Close();
    original->Release();
    ASSERT_EQ(cCycleNode::s_live, 0);
    const cByteArray& bytes = stream.GetBytes();

    cObjectLoader loader;
    auto* root = static_cast<cCycleNode*>(
        LoadFromBytes(loader, std::vector<uint8_t>(bytes.GetData(), bytes.GetData() + bytes.GetLength())));
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(loader.HasError());
    EXPECT_EQ(cCycleNode::s_live, kNodes + 1);
    ASSERT_EQ(root->links.Count(), kNodes);
    const cCycleNode* first = root->links[0];
    EXPECT_EQ(first->RefCount(), kNodes) << "held by Links and by every other node's Next";
    int32_t wrong = 0;
    for (int32_t i = 0; i < kNodes; ++i) {
        const cCycleNode* node = root->links[i];
        const bool right = node->weight == static_cast<float>(i) && node->next == (i > 0 ? first : nullptr);
        wrong += right ? 0 : 1;
    }
    EXPECT_EQ(wrong, 0);
    root->AddRef();
    root->Release();
    EXPECT_EQ(cCycleNode::s_live, 0);
    cCycleNode::s_live = 0;
}

}  // namespace
