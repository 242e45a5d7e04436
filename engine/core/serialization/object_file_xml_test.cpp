/*
 * Tests the XML form of object files. Each test joins an object text to the shared description
 * kDesc with File, loads it through a fresh cObjectLoader from a memory stream whose mode lacks
 * StreamBinaryObjects, and checks the loaded graph, the loader's error state and the reference
 * counts. The loader handles matching stored properties by name and kind, numbered and shared
 * objects, read-ahead attributes, and limits on nesting and on document type declarations. Two
 * local classes add array, box, matrix, pointer-array, string and read-ahead properties. Every
 * loaded root is handed to Own and released at the end of its test.
 */
#include "engine/core/serialization/object_file_test_classes.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/math/aabox.h"
#include "engine/core/math/mat4x3.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_box.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_float_array.h"
#include "engine/core/reflection/property_matrix.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_string.h"
#include "tests/support/unsized_stream.h"

#include <gtest/gtest.h>

#include <string>

// Points (Float3Array), Bounds (AABox), Transform (Mat4x3), Parts (owned parts), Shared
// (shared parts), Label (String).
class cXmlTestShape : public cObject {
    BRISOLT_CLASS(cXmlTestShape, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    // Points is read element by element from e children. Its v attribute is only a count hint,
    // which HugeAttributesCostOnlyWhatTheyHold bounds.
    cArray<float3> points;
    aabox bounds{};
    mat4x3 transform{};
    // Parts holds owned elements, while Shared holds counted references.
    // ArraysAndFixedPartsReadElementByElement checks that one part referenced twice in Shared has
    // a count of 2.
    cMPtrArray<cFileTestPart> parts;
    cSPtrArray<cFileTestPart> shared;
    cString label;
};

// Id (U32) is read ahead, from the attribute "_Id" of the object element; then Weight (Float).
class cXmlTestAhead : public cObject {
    BRISOLT_CLASS(cXmlTestAhead, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    // This default of 1 must survive a load when the _Id attribute is absent, as the third
    // read-ahead case checks.
    uint32_t id = 1;
    float weight = 0.0f;
};

// Registration lets the loader find these classes by the element names it reads.
BRISOLT_REGISTER_CLASS(cXmlTestAhead);
BRISOLT_REGISTER_CLASS(cXmlTestShape);

void cXmlTestShape::DeclareProperties(cClassRecord& record)
{
    // The declaration order matches the order in which kDesc lists cXmlTestShape's stored
    // properties.
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat3Array>("Points", &cXmlTestShape::points);
    declare.Add<cPropertyAABox>("Bounds", &cXmlTestShape::bounds);
    declare.Add<cPropertyMat4x3>("Transform", &cXmlTestShape::transform);
    declare.Add<cPropertyMPtrArray>("Parts", &cXmlTestShape::parts);
    declare.Add<cPropertySPtrArray>("Shared", &cXmlTestShape::shared);
    declare.Add<cPropertyString>("Label", &cXmlTestShape::label);
}

void cXmlTestAhead::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    // kPropAttrReadAhead gives Id a read-ahead descriptor only when it leads the class's stored
    // properties, as it does in the description built at 409.
    declare.Add<cPropertyU32>("Id", &cXmlTestAhead::id).Flag(kPropAttrReadAhead);
    declare.Add<cPropertyFloat>("Weight", &cXmlTestAhead::weight);
}

namespace {

// The description of the file test classes: kinds by made-up type ids, the classes' stored
// properties in their declared order.
const char* const kDesc = R"(
  <desc>
    <properties>
      <Float v="10"/><Int v="11"/><Float3 v="12"/><MPtr v="13"/><SPtr v="14"/>
      <WPtr v="15"/><Class v="16"/><Float3Array v="17"/><AABox v="18"/><Mat4x3 v="19"/>
      <MPtrArray v="20"/><SPtrArray v="21"/><String v="22"/>
    </properties>
    <classes>
      <cFileTestPart v="100"><Weight v="10"/><Count v="11"/><Position v="12"/></cFileTestPart>
      <cFileTestAssembly v="101">
        <Weight v="10"/><Main v="13"/><First v="14"/><Second v="14"/><Link v="15"/><Kind v="16"/>
        <Inner v="13"/>
      </cFileTestAssembly>
      <cXmlTestShape v="102">
        <Points v="17"/><Bounds v="18"/><Transform v="19"/><Parts v="20"/><Shared v="21"/>
        <Label v="22"/>
      </cXmlTestShape>
    </classes>
  </desc>)";

// Puts the XML declaration, the file element and the description ahead of the objects, so kinds
// and classes are known before any object element is read.
std::string File(const std::string& objects)
{
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<file>") + kDesc + objects + "\n</file>\n";
}

// Loads the text as a stream without the binary-objects flag: the XML form.
cObject* LoadXml(cObjectLoader& loader, const std::string& text, cObject* target = nullptr)
{
    // The stream is opened for reading with StreamNoHeader, so the XML starts at the first byte.
    // Its mode lacks StreamBinaryObjects, so LoadFromStream passes it to ReadXML with pool 0.
    cFixMemoryStream stream(text.data(), text.size());
    EXPECT_TRUE(stream.Open(StreamRead | StreamNoHeader));
    return loader.LoadFromStream(0, stream, target);
}

template <typename T>
T* MakeXml()
{
    // The instance is made in pool 0 with no reference taken. Tests that keep it call AddRef
    // themselves.
    return static_cast<T*>(cClassRecord::CreateInstance(T::Class(), 0));
}

std::string Text(const cObject* owner, const char* property, int32_t index = -1)
{
    cString text;
    // Formats a property through its descriptor: index -1 gives the whole value, and an index
    // gives one element or row. The result is converted to UTF-8.
    owner->GetClass()->Properties().FindProperty(property)->ToString(owner, index).ToUTF8(text);
    // The copy uses an explicit length rather than relying on a terminator.
    return std::string(text.Text(), static_cast<size_t>(text.Length()));
}

class ObjectFileXml : public testing::Test {
protected:
    // Runs once before any test of the suite, because class checks during loading need the
    // hierarchy finalized.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }
};

// Scale 2; Main (4, 11, {1, 2, 3}), the target of Link; First and Second one part (8); Kind
// cFileTestPart.
const char* const kAssembly = R"(
  <cFileTestAssembly>
    <Weight v="2"/>
    <Main>
      <cFileTestPart v="2"><Weight v="4"/><Count v="11"/><Position v="1, 2, 3"/></cFileTestPart>
    </Main>
    <First><cFileTestPart v="3"><Weight v="8"/></cFileTestPart></First>
    <Second v="3"/>
    <Link v="2"/>
    <Kind v="cFileTestPart"/>
    <Inner v="0"/>
  </cFileTestAssembly>)";

