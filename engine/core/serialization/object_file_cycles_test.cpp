// A failed load destroys every object it made, also objects that hold one another through
// shared references (a record referring to its own number or to an owner's): in both the
// binary and the XML form.

#include "engine/core/serialization/object_file_test_classes.h"

#include "engine/core/object/ptr_arrays.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_object.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "tests/support/fixture_bytes.h"

#include <gtest/gtest.h>

#include <string>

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

BRISOLT_REGISTER_CLASS(cCycleMember);
BRISOLT_REGISTER_CLASS(cCycleNode);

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

// Kinds SPtr 1, MPtr 2, SPtrArray 3, MObj 4, Float 5; cCycleNode 60, cCycleMember 61.
FixtureBytes Table()
{
    FixtureBytes file;
    file.String8("SPtr").U16(1).String8("MPtr").U16(2).String8("SPtrArray").U16(3).String8("MObj").U16(4);
    file.String8("Float").U16(5).U32(0);
    file.String8("cCycleNode").U16(60).String8("Next").U16(1).String8("Child").U16(2).String8("Links").U16(3);
    file.String8("Inside").U16(4).String8("Weight").U16(5).U32(0);
    file.String8("cCycleMember").U16(61).String8("Target").U16(1).U32(0);
    return file.U32(0);
}

// The values of a node after Next, up to Weight: no child, no links, a member without target.
FixtureBytes& NoChildNoLinksEmptyMember(FixtureBytes& file)
{
    return file.U8(0).U32(0).U8(2).U32(0).U16(61).U8(0);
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
}

std::string XmlFile(const std::string& root)
{
    return R"(<file><desc>
      <properties><SPtr v="1"/><MPtr v="2"/><SPtrArray v="3"/><MObj v="4"/><Float v="5"/></properties>
      <classes>
        <cCycleNode><Next v="1"/><Child v="2"/><Links v="3"/><Inside v="4"/><Weight v="5"/></cCycleNode>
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
}

}  // namespace
