// Object files written and read through the real property kinds: owned, shared and weak
// references, global ids, shared texts, integer and spline arrays; and hostile files that put
// the wrong things into them.

#include "engine/core/io/memory_stream.h"
#include "engine/core/object/base.h"
#include "engine/core/object/global_object.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/object/object_checksum.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_global_ptr_array.h"
#include "engine/core/reflection/property_int_array.h"
#include "engine/core/reflection/property_object.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_spline_array.h"
#include "engine/core/reflection/property_string.h"
#include "engine/core/serialization/object_file_test_classes.h"
#include "tests/support/fixture_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Weight, Name (shared text), Code (text kept out of sharing), Label, Tags, Lines, Offsets, Curve.
class cKindsPart : public cObject {
    BRISOLT_CLASS(cKindsPart, cObject);

public:
    // One part covers a float, narrow and wide texts, arrays of both, an int array and a float
    // spline array. Code's kPropAttrUnsharedText keeps its buffer out of the loader's text
    // sharing, which the sharing tests contrast with Name.
    static void DeclareProperties(cClassRecord& record)
    {
        cPropertyDeclaration declare(record.Properties());
        declare.Add<cPropertyFloat>("Weight", &cKindsPart::weight);
        declare.Add<cPropertyString>("Name", &cKindsPart::name);
        declare.Add<cPropertyString>("Code", &cKindsPart::code).Flag(kPropAttrUnsharedText);
        declare.Add<cPropertyStringW>("Label", &cKindsPart::label);
        declare.Add<cPropertyStringArray>("Tags", &cKindsPart::tags);
        declare.Add<cPropertyStringWArray>("Lines", &cKindsPart::lines);
        declare.Add<cPropertyS32Array>("Offsets", &cKindsPart::offsets);
        declare.Add<cPropertySplineArrayFloat>("Curve", &cKindsPart::curve);
    }

    float weight = 0.0f;
    cString name;
    cString code;
    cStringW label;
    cArray<cString> tags;
    cArray<cStringW> lines;
    cArray<int32_t> offsets;
    cSplineArrayFloat curve;
};

// A class that no typed member of cKindsGraph accepts.
class cKindsStranger : public cObject {
    BRISOLT_CLASS(cKindsStranger, cObject);

public:
    // Same property name and kind as cKindsPart's Weight, so a file can put a stranger record
    // wherever a part is wanted, and only the class check can refuse it.
    static void DeclareProperties(cClassRecord& record)
    {
        cPropertyDeclaration declare(record.Properties());
        declare.Add<cPropertyFloat>("Weight", &cKindsStranger::weight);
    }

    float weight = 0.0f;
};

// A run-time object made from a cKindsCarBase template: the Base it inherits from cDeed is read
// ahead of the object.
class cKindsCar : public cDeed {
    BRISOLT_CLASS(cKindsCar, cDeed);

public:
    static void DeclareProperties(cClassRecord& record)
    {
        cPropertyDeclaration declare(record.Properties());
        // The car's only value; DeedIsMadeFromTheBaseReadAhead sets it to 3 and expects it back.
        declare.Add<cPropertyFloat>("Speed", &cKindsCar::speed);
    }

    float speed = 0.0f;
};

// Declares no properties. Tests give it a global id (90), so files and the Template member can
// find it, and call Instantiate on it to make a car.
class cKindsCarBase : public cBase {
    BRISOLT_CLASS(cKindsCarBase, cBase);
};

// Later (weak, declared first so that its target is written after it), Member (embedded),
// Owned, Parts (owned array), First and Second (shared), Pool (shared array), Global, Globals;
// LaterPart (weak, typed through its getter and setter), Anything (owned, any class) and
// Template (a global reference to a car template).
class cKindsGraph : public cObject {
    BRISOLT_CLASS(cKindsGraph, cObject);

public:
    // A file's class table may list these in another order. FixtureWithEveryReferenceEncodingLoads
    // puts Parts after Second, leaves Member out, and the values follow the file's list.
    static void DeclareProperties(cClassRecord& record)
    {
        cPropertyDeclaration declare(record.Properties());
        declare.Add<cPropertyWPtr>("Later", &cKindsGraph::later);
        declare.Add<cPropertyMObj>("Member", &cKindsGraph::member);
        declare.Add<cPropertyMPtr>("Owned", &cKindsGraph::owned);
        declare.Add<cPropertyMPtrArray>("Parts", &cKindsGraph::parts);
        declare.Add<cPropertySPtr>("First", &cKindsGraph::first);
        declare.Add<cPropertySPtr>("Second", &cKindsGraph::second);
        declare.Add<cPropertySPtrArray>("Pool", &cKindsGraph::pool);
        declare.Add<cPropertyGPtr>("Global", &cKindsGraph::global);
        declare.Add<cPropertyGPtrArray>("Globals", &cKindsGraph::globals);
        // Getter and setter take the place of a field pointer. The setter's cKindsPart* is what
        // makes a weak reference to a cKindsStranger fail the load.
        declare.Add<cPropertyWPtr>("LaterPart", &cKindsGraph::LaterPart, &cKindsGraph::SetLaterPart);
        declare.Add<cPropertyMPtr>("Anything", &cKindsGraph::anything);
        declare.Add<cPropertyGPtr>("Template", &cKindsGraph::carBase);
    }