// Builds by hand the graph that kAssembly describes, then compares the binary saves of the built
// graph and the loaded one.
TEST_F(ObjectFileXml, XmlFileLoadsTheGraphItsBinaryFormHolds)
{
    auto* built = MakeXml<cFileTestAssembly>();
    // Keeps the built graph alive until the Release at the end of the test.
    built->AddRef();
    built->scale = 2.0f;
    auto* main = MakeXml<cFileTestPart>();
    main->weight = 4.0f;
    main->count = 11;
    main->position = {1.0f, 2.0f, 3.0f};
    // Main is set through its property descriptor rather than the raw field, so the part is held
    // the way that property holds values.
    cFileTestAssembly::Class()->Properties().FindProperty("Main")->SetObject(built, -1, main);
    auto* shared = MakeXml<cFileTestPart>();
    shared->weight = 8.0f;
    cFileTestAssembly::Class()->Properties().FindProperty("First")->SetObject(built, -1, shared);
    // The same part goes into both First and Second. In kAssembly this is mirrored by Second
    // v="3", which refers to the part numbered 3.
    cFileTestAssembly::Class()->Properties().FindProperty("Second")->SetObject(built, -1, shared);
    built->link = main;
    built->kind = cFileTestPart::Class();

    cObjectLoader loader;
    auto* loaded = static_cast<cFileTestAssembly*>(LoadXml(loader, File(kAssembly)));
    ASSERT_NE(loaded, nullptr) << loader.ErrorText().CStr();
    EXPECT_FALSE(loader.HasError());
    Own(loaded);
    // Equal bytes from two saves with flags 0 show equal graphs without comparing each member
    // separately.
    EXPECT_EQ(SaveToBytes(loaded, 0), SaveToBytes(built, 0));
    ASSERT_NE(loaded->main, nullptr);
    // RegisterObject calls OnLoad(true) before the values are read, and EndRecord calls
    // OnLoad(false) after them.
    EXPECT_EQ(loaded->main->loads, (std::vector<bool>{true, false})) << "begin before the values, end after";
    // EndRecord sets kObjectFromFile on each record it finishes.
    EXPECT_TRUE(loaded->main->HasFlags(kObjectFromFile));
    EXPECT_EQ(loaded->first, loaded->second);
    EXPECT_EQ(loaded->link.Get(), loaded->main);
    loaded->Release();
    built->Release();
}

TEST_F(ObjectFileXml, ArraysAndFixedPartsReadElementByElement)
{
    const std::string file = File(R"(
  <cXmlTestShape>
    <Points v="3"><e v="1, 2, 3"/><e v="4, 5, 6"/><x v="9, 9, 9"/><e v="7, 8, 9"/></Points>
    <Bounds v="2"><e v="-1, -2, -3"/><e v="1, 2, 3"/><e v="9, 9, 9"/></Bounds>
    <Transform v="4"><e v="1, 0, 0"/><e v="0, 1, 0"/><e v="0, 0, 1"/><e v="5, 6, 7"/></Transform>
    <Parts v="2">
      <cFileTestPart><Weight v="3"/></cFileTestPart>
      <cFileTestPart><Count v="2"/></cFileTestPart>
    </Parts>
    <Shared v="3"><cFileTestPart v="6"><Weight v="6"/></cFileTestPart><r v="6"/><r v="0"/></Shared>
    <Label v="wheel &amp; axle"/>
  </cXmlTestShape>)");
    cObjectLoader loader;
    auto* shape = static_cast<cXmlTestShape*>(LoadXml(loader, file));
    ASSERT_NE(shape, nullptr) << loader.ErrorText().CStr();
    Own(shape);
    ASSERT_EQ(shape->points.Count(), 3) << "elements not named e are ignored";
    EXPECT_EQ(Text(shape, "Points", 2), "7, 8, 9");
    EXPECT_EQ(Text(shape, "Bounds", 0), "-1, -2, -3");
    EXPECT_EQ(Text(shape, "Bounds", 1), "1, 2, 3") << "a third part of a box is dropped";
    EXPECT_EQ(Text(shape, "Transform", 3), "5, 6, 7");
    EXPECT_EQ(Text(shape, "Transform", 0), "1, 0, 0");
    ASSERT_EQ(shape->parts.Count(), 2);
    EXPECT_EQ(static_cast<cFileTestPart*>(shape->parts[0])->weight, 3.0f);
    EXPECT_EQ(static_cast<cFileTestPart*>(shape->parts[1])->count, 2);
    ASSERT_EQ(shape->shared.Count(), 3);
    EXPECT_EQ(shape->shared[0], shape->shared[1]) << "r refers to the part read before";
    // The two slots of Shared each hold one reference to the same part.
    EXPECT_EQ(shape->shared[0]->RefCount(), 2);
    EXPECT_EQ(shape->shared[2], nullptr);
    // The &amp; entity is decoded to a plain ampersand.
    EXPECT_TRUE(shape->label.EqualsCStr("wheel & axle"));
    shape->Release();
}