    // owned and anything are member-owned (count -1 after a load) and are destroyed outright.
    // first and second each hold a counted reference and are released instead. When both point at
    // one part it is released twice, matching the two references its setters took.
    ~cKindsGraph() override
    {
        for (cObject* held : {static_cast<cObject*>(owned), anything}) {
            if (held != nullptr) {
                held->Destroy();
            }
        }
        for (cKindsPart* shared : {first, second}) {
            if (shared != nullptr) {
                shared->Release();
            }
        }
    }

    // The name must be one DeclareProperties adds, since the property found is dereferenced as is.
    const cProperty& Record(const char* name) const { return *GetClass()->Properties().FindProperty(name); }
    cKindsPart* LaterPart() const { return static_cast<cKindsPart*>(laterPart.Get()); }
    void SetLaterPart(cKindsPart* part) { laterPart.Assign(part); }

    cWPtr later;
    cKindsPart member;
    cKindsPart* owned = nullptr;
    cMPtrArray<cKindsPart> parts;
    cKindsPart* first = nullptr;
    cKindsPart* second = nullptr;
    cSPtrArray<cKindsPart> pool;
    cGlobalObject* global = nullptr;
    // Raw global ids, kept as read even when no object has one (12345 in
    // FixtureOfValueKindsLoads).
    cArray<uint32_t> globals;
    cWPtr laterPart;
    // An owning pointer of any class, the only place a file can put a cKindsStranger without
    // error.
    cObject* anything = nullptr;
    // Typed to cKindsCarBase, so an id naming an object of another class reads as null.
    cKindsCarBase* carBase = nullptr;
};

}  // namespace

BRISOLT_REGISTER_CLASS(cKindsCar);
BRISOLT_REGISTER_CLASS(cKindsCarBase);
BRISOLT_REGISTER_CLASS(cKindsPart);
BRISOLT_REGISTER_CLASS(cKindsStranger);
BRISOLT_REGISTER_CLASS(cKindsGraph);

namespace {

template <typename T>
T* Make()
{
    // Creates through the class record and takes no reference, so callers either AddRef or hand
    // the object to an owning property.
    return static_cast<T*>(cClassRecord::CreateInstance(T::Class(), 0));
}

cKindsPart* MakePart(float weight, const char* name)
{
    cKindsPart* part = Make<cKindsPart>();
    // Name and Code get the same text, so the sharing tests can set a shared text against one kept
    // out.
    part->weight = weight;
    part->name = cString(name);
    part->code = cString(name);
    return part;
}

// The loaded root, with one reference taken (null when the load failed).
cObject* Load(cObjectLoader& loader, const std::vector<uint8_t>& bytes, uint32_t flags = 0)
{
    cObject* root = LoadFromBytes(loader, bytes, flags);
    Own(root);
    return root;
}

class ObjectFileKinds : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    ObjectFileKinds()
    {
        // Ids 77 and 78 are what files and MakeGraph's globals use to reach track and car. The
        // manager is declared before both objects, so it is built before them and destroyed after
        // them.
        track.SetName("track");
        track.SetGlobalID(77);
        car.SetName("car");
        car.SetGlobalID(78);
    }

    // Every kind holding something: a shared part held by First, Second and Pool; Later refers
    // weakly to the second owned array element, written after it.
    cKindsGraph* MakeGraph()
    {
        cKindsGraph* graph = Make<cKindsGraph>();
        graph->AddRef();
        graph->member.weight = 1.0f;
        // One letter beyond ASCII and one code point above 0xFFFF, so the wide text must carry a
        // surrogate pair through the save.
        graph->member.label = cStringW(u"Zw\u00f6lf \U0001F3C1");
        graph->member.lines.PushBack(cStringW(u"first line"));
        // An empty element, which must come back present and empty.
        graph->member.lines.PushBack(cStringW());
        graph->member.offsets.PushBack(-5);
        // A negative value and the largest 32-bit value test the int array's sign and range.
        graph->member.offsets.PushBack(0x7FFFFFFF);
        graph->member.curve.PushBack(cSplineKeyFloat{0.0f, 1.0f, 0.5f});
        graph->member.curve.PushBack(cSplineKeyFloat{2.5f, -3.0f, 0.0f});
        // Index -1 addresses a single value, and the part is handed to the Owned property.
        graph->Record("Owned").SetObject(graph, -1, MakePart(2.0f, "wheel"));
        graph->owned->tags.PushBack(cString("front"));
        graph->owned->tags.PushBack(cString("wheel"));
        // Index -1 appends. The third element is null and must come back as a null element, not be
        // dropped.
        graph->Record("Parts").InsertObjectAt(graph, -1, MakePart(3.0f, "wheel"));
        graph->Record("Parts").InsertObjectAt(graph, -1, MakePart(4.0f, "door"));
        graph->Record("Parts").InsertObjectAt(graph, -1, nullptr);
        // One part behind First, Second and Pool holds three references, the count checked after
        // loading. It is saved as one record and two numbers.
        cKindsPart* shared = MakePart(5.0f, "shared");
        graph->Record("First").SetObject(graph, -1, shared);
        graph->Record("Second").SetObject(graph, -1, shared);
        graph->Record("Pool").InsertObjectAt(graph, -1, shared);
        graph->Record("Pool").InsertObjectAt(graph, -1, MakePart(6.0f, "spare"));
        // parts[1] is the door, weight 4. Later is declared before Parts, so this reference is
        // written before its target.
        graph->later.Assign(graph->parts[1]);
        graph->Record("Global").SetObject(graph, -1, &track);
        // 78 is car's id, and 0 names nothing; both are stored as plain numbers.
        graph->globals.PushBack(78);
        graph->globals.PushBack(0);
        return graph;
    }