TEST_F(ObjectFileXml, PropertiesMatchByNameAndKind)
{
    struct Case {
        const char* file;
        float weight;
        int32_t count;
        const char* why;
    };
    const Case cases[] = {
        {R"(<cFileTestPart><Count v="3"/><Weight v="2"/></cFileTestPart>)", 2.0f, 3, "any order"},
        {R"(<cFileTestPart><Weight v="2"/></cFileTestPart>)", 2.0f, 7, "a missing property keeps its default"},
        {R"(<cFileTestPart><Ghost v="5"/><Weight v="2"/></cFileTestPart>)", 2.0f, 7, "an undeclared property is skipped"},
        {R"(<cFileTestPart><Weight v="2"><e v="9"/></Weight></cFileTestPart>)", 2.0f, 7, "children of a value are skipped"},
        {R"(<cFileTestPart><Weight v="2"/><Weight v="5"/></cFileTestPart>)", 5.0f, 7, "a repeated property reads again"},
    };
    // A fresh loader for each case keeps one case's tables from carrying into the next.
    for (const Case& c : cases) {
        cObjectLoader loader;
        auto* part = static_cast<cFileTestPart*>(LoadXml(loader, File(c.file)));
        ASSERT_NE(part, nullptr) << c.why;
        Own(part);
        EXPECT_EQ(part->weight, c.weight) << c.why;
        EXPECT_EQ(part->count, c.count) << c.why;
        part->Release();
    }
}

TEST_F(ObjectFileXml, StoredPropertiesThatNoLongerFitAreSkipped)
{
    // Count stored as a Float (the kind changed) and Removed no longer declared: both skipped
    // with the template of their kind. Without a class section nothing is known.
    const char* const changed = R"(<file><desc>
      <properties><Float v="1"/><Float3 v="2"/></properties>
      <classes><cFileTestPart><Removed v="2"/><Count v="1"/><Weight v="1"/></cFileTestPart></classes>
    </desc>
    <cFileTestPart><Removed v="1, 2, 3"/><Count v="4.5"/><Weight v="2"/></cFileTestPart></file>)";
    // This text has no desc element at all, so neither kinds nor classes are known.
    const char* const bare = R"(<file><cFileTestPart><Weight v="2"/><Count v="3"/></cFileTestPart></file>)";
    struct Case {
        const char* file;
        float weight;
        int32_t count;
        const char* why;
    };
    const Case cases[] = {
        {changed, 2.0f, 7, "changed kind and removed property skipped"},
        {bare, 1.5f, 7, "no class section: every property element skipped"},
    };
    for (const Case& c : cases) {
        cObjectLoader loader;
        auto* part = static_cast<cFileTestPart*>(LoadXml(loader, c.file));
        ASSERT_NE(part, nullptr) << c.why;
        Own(part);
        EXPECT_EQ(part->weight, c.weight) << c.why;
        EXPECT_EQ(part->count, c.count) << c.why;
        part->Release();
    }
}

TEST_F(ObjectFileXml, LoadIntoTargetOfAnotherClassMatchesByNameAndKind)
{
    // Weight of a cFileTestPart record lands in the assembly's scale, because both classes declare
    // a Float named Weight. Count has no match in the assembly and is skipped.
    auto* assembly = MakeXml<cFileTestAssembly>();
    // The caller's single reference: a target that already has a count of 1 is not held by the
    // loader.
    assembly->AddRef();
    cObjectLoader loader;
    EXPECT_EQ(LoadXml(loader, File(R"(<cFileTestPart><Weight v="6"/><Count v="2"/></cFileTestPart>)"), assembly),
              assembly);
    EXPECT_EQ(assembly->scale, 6.0f) << "Weight is a Float in both classes";
    EXPECT_EQ(assembly->RefCount(), 1) << "the caller's reference only";
    assembly->Release();
}

TEST_F(ObjectFileXml, SeveralRootsReadEachAndKeepTheLast)
{
    // Two root elements in a row. Loaded without a target, only the object made for the last one
    // is returned, so Weight from the first root is lost.
    const std::string file = File(R"(<cFileTestPart><Weight v="2"/></cFileTestPart>
      <cFileTestPart><Count v="3"/></cFileTestPart>)");
    cObjectLoader loader;
    auto* part = static_cast<cFileTestPart*>(LoadXml(loader, file));
    ASSERT_NE(part, nullptr);
    Own(part);
    // The returned part came from the second element, so weight is still its default of 1.5.
    EXPECT_EQ(part->weight, 1.5f);
    EXPECT_EQ(part->count, 3);
    part->Release();

    auto* target = MakeXml<cFileTestPart>();
    target->AddRef();
    cObjectLoader into;
    // With a target, both roots read into the same object and their values add up.
    EXPECT_EQ(LoadXml(into, file, target), target);
    EXPECT_EQ(target->weight, 2.0f) << "both roots read into the target";
    EXPECT_EQ(target->count, 3);
    target->Release();
}

TEST_F(ObjectFileXml, ElementNamesLoseOneLeadingUnderscore)
{
    // "_Weight" is read as Weight; "__Count" as "_Count", which is no property.
    cObjectLoader loader;
    // The class element name also loses its single leading underscore.
    auto* part = static_cast<cFileTestPart*>(
        LoadXml(loader, File(R"(<_cFileTestPart><_Weight v="2"/><__Count v="3"/></_cFileTestPart>)")));
    ASSERT_NE(part, nullptr);
    Own(part);
    EXPECT_EQ(part->weight, 2.0f);
    EXPECT_EQ(part->count, 7);
    part->Release();
}

TEST_F(ObjectFileXml, WeakReferenceToAnObjectReadLaterResolves)
{
    // Link names number 5 before the part numbered 5 is read. The inner Link names 9, which no
    // object ever takes.
    const std::string file = File(R"(<cFileTestAssembly>
      <Link v="5"/>
      <Main><cFileTestPart v="5"/></Main>
      <Inner><cFileTestAssembly><Link v="9"/></cFileTestAssembly></Inner>
    </cFileTestAssembly>)");
    cObjectLoader loader;
    auto* assembly = static_cast<cFileTestAssembly*>(LoadXml(loader, file));
    ASSERT_NE(assembly, nullptr);
    Own(assembly);
    EXPECT_EQ(assembly->link.Get(), assembly->main);
    ASSERT_NE(assembly->inner, nullptr);
    EXPECT_EQ(assembly->inner->link.Get(), nullptr) << "a number never read becomes none";
    assembly->Release();
}

TEST_F(ObjectFileXml, ReadAheadValuesComeFromUnderscoreAttributes)
{
    struct Case {
        const char* object;
        uint32_t id;
        const char* why;
    };
    const Case cases[] = {
        {R"(<cXmlTestAhead _Id="77"><Weight v="2"/></cXmlTestAhead>)", 77, "the attribute gives the value"},
        {R"(<cXmlTestAhead _Id="77"><Id v="5"/><Weight v="2"/></cXmlTestAhead>)", 77, "an element does not"},
        {R"(<cXmlTestAhead><Weight v="2"/></cXmlTestAhead>)", 1, "without the attribute the default stays"},
    };
    for (const Case& c : cases) {
        // The description gives U32 id 1 and Float id 2, and lists Id first, so Id is the leading
        // read-ahead property.
        const std::string file = std::string(R"(<file><desc><properties><U32 v="1"/><Float v="2"/></properties>
          <classes><cXmlTestAhead><Id v="1"/><Weight v="2"/></cXmlTestAhead></classes></desc>)") +
                                 c.object + "</file>";
        cObjectLoader loader;
        auto* ahead = static_cast<cXmlTestAhead*>(LoadXml(loader, file));
        ASSERT_NE(ahead, nullptr) << c.why;
        Own(ahead);
        EXPECT_EQ(ahead->id, c.id) << c.why;
        EXPECT_EQ(ahead->weight, 2.0f) << c.why;
        ahead->Release();
    }
}