    cGlobalObjectManager manager;
    cGlobalObject track;
    cGlobalObject car;
};

TEST_F(ObjectFileKinds, GraphOfEveryKindLoadsBackEqual)
{
    struct Case {
        uint32_t flags;
        const char* why;
    };
    const Case cases[] = {
        {0, "class table"},
        {StreamCompactObjects, "without class table"},
        {StreamWriterOption, "every record numbered"},
    };
    for (const Case& c : cases) {
        cKindsGraph* original = MakeGraph();
        // Taken before the save, so a value any kind fails to carry shows even where no
        // expectation below names it.
        const uint32_t checksum = ComputeObjectChecksum(original);
        const std::vector<uint8_t> bytes = SaveToBytes(original, c.flags);
        // Released before the load, so everything checked comes from the bytes; only track, owned
        // by the fixture, is shared.
        original->Release();

        cObjectLoader loader;
        // The loader gets only the StreamCompactObjects bit, because a file written without a
        // class table must be read the same way.
        cObject* root = Load(loader, bytes, c.flags & StreamCompactObjects);
        ASSERT_NE(root, nullptr) << c.why;
        EXPECT_FALSE(loader.HasError()) << c.why;
        ASSERT_TRUE(root->IsA(cKindsGraph::Class())) << c.why;
        auto* graph = static_cast<cKindsGraph*>(root);
        EXPECT_EQ(ComputeObjectChecksum(graph), checksum) << c.why;

        EXPECT_EQ(graph->member.weight, 1.0f) << c.why << ": embedded member read in place";
        EXPECT_TRUE(graph->member.label == cStringW(u"Zw\u00f6lf \U0001F3C1")) << c.why;
        ASSERT_EQ(graph->member.lines.Count(), 2) << c.why;
        EXPECT_TRUE(graph->member.lines[1].IsEmpty()) << c.why;
        ASSERT_EQ(graph->member.offsets.Count(), 2) << c.why;
        EXPECT_EQ(graph->member.offsets[0], -5) << c.why;
        ASSERT_EQ(graph->member.curve.Count(), 2) << c.why;
        EXPECT_EQ(graph->member.curve[1].value, -3.0f) << c.why;
        ASSERT_NE(graph->owned, nullptr) << c.why;
        EXPECT_EQ(graph->owned->RefCount(), -1) << c.why << ": owned by its member";
        ASSERT_EQ(graph->owned->tags.Count(), 2) << c.why;
        ASSERT_EQ(graph->parts.Count(), 3) << c.why;
        EXPECT_EQ(graph->parts[1]->weight, 4.0f) << c.why;
        EXPECT_EQ(graph->parts[2], nullptr) << c.why << ": a null element stays";
        EXPECT_EQ(graph->later.Get(), graph->parts[1]) << c.why << ": forward weak reference fixed up";
        ASSERT_NE(graph->first, nullptr) << c.why;
        EXPECT_EQ(graph->first, graph->second) << c.why << ": one record, then its number";
        ASSERT_EQ(graph->pool.Count(), 2) << c.why;
        EXPECT_EQ(graph->pool[0], graph->first) << c.why;
        // First, Second and Pool's first element, as in the original.
        EXPECT_EQ(graph->first->RefCount(), 3) << c.why;
        EXPECT_EQ(graph->global, &track) << c.why;
        ASSERT_EQ(graph->globals.Count(), 2) << c.why;
        EXPECT_EQ(graph->globals[0], 78u) << c.why;
        root->Release();
    }
}

// The object kinds of cKindsGraph in the XML form.
std::string KindsXml()
{
    // desc maps kind names to numbers and, for each class, property names to those numbers. The
    // body gives values by property name. On Parts and Pool, v is the element count (3 and 2). On
    // a record it is that record's number (4 and 5). On Later, Second and r it is a number to look
    // up, where 0 appends none. Global's v is track's id.
    return R"(<file><desc>
      <properties><Float v="1"/><String v="2"/><MObj v="3"/><MPtr v="4"/><MPtrArray v="5"/><SPtr v="6"/>
        <SPtrArray v="7"/><WPtr v="8"/><GPtr v="9"/></properties>
      <classes>
        <cKindsPart><Weight v="1"/><Name v="2"/><Code v="2"/></cKindsPart>
        <cKindsGraph><Later v="8"/><Member v="3"/><Owned v="4"/><Parts v="5"/><First v="6"/><Second v="6"/>
          <Pool v="7"/><Global v="9"/></cKindsGraph>
      </classes></desc>
      <cKindsGraph>
        <Later v="4"/>
        <Member><cKindsPart><Weight v="1"/></cKindsPart></Member>
        <Owned><cKindsPart><Weight v="2"/><Name v="wheel"/><Code v="wheel"/></cKindsPart></Owned>
        <Parts v="3">
          <cKindsPart><Weight v="3"/><Name v="wheel"/><Code v="wheel"/></cKindsPart>
          <cKindsPart v="4"><Weight v="4"/><Name v="door"/><Code v="door"/></cKindsPart>
          <r v="0"/>
        </Parts>
        <First><cKindsPart v="5"><Weight v="5"/><Name v="shared"/><Code v="shared"/></cKindsPart></First>
        <Second v="5"/>
        <Pool v="2"><r v="5"/><cKindsPart><Weight v="6"/><Name v="spare"/><Code v="spare"/></cKindsPart></Pool>
        <Global v="77"/>
      </cKindsGraph></file>)";
}