// The two loads come from two loaders that stay alive across both loads. The loader's destructor
// clears the shared string table, so the buffer must already be shared while both loaders exist.
TEST_F(ObjectFileXml, EqualTextsOfTwoLoadsShareOneBuffer)
{
    const std::string file = File(R"(<cXmlTestShape><Label v="shared label"/></cXmlTestShape>)");
    cObjectLoader first;
    auto* a = static_cast<cXmlTestShape*>(LoadXml(first, file));
    ASSERT_NE(a, nullptr);
    Own(a);
    cObjectLoader second;
    auto* b = static_cast<cXmlTestShape*>(LoadXml(second, file));
    ASSERT_NE(b, nullptr);
    Own(b);
    EXPECT_EQ(a->label.Text(), b->label.Text());
    a->Release();
    b->Release();
}

// A label longer than several pieces, and files whose length is an exact multiple of a piece
// (the last piece read is empty), read through a stream that cannot tell its size.
TEST_F(ObjectFileXml, PieceBoundariesDoNotMatter)
{
    // A label three pieces long plus 123 bytes, so it spans four pieces of the reader.
    const std::string longLabel(3 * cXMLReader::kPieceSize + 123, 'q');
    const std::string head = File("<cXmlTestShape><Label v=\"" + longLabel + "\"/></cXmlTestShape>");
    std::string exact = head;
    exact.insert(exact.size() - 8, cXMLReader::kPieceSize - exact.size() % cXMLReader::kPieceSize, ' ');
    ASSERT_EQ(exact.size() % cXMLReader::kPieceSize, 0u);
    for (const std::string& file : {head, exact}) {
        // This stream cannot report its size, so the reader has to detect the end from an empty
        // read.
        cUnsizedStream stream(std::vector<uint8_t>(file.begin(), file.end()));
        cObjectLoader loader;
        // ReadXML is called directly because the unsized stream is not opened with a mode for
        // LoadFromStream to check.
        auto* shape = static_cast<cXmlTestShape*>(loader.ReadXML(0, stream, nullptr));
        ASSERT_NE(shape, nullptr) << file.size() << " bytes: " << loader.ErrorText().CStr();
        Own(shape);
        EXPECT_EQ(std::string(shape->label.Text(), static_cast<size_t>(shape->label.Length())), longLabel);
        shape->Release();
    }
}