// The object kinds in the XML form: the member read in place, owned and shared objects inside
// their elements, "r" references in arrays, a shared number, a weak reference to an object read
// later. The graph built the same way in memory has the same checksum.
TEST_F(ObjectFileKinds, XmlGraphOfTheObjectKindsLoads)
{
    const std::string file = KindsXml();
    // Built like MakeGraph, minus the value kinds and globals that the XML leaves out.
    cKindsGraph* expected = Make<cKindsGraph>();
    expected->AddRef();
    expected->member.weight = 1.0f;
    expected->Record("Owned").SetObject(expected, -1, MakePart(2.0f, "wheel"));
    expected->Record("Parts").InsertObjectAt(expected, -1, MakePart(3.0f, "wheel"));
    expected->Record("Parts").InsertObjectAt(expected, -1, MakePart(4.0f, "door"));
    expected->Record("Parts").InsertObjectAt(expected, -1, nullptr);
    cKindsPart* shared = MakePart(5.0f, "shared");
    expected->Record("First").SetObject(expected, -1, shared);
    expected->Record("Second").SetObject(expected, -1, shared);
    expected->Record("Pool").InsertObjectAt(expected, -1, shared);
    expected->Record("Pool").InsertObjectAt(expected, -1, MakePart(6.0f, "spare"));
    expected->later.Assign(expected->parts[1]);
    expected->Record("Global").SetObject(expected, -1, &track);

    cFixMemoryStream stream(file.data(), file.size());
    // Opened for reading without a header, because the XML text is the stream's whole content.
    ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
    cObjectLoader loader;
    // The XML form goes through LoadFromStream with no target; the test takes its own reference on
    // the root.
    cObject* root = loader.LoadFromStream(0, stream, nullptr);
    ASSERT_NE(root, nullptr) << loader.ErrorText().CStr();
    root->AddRef();
    EXPECT_FALSE(loader.HasError());
    ASSERT_TRUE(root->IsA(cKindsGraph::Class()));
    auto* graph = static_cast<cKindsGraph*>(root);
    // Equal checksums show that the XML reader builds the same graph as the property setters.
    EXPECT_EQ(ComputeObjectChecksum(graph), ComputeObjectChecksum(expected));
    EXPECT_EQ(graph->member.weight, 1.0f) << "embedded member read in place";
    ASSERT_NE(graph->owned, nullptr);
    EXPECT_EQ(graph->owned->RefCount(), -1) << "owned by its member";
    ASSERT_EQ(graph->parts.Count(), 3);
    EXPECT_EQ(graph->parts[2], nullptr) << "r 0 appends none";
    EXPECT_EQ(graph->later.Get(), graph->parts[1]) << "weak reference to an object read later";
    ASSERT_NE(graph->first, nullptr);
    EXPECT_EQ(graph->second, graph->first);
    ASSERT_EQ(graph->pool.Count(), 2);
    EXPECT_EQ(graph->pool[0], graph->first);
    EXPECT_EQ(graph->first->RefCount(), 3);
    EXPECT_EQ(graph->global, &track);
    root->Release();
    expected->Release();
}

// Reference encodings as the layout gives them: Owned tag 2 and a record; First tag 2 and
// record number 3; Second tag 1 and number 3; Later tag 1 and number 4, read before the
// owned array element that carries it.
TEST_F(ObjectFileKinds, FixtureWithEveryReferenceEncodingLoads)
{
    FixtureBytes file;
    file.String8("Float").U16(300).String8("MPtr").U16(301).String8("SPtr").U16(302);
    // Kind ids 300 to 305; only kinds listed here may appear in the class tables that follow.
    file.String8("WPtr").U16(303).String8("MPtrArray").U16(304).String8("GPtr").U16(305).U32(0);
    file.String8("cKindsPart").U16(50).String8("Weight").U16(300).U32(0);
    // cKindsGraph lists six properties, in an order unlike its declaration, and the values below
    // follow this list.
    file.String8("cKindsGraph").U16(51).String8("Later").U16(303).String8("Owned").U16(301);
    file.String8("First").U16(302).String8("Second").U16(302).String8("Parts").U16(304);
    file.String8("Global").U16(305).U32(0);
    // Ends the class table.
    file.U32(0);
    file.U32(0).U16(51);
    // Later: tag 1 naming record 4, which is not read yet, so it waits for a fix-up.
    file.U8(1).U32(4);
    // Owned: tag 2, number 0, class 50, then the weight checked below as 2.0f.
    file.U8(2).U32(0).U16(50).U32(0x40000000);
    // First: record number 3, with the weight checked as 5.0f.
    file.U8(2).U32(3).U16(50).U32(0x40A00000);
    // Second: tag 1 naming record 3, so both pointers end at one object.
    file.U8(1).U32(3);
    // Parts: count 2, a null element, then record 4 (weight checked as 4.0f), the target Later
    // waited for.
    file.U32(2).U8(0).U8(2).U32(4).U16(50).U32(0x40800000);
    // Global: id 77, which the fixture gave track.
    file.U32(77);

    cObjectLoader loader;
    cObject* root = Load(loader, file.Bytes());
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(loader.HasError());
    auto* graph = static_cast<cKindsGraph*>(root);
    ASSERT_NE(graph->owned, nullptr);
    EXPECT_EQ(graph->owned->weight, 2.0f);
    ASSERT_NE(graph->first, nullptr);
    EXPECT_EQ(graph->first->weight, 5.0f);
    EXPECT_EQ(graph->second, graph->first);
    ASSERT_EQ(graph->parts.Count(), 2);
    EXPECT_EQ(graph->parts[0], nullptr);
    EXPECT_EQ(graph->later.Get(), graph->parts[1]);
    EXPECT_EQ(graph->global, &track);
    root->Release();
}

// Value kinds as the layout gives them: texts, wide texts (one surrogate pair), arrays.
TEST_F(ObjectFileKinds, FixtureOfValueKindsLoads)
{
    FixtureBytes file;
    file.String8("String").U16(300).String8("StringW").U16(301).String8("StringArray").U16(302);
    file.String8("S32Array").U16(303).String8("SplineArrayFloat").U16(304).String8("GPtrArray").U16(305);
    file.String8("MObj").U16(306).U32(0);
    // These class tables list only some properties, so Weight, Code, Lines and cKindsPart's other
    // members keep their defaults.
    file.String8("cKindsPart").U16(50).String8("Name").U16(300).String8("Label").U16(301);
    file.String8("Tags").U16(302).String8("Offsets").U16(303).String8("Curve").U16(304).U32(0);
    file.String8("cKindsGraph").U16(51).String8("Member").U16(306).String8("Globals").U16(305).U32(0);
    file.U32(0);
    file.U32(0).U16(51);
    // Member is embedded, yet it too is written as tag 2, a number and a class id, and its values
    // are then read in place.
    file.U8(2).U32(0).U16(50);
    file.String8("hub");
    // Label: count 2, then one U32 per code point; the expectation reads them as H and one
    // character above 0xFFFF.
    file.U32(2).U32(0x48).U32(0x1F3C1);
    // Tags: count 2, then each text as a String8, the second empty.
    file.U32(2).String8("a").String8("");
    // Offsets: 0xFFFFFFFF read as a signed 32-bit value gives -1.
    file.U32(2).U32(0xFFFFFFFF).U32(7);
    // Curve: one key, given as time, value and tangent and checked as 1, 2 and -3.
    file.U32(1).U32(0x3F800000).U32(0x40000000).U32(0xC0400000);
    // Globals: three ids, the last naming no object.
    file.U32(3).U32(77).U32(0).U32(12345);

    cObjectLoader loader;
    cObject* root = Load(loader, file.Bytes());
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(loader.HasError());
    auto* graph = static_cast<cKindsGraph*>(root);
    const cKindsPart& member = graph->member;
    EXPECT_TRUE(member.name == cString("hub"));
    EXPECT_TRUE(member.label == cStringW(u"H\U0001F3C1")) << "a code point above 0xFFFF becomes a surrogate pair";
    ASSERT_EQ(member.tags.Count(), 2);
    EXPECT_TRUE(member.tags[0] == cString("a"));
    EXPECT_TRUE(member.tags[1].IsEmpty());
    ASSERT_EQ(member.offsets.Count(), 2);
    EXPECT_EQ(member.offsets[0], -1);
    EXPECT_EQ(member.offsets[1], 7);
    ASSERT_EQ(member.curve.Count(), 1);
    EXPECT_EQ(member.curve[0].time, 1.0f);
    EXPECT_EQ(member.curve[0].value, 2.0f);
    EXPECT_EQ(member.curve[0].tangent, -3.0f);
    ASSERT_EQ(graph->globals.Count(), 3);
    EXPECT_EQ(graph->globals[2], 12345u) << "ids are kept even when nothing holds them";
    root->Release();
}

TEST_F(ObjectFileKinds, TextsReadShareOneBufferUnlessKeptOut)
{
    cKindsGraph* original = Make<cKindsGraph>();
    original->AddRef();
    original->Record("Parts").InsertObjectAt(original, -1, MakePart(1.0f, "wheel"));
    original->Record("Parts").InsertObjectAt(original, -1, MakePart(2.0f, "wheel"));
    // Two Names and one tag read "wheel": three equal texts the load should turn into one buffer,
    // while the two Codes stay apart.
    original->parts[1]->tags.PushBack(cString("wheel"));
    const std::vector<uint8_t> bytes = SaveToBytes(original, 0);
    original->Release();

    cObjectLoader loader;
    cObject* root = Load(loader, bytes);
    ASSERT_NE(root, nullptr);
    auto* graph = static_cast<cKindsGraph*>(root);
    ASSERT_EQ(graph->parts.Count(), 2);
    const cKindsPart& a = *graph->parts[0];
    const cKindsPart& b = *graph->parts[1];
    struct Case {
        const char* first;
        const char* second;
        bool shared;
        const char* why;
    };
    // Text() pointers compare buffers, not contents; both texts in each pair read "wheel".
    const Case cases[] = {
        {a.name.Text(), b.name.Text(), true, "equal names: one buffer"},
        {a.name.Text(), b.tags[0].Text(), true, "array elements share with single values"},
        {a.code.Text(), b.code.Text(), false, "attribute 25: buffers of their own"},
        {a.name.Text(), a.code.Text(), false, "a text kept out does not take the table's buffer"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.first == c.second, c.shared) << c.why;
    }
    root->Release();
}