TEST_F(ObjectFileXml, HostileFilesFailWithoutAnObject)
{
    struct Case {
        std::string file;
        const char* why;
    };
    // Builds kMaxNesting + 1 nested Inner records: one level more than ElementNestingIsLimited
    // loads successfully.
    std::string deep = "<cFileTestAssembly>";
    for (int i = 0; i <= cObjectLoader::kMaxNesting; ++i) {
        deep += "<Inner><cFileTestAssembly>";
    }
    for (int i = 0; i <= cObjectLoader::kMaxNesting; ++i) {
        deep += "</cFileTestAssembly></Inner>";
    }
    deep += "</cFileTestAssembly>";
    const Case cases[] = {
        {"", "empty stream"},
        {"\x01\x02\x03 BRIS", "not XML"},
        {File("<cFileTestPart><Weight v=\"2\"></cFileTestPart>"), "mismatched tags"},
        {File("<cFileTestPart><Weight v=\"2\"/>"), "document cut short"},
        {"<file><desc><properties><NoSuchKind v=\"1\"/></properties></desc><cFileTestPart/></file>", "unknown kind"},
        {"<file><desc><properties><Float/></properties></desc><cFileTestPart/></file>", "type id missing"},
        {"<file><desc><properties><Float v=\"x1\"/></properties></desc><cFileTestPart/></file>", "type id not a number"},
        {"<file><desc><classes><cFileTestPart/><cFileTestPart/></classes></desc><cFileTestPart/></file>",
         "class named twice"},
        {"<file><desc><classes><cFileTestPart><Weight v=\"10\"/></cFileTestPart></classes></desc></file>",
         "unknown type id"},
        {"<file><desc><other/></desc><cFileTestPart/></file>", "unexpected element in desc"},
        {File(""), "no root object"},
        {File("<cNoSuchClass/>"), "root of an unknown class"},
        {File("<cFileTestAssembly><First v=\"9\"/></cFileTestAssembly>"), "shared reference to an unread number"},
        {File("<cFileTestAssembly><Main v=\"1\"/></cFileTestAssembly>"), "owned value given a number"},
        {File("<cFileTestAssembly v=\"-1\"/>"), "object number not a number"},
        {File("<cFileTestAssembly v=\"99999999999\"/>"), "object number too large"},
        {File("<cFileTestAssembly><Main><cFileTestPart v=\"4\"/></Main><Inner><cFileTestAssembly v=\"4\"/></Inner>"
              "</cFileTestAssembly>"),
         "one number for two objects"},
        {File("<cFileTestAssembly><Link><cFileTestPart/></Link></cFileTestAssembly>"), "weak value given an object"},
        {File("<cFileTestAssembly><Main><cFileTestAssembly/></Main></cFileTestAssembly>"),
         "object of the wrong class for a typed member"},
        {File("<cFileTestAssembly v=\"1\"><First v=\"1\"/><Second><cFileTestPart/></Second></cFileTestAssembly>"),
         "shared reference to an object of the wrong class"},
        {File(deep), "objects nested too deep"},
    };
    for (const Case& c : cases) {
        cObjectLoader loader;
        // Every case must return null and also leave the error set.
        EXPECT_EQ(LoadXml(loader, c.file), nullptr) << c.why;
        EXPECT_TRUE(loader.HasError()) << c.why;
    }
}

TEST_F(ObjectFileXml, MalformedXmlTellsWhere)
{
    cObjectLoader loader;
    // The mismatched end tag sits on the second line of this text.
    EXPECT_EQ(LoadXml(loader, "<file>\n<cFileTestPart><Weight v=\"2\"></cFileTestPart>"), nullptr);
    const std::string text = loader.ErrorText().CStr();
    EXPECT_NE(text.find("line 2"), std::string::npos) << text;
    EXPECT_NE(text.find("</cFileTestPart>"), std::string::npos) << "the input around the error: " << text;
}

// Declared entities could blow a few kilobytes up into gigabytes (nested or repeated references)
// and declared default attributes are copied into every element: a document type declaring
// either fails the load at once; one that declares neither is harmless and loads.
TEST_F(ObjectFileXml, DocumentTypeDeclarationsAreRefused)
{
    // Ten entities, each of a1 to a9 repeating the previous one ten times, so a9 alone would
    // expand a0 a billion times.
    std::string laughs = "<!DOCTYPE file [<!ENTITY a0 \"lol\">";
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY a" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) {
            laughs += "&a" + std::to_string(i - 1) + ";";
        }
        laughs += "\">";
    }
    laughs += "]>";
    struct Case {
        std::string prolog;
        bool loads;
        const char* why;
    };
    const Case cases[] = {
        {laughs, false, "nested entities: a billion laughs"},
        {"<!DOCTYPE file [<!ENTITY big \"" + std::string(100000, 'x') + "\">]>", false, "one large entity, for repeats"},
        {"<!DOCTYPE file [<!ENTITY % p \"x\">]>", false, "a parameter entity"},
        {"<!DOCTYPE file [<!ATTLIST Weight v CDATA \"5\">]>", false, "a default attribute"},
        {"<!DOCTYPE file>", true, "a document type without declarations"},
    };
    for (const Case& c : cases) {
        const std::string file =
            c.prolog + "<file>" + kDesc + R"(<cFileTestPart v="&#49;"><Weight v="2"/></cFileTestPart></file>)";
        cObjectLoader loader;
        cObject* root = LoadXml(loader, file);
        EXPECT_EQ(root != nullptr, c.loads) << c.why << ": " << loader.ErrorText().CStr();
        EXPECT_EQ(loader.HasError(), !c.loads) << c.why;
        if (!c.loads) {
            // Refused declarations must fail for that reason specifically, not for some other
            // parse error.
            EXPECT_NE(std::string(loader.ErrorText().CStr()).find("declaration refused"), std::string::npos)
                << c.why << ": " << loader.ErrorText().CStr();
        }
        Own(root);
        if (root != nullptr) {
            root->Release();
        }
    }
}