// The XML reader's path: texts parsed separately become one buffer through InternText.
TEST_F(ObjectFileKinds, InternTextThroughTheLoaderSharesParsedTexts)
{
    // The loader serves only as the text table here; no file is read.
    cObjectLoader loader;
    cKindsPart* a = MakePart(0.0f, "cone");
    cKindsPart* b = MakePart(0.0f, "cone");
    a->tags.PushBack(cString("cone"));
    a->AddRef();
    b->AddRef();
    const cClassPropertyTable& properties = cKindsPart::Class()->Properties();
    const cProperty& name = *properties.FindProperty("Name");
    const cProperty& code = *properties.FindProperty("Code");
    const cProperty& tags = *properties.FindProperty("Tags");
    for (cKindsPart* part : {a, b}) {
        // Index -1 for single values; Tags below passes element 0.
        name.InternText(loader, part, -1);
        code.InternText(loader, part, -1);
    }
    tags.InternText(loader, a, 0);
    EXPECT_EQ(a->name.Text(), b->name.Text());
    EXPECT_EQ(a->tags[0].Text(), a->name.Text());
    // Code's flag keeps it out of the table, so a and b keep separate buffers.
    EXPECT_NE(a->code.Text(), b->code.Text()) << "attribute 25";
    a->Release();
    b->Release();
}

// Kinds of the file below: Float 300, MPtr 301, SPtr 302, MPtrArray 303, SPtrArray 304,
// WPtr 305, S32Array 306, StringArray 307; cKindsPart 50 {Weight}, cKindsStranger 51 {Weight},
// cKindsGraph 52 {Owned, First, Second, Parts, Pool, Later}, cKindsPart 53 {Offsets, Tags}.
FixtureBytes HostileTable()
{
    FixtureBytes file;
    file.String8("Float").U16(300).String8("MPtr").U16(301).String8("SPtr").U16(302);
    file.String8("MPtrArray").U16(303).String8("SPtrArray").U16(304).String8("WPtr").U16(305);
    file.String8("S32Array").U16(306).String8("StringArray").U16(307).U32(0);
    file.String8("cKindsPart").U16(50).String8("Weight").U16(300).U32(0);
    file.String8("cKindsStranger").U16(51).String8("Weight").U16(300).U32(0);
    file.String8("cKindsGraph").U16(52).String8("Owned").U16(301).String8("First").U16(302);
    file.String8("Second").U16(302).String8("Parts").U16(303).String8("Pool").U16(304);
    file.String8("Later").U16(305).U32(0);
    // The class table's terminator and the root header (number 0, class 52) end the table. Each
    // case then appends just the six values, in the order Owned, First, Second, Parts, Pool,
    // Later.
    file.U32(0);
    file.U32(0).U16(52);
    return file;
}

TEST_F(ObjectFileKinds, HostileReferencesFailTheLoadCleanly)
{
    struct Case {
        std::vector<uint8_t> values;  // Owned, First, Second, Parts, Pool, Later
        const char* why;
    };
    // Joins a case's pieces into the bytes that follow the root header.
    auto values = [](std::initializer_list<FixtureBytes> parts) {
        std::vector<uint8_t> out;
        for (const FixtureBytes& part : parts) {
            out.insert(out.end(), part.Bytes().begin(), part.Bytes().end());
        }
        return out;
    };
    // A single null tag, for a pointer left empty.
    const FixtureBytes none{0};
    // An array count of 0.
    const FixtureBytes noArray{0, 0, 0, 0};
    // Records are of class 50 (part) or 51 (stranger), each with one weight. The numbered ones use
    // 7, so seven (tag 1, number 7) can name them.
    const FixtureBytes part = FixtureBytes().U8(2).U32(0).U16(50).U32(0x3F800000);
    const FixtureBytes stranger = FixtureBytes().U8(2).U32(0).U16(51).U32(0x3F800000);
    const FixtureBytes numberedPart = FixtureBytes().U8(2).U32(7).U16(50).U32(0x3F800000);
    const FixtureBytes numberedStranger = FixtureBytes().U8(2).U32(7).U16(51).U32(0x3F800000);
    const FixtureBytes seven = FixtureBytes().U8(1).U32(7);
    const FixtureBytes oneStranger = FixtureBytes().U32(1).U8(2).U32(0).U16(51).U32(0x3F800000);
    // Worked cases. In "shared array cut short" Pool claims two elements but gives one null byte,
    // so Later's null is taken as the second element, and the stream then ends where Later should
    // be. In "shared number of a member-owned object" Owned is record 7 and First names 7, which
    // must fail. A weak reference to an owned record (Later in
    // FixtureWithEveryReferenceEncodingLoads) loads.
    const Case cases[] = {
        {values({stranger, none, none, noArray, noArray, none}), "owned pointer given another class"},
        {values({none, stranger, none, noArray, noArray, none}), "shared pointer given another class"},
        {values({none, numberedStranger, seven, noArray, noArray, none}), "shared number of another class"},
        {values({none, none, none, oneStranger, noArray, none}), "owned array given another class"},
        {values({none, none, none, noArray, oneStranger, none}), "shared array given another class"},
        {values({FixtureBytes{3}, none, none, noArray, noArray, none}), "owned tag 3"},
        {values({none, FixtureBytes{3}, none, noArray, noArray, none}), "shared tag 3"},
        {values({none, none, none, noArray, noArray, FixtureBytes{2}}), "weak tag 2"},
        {values({none, seven, none, noArray, noArray, none}), "shared number never read"},
        {values({numberedPart, seven, none, noArray, noArray, none}), "shared number of a member-owned object"},
        {values({none, none, none, FixtureBytes().U32(0xFFFFFFFF).U8(0), noArray, none}),
         "owned array count beyond the file"},
        {values({none, none, none, noArray, FixtureBytes().U32(2).U8(0), none}), "shared array cut short"},
    };
    for (const Case& c : cases) {
        // A fresh file and loader for each case.
        FixtureBytes file = HostileTable();
        file.Raw(c.values.data(), c.values.size());
        cObjectLoader loader;
        EXPECT_EQ(Load(loader, file.Bytes()), nullptr) << c.why;
        EXPECT_TRUE(loader.HasError()) << c.why;
    }
}

// A cDeed record is made from the template its Base (read ahead) names, then read.
TEST_F(ObjectFileKinds, DeedIsMadeFromTheBaseReadAhead)
{
    auto* base = static_cast<cKindsCarBase*>(cClassRecord::CreateInstance(cKindsCarBase::Class(), 0));
    base->AddRef();
    // Id 90 is the one a saved car's Base names.
    base->SetGlobalID(90);
    struct Case {
        uint32_t flags;
        bool baseKnown;
        const char* why;
    };
    const Case cases[] = {
        {0, true, "class table: Base read ahead"},
        {StreamCompactObjects, true, "without class table: the first property read ahead"},
        {0, false, "a base that is not found makes no object"},
    };
    for (const Case& c : cases) {
        // A new car from the template for each case; the casts here rely on it being a cKindsCar.
        cDeed* car = base->Instantiate(0);
        ASSERT_NE(car, nullptr) << c.why;
        car->AddRef();
        static_cast<cKindsCar*>(car)->speed = 3.0f;
        const std::vector<uint8_t> bytes = SaveToBytes(car, c.flags);
        car->Release();
        if (!c.baseKnown) {
            // Changed after the save, so the file still names 90, which no object has now.
            base->SetGlobalID(91);
        }
        cObjectLoader loader;
        cObject* root = Load(loader, bytes, c.flags & StreamCompactObjects);
        // Checked in every case: a base that cannot be found gives no object, but also no error.
        EXPECT_FALSE(loader.HasError()) << c.why;
        if (!c.baseKnown) {
            EXPECT_EQ(root, nullptr) << c.why;
            // Back to 90, so base ends as it began.
            base->SetGlobalID(90);
            continue;
        }
        ASSERT_NE(root, nullptr) << c.why;
        ASSERT_TRUE(root->IsA(cKindsCar::Class())) << c.why;
        EXPECT_EQ(static_cast<cKindsCar*>(root)->Base(), base) << c.why;
        EXPECT_EQ(static_cast<cKindsCar*>(root)->speed, 3.0f) << c.why;
        root->Release();
    }
    base->Release();
}

// An id read into a typed global reference finds only objects of the member's class.
TEST_F(ObjectFileKinds, GlobalIdOfAnotherClassGivesNone)
{
    auto* base = static_cast<cKindsCarBase*>(cClassRecord::CreateInstance(cKindsCarBase::Class(), 0));
    base->AddRef();
    base->SetGlobalID(90);
    struct Case {
        uint32_t id;
        const cKindsCarBase* expected;
        const char* why;
    };
    const Case cases[] = {
        {90, base, "a template of the member's class"},
        {77, nullptr, "a global object of another class"},
        {12345, nullptr, "an id that finds nothing"},
    };
    for (const Case& c : cases) {
        FixtureBytes file;
        file.String8("GPtr").U16(300).U32(0).String8("cKindsGraph").U16(51).String8("Template").U16(300).U32(0);
        // After the class table come root number 0, class 51, then Template's id as a U32.
        file.U32(0).U32(0).U16(51).U32(c.id);
        cObjectLoader loader;
        cObject* root = Load(loader, file.Bytes());
        ASSERT_NE(root, nullptr) << c.why;
        // No id is an error; a missing or wrongly classed target just leaves carBase null.
        EXPECT_FALSE(loader.HasError()) << c.why;
        EXPECT_EQ(static_cast<cKindsGraph*>(root)->carBase, c.expected) << c.why;
        root->Release();
    }
    base->Release();
}

// A typed weak pointer refuses an object of another class, read before it or after it (fix-up).
TEST_F(ObjectFileKinds, WeakReferenceToAnotherClassFailsTheLoad)
{
    struct Case {
        bool strangerFirst;
        const char* why;
    };
    const Case cases[] = {
        {true, "the object was read already"},
        {false, "the object is read later: its fix-up refuses it"},
    };
    for (const Case& c : cases) {
        FixtureBytes file;
        file.String8("WPtr").U16(300).String8("MPtr").U16(301).String8("Float").U16(302).U32(0);
        file.String8("cKindsStranger").U16(50).String8("Weight").U16(302).U32(0);
        file.String8("cKindsGraph").U16(51);
        const FixtureBytes weak = FixtureBytes().U8(1).U32(5);
        // stranger is record 5 inside Anything, which accepts any class, and weak is a tag 1
        // reference to 5.
        const FixtureBytes stranger = FixtureBytes().U8(2).U32(5).U16(50).U32(0x3F800000);
        // The order in the class table decides whether the record or the reference is read first.
        if (c.strangerFirst) {
            // The U32(0)s end the graph's properties and the class table; root number 0, class 51
            // follow.
            file.String8("Anything").U16(301).String8("LaterPart").U16(300).U32(0).U32(0).U32(0).U16(51);
            file.Raw(stranger.Data(), stranger.Size()).Raw(weak.Data(), weak.Size());
        } else {
            file.String8("LaterPart").U16(300).String8("Anything").U16(301).U32(0).U32(0).U32(0).U16(51);
            file.Raw(weak.Data(), weak.Size()).Raw(stranger.Data(), stranger.Size());
        }
        cObjectLoader loader;
        EXPECT_EQ(Load(loader, file.Bytes()), nullptr) << c.why;
        EXPECT_TRUE(loader.HasError()) << c.why;
    }
}