// Elements nest only as deep as the deepest records need (so that the parser's own stack stays
// small): nested records up to the limit load; deeper elements, skipped or not, fail the load.
TEST_F(ObjectFileXml, ElementNestingIsLimited)
{
    // Builds `records` nested Inner assemblies and places `ghosts` nested unknown elements inside
    // the innermost one, after its Weight.
    auto nested = [](int records, int ghosts) {
        std::string text = "<cFileTestAssembly>";
        for (int i = 0; i < records; ++i) {
            text += "<Inner><cFileTestAssembly>";
        }
        text += "<Weight v=\"3\"/>";
        for (int i = 0; i < ghosts; ++i) {
            text += "<Ghost>";
        }
        for (int i = 0; i < ghosts; ++i) {
            text += "</Ghost>";
        }
        for (int i = 0; i < records; ++i) {
            text += "</cFileTestAssembly></Inner>";
        }
        return File(text + "</cFileTestAssembly>");
    };
    struct Case {
        std::string file;
        bool loads;
        const char* why;
    };
    const Case cases[] = {
        {nested(cObjectLoader::kMaxNesting, 0), true, "the deepest records allowed, with a property"},
        {nested(0, cObjectLoader::kMaxXmlDepth), false, "unknown elements nested beyond the limit"},
        {nested(0, 100000), false, "unknown elements nested far beyond the limit"},
    };
    for (const Case& c : cases) {
        cObjectLoader loader;
        cObject* root = LoadXml(loader, c.file);
        EXPECT_EQ(root != nullptr, c.loads) << c.why << ": " << loader.ErrorText().CStr();
        EXPECT_EQ(loader.HasError(), !c.loads) << c.why;
        Own(root);
        if (root != nullptr) {
            root->Release();
        }
    }
}

TEST_F(ObjectFileXml, HugeAttributesCostOnlyWhatTheyHold)
{
    // A count hint far beyond the file reserves nothing for it; a long unknown value is skipped.
    const std::string file = File("<cXmlTestShape><Points v=\"4294967295\"><e v=\"1, 2, 3\"/></Points><Ghost v=\"" +
                                  std::string(100000, '7') + "\"/></cXmlTestShape>");
    cObjectLoader loader;
    auto* shape = static_cast<cXmlTestShape*>(LoadXml(loader, file));
    ASSERT_NE(shape, nullptr);
    Own(shape);
    EXPECT_EQ(shape->points.Count(), 1);
    // A capacity below 100000 shows that the count hint was not reserved.
    EXPECT_LT(shape->points.Capacity(), 100000);
    shape->Release();
}

TEST_F(ObjectFileXml, FailedLoadIntoTargetKeepsTheTarget)
{
    auto* part = MakeXml<cFileTestPart>();
    part->AddRef();
    cObjectLoader loader;
    // The object element is never closed, so the load fails after Weight and Count have been read.
    EXPECT_EQ(LoadXml(loader, File("<cFileTestPart><Weight v=\"3\"/><Count v=\"2\">"), part), nullptr);
    EXPECT_TRUE(loader.HasError());
    // The target's count is still the caller's 1.
    EXPECT_EQ(part->RefCount(), 1) << "the caller's object is neither held nor destroyed";
    EXPECT_EQ(part->weight, 3.0f) << "values read before the failure stay";
    part->Release();
}

}  // namespace