TEST_F(ObjectFileKinds, EveryTruncationOfAGraphFails)
{
    cKindsGraph* original = MakeGraph();
    const std::vector<uint8_t> bytes = SaveToBytes(original, 0);
    original->Release();
    // Every prefix shorter than the whole, from zero bytes up.
    for (size_t size = 0; size < bytes.size(); ++size) {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        cObjectLoader loader;
        cObject* root = Load(loader, cut);
        EXPECT_EQ(root, nullptr) << "cut after " << size << " of " << bytes.size() << " bytes";
        EXPECT_TRUE(loader.HasError()) << "cut after " << size;
        // Released only if a load wrongly succeeds, so that failure does not also leak.
        if (root != nullptr) {
            root->Release();
        }
    }
}

// A saved graph of every kind, mutated at random (bytes changed, inserted, removed, cut off):
// each load gives an object or an error, never a crash, a stray read or a leak. The seed is
// fixed, so a failing case is reproduced by its iteration number.
TEST_F(ObjectFileKinds, MutatedFilesLoadOrFailCleanly)
{
    struct Case {
        uint32_t flags;
        const char* why;
    };
    const Case cases[] = {
        {0, "class table"},
        {StreamCompactObjects, "without class table"},
        {StreamWriterOption, "every record numbered"},
    };
    constexpr int kIterations = 1000;
    // Boundary byte values: small tags and counts, and both sign edges of a byte.
    const uint8_t interesting[] = {0, 1, 2, 3, 0x7F, 0x80, 0xFF};
    for (const Case& c : cases) {
        cKindsGraph* original = MakeGraph();
        const std::vector<uint8_t> bytes = SaveToBytes(original, c.flags);
        original->Release();
        // Reseeded for each flag case, so each case gets the same edit sequence.
        std::mt19937 random(20240611);
        for (int i = 0; i < kIterations; ++i) {
            std::vector<uint8_t> mutated = bytes;
            // One to four edits for each iteration.
            const int edits = 1 + static_cast<int>(random() % 4);
            // The empty check ends the loop before random() % size could divide by zero after a
            // cut to size 0.
            for (int e = 0; e < edits && !mutated.empty(); ++e) {
                const size_t at = random() % mutated.size();
                // The five edits are: set a random byte, set an interesting byte, insert a byte,
                // delete a byte, or cut the file at the chosen offset.
                switch (random() % 5) {
                case 0:
                    mutated[at] = static_cast<uint8_t>(random());
                    break;
                case 1:
                    mutated[at] = interesting[random() % sizeof(interesting)];
                    break;
                case 2:
                    mutated.insert(mutated.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(random()));
                    break;
                case 3:
                    mutated.erase(mutated.begin() + static_cast<std::ptrdiff_t>(at));
                    break;
                default:
                    mutated.resize(at);
                    break;
                }
            }
            cObjectLoader loader;
            // Same flag mask as for the unmutated files.
            cObject* root = Load(loader, mutated, c.flags & StreamCompactObjects);
            // A null root is accepted with or without an error, as an unknown deed base shows.
            // Only an object together with an error fails.
            if (root != nullptr) {
                EXPECT_FALSE(loader.HasError()) << c.why << ", iteration " << i << ": an object only without error";
                root->Release();
            }
        }
    }
}

// The XML graph of the object kinds, mutated at random (characters changed, pieces repeated
// elsewhere or removed): each load gives an object or an error, never a crash or a leak.
TEST_F(ObjectFileKinds, MutatedXmlFilesLoadOrFailCleanly)
{
    constexpr int kIterations = 1000;
    // XML syntax and the names and values it uses. The terminating NUL is left out by the size - 1
    // below.
    const char interesting[] = "<>/=\" e r v 0 1 5 _";
    const std::string file = KindsXml();
    std::mt19937 random(20240612);
    for (int i = 0; i < kIterations; ++i) {
        std::string mutated = file;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits && !mutated.empty(); ++e) {
            const size_t at = random() % mutated.size();
            // Clamped so that substr and erase never pass the end; at < size keeps the length at
            // least 1.
            const size_t length = std::min<size_t>(1 + random() % 80, mutated.size() - at);
            switch (random() % 4) {
            case 0:
                mutated[at] = interesting[random() % (sizeof(interesting) - 1)];
                break;
            case 1:
                // Repeats a piece elsewhere, at a position below the size, so never at the very
                // end.
                mutated.insert(random() % mutated.size(), mutated.substr(at, length));
                break;
            case 2:
                mutated.erase(at, length);
                break;
            default:
                mutated[at] = static_cast<char>(random());
                break;
            }
        }
        cFixMemoryStream stream(mutated.data(), mutated.size());
        ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        cObjectLoader loader;
        cObject* root = loader.LoadFromStream(0, stream, nullptr);
        if (root != nullptr) {
            EXPECT_FALSE(loader.HasError()) << "iteration " << i << ": an object only without error";
            // Takes and drops one reference, so the root is freed as in
            // XmlGraphOfTheObjectKindsLoads.
            root->AddRef();
            root->Release();
        }
    }
}

}  // namespace
