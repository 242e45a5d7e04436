/*
 * Checks that cUnifiedPtr's Object property is a weak reference that neither keeps its target
 * alive nor outlives it. It also checks that a file whose root links to itself loads from binary
 * and XML alike and saves back to the same binary bytes.
 */
#include "engine/core/serialization/unified_ptr.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/serialization/object_file_test_classes.h"
#include "tests/support/fixture_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class UnifiedPtr : public testing::Test {
protected:
    // The class hierarchy is finalized once, before any test looks up properties or creates
    // instances.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }
};

TEST_F(UnifiedPtr, ObjectIsAWeakReference)
{
    const cProperty* object = cUnifiedPtr::Class()->Properties().FindProperty("Object");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetClass(), cPropertyWPtr::Class());
    ASSERT_TRUE(cUnifiedPtr::Class()->HasFactory());

    auto* link = static_cast<cUnifiedPtr*>(cClassRecord::CreateInstance(cUnifiedPtr::Class(), 0));
    ASSERT_NE(link, nullptr);
    link->AddRef();
    auto* target = new (0) cFileTestPart();
    target->AddRef();
    // Sets the link through the property rather than Set, the same path a load takes.
    object->SetObject(link, -1, target);
    EXPECT_EQ(link->Get(), target);
    // The count stays at the 1 taken above, because the weak link adds none.
    EXPECT_EQ(target->RefCount(), 1) << "holds no reference";
    target->Release();
    // Releasing the only counted reference frees the target, so the weak link now reads null.
    EXPECT_EQ(link->Get(), nullptr) << "reads null once the object is gone";
    link->Release();
}

// One cUnifiedPtr whose Object names the file's root itself (object number 1), in both file
// forms: each loads, and saves back to the binary file's bytes. Kinds and classes carry the
// ids the saver gives them, their class indices.
TEST_F(UnifiedPtr, FileHoldingOneLoadsAndSavesBackIdentically)
{
    // The expected bytes use each class's registry index, cut to 16 bits, as its id, matching what
    // the saver writes.
    const uint16_t weakKind = static_cast<uint16_t>(cPropertyWPtr::Class()->Index());
    const uint16_t linkClass = static_cast<uint16_t>(cUnifiedPtr::Class()->Index());
    FixtureBytes binary;
    // The kind table names the weak kind by its short name and id. The class table then lists
    // cUnifiedPtr with its one stored property, Object, of that kind.
    binary.String8("WPtr").U16(weakKind).U32(0);
    binary.String8("cUnifiedPtr").U16(linkClass).String8("Object").U16(weakKind).U32(0);
    binary.U32(0);
    // The root record carries number 1, because its own weak reference refers to it by number,
    // followed by its class id.
    binary.U32(1).U16(linkClass);
    // Object's value is 1 followed by number 1, the form a weak reference takes for an object
    // inside the saved graph.
    binary.U8(1).U32(1);
    const std::string xml = R"(<?xml version="1.0" encoding="utf-8"?>
<file>
  <desc>
    <properties><WPtr v=")" + std::to_string(weakKind) + R"("/></properties>
    <classes><cUnifiedPtr v=")" + std::to_string(linkClass) + R"("><Object v=")" + std::to_string(weakKind) +
                            R"("/></cUnifiedPtr></classes>
  </desc>
  <cUnifiedPtr v="1"><Object v="1"/></cUnifiedPtr>
</file>
)";

    struct Case {
        const char* form;
        std::vector<uint8_t> bytes;
        uint32_t mode;
    };
    // The XML case opens the stream without StreamBinaryObjects, so it is read as text.
    const Case cases[] = {
        {"binary", binary.Bytes(), StreamBinaryObjects},
        {"XML", std::vector<uint8_t>(xml.begin(), xml.end()), 0},
    };
    for (const Case& c : cases) {
        cObjectLoader loader;
        cFixMemoryStream stream(c.bytes.data(), c.bytes.size());
        ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader | c.mode));
        cObject* root = loader.LoadFromStream(0, stream, nullptr);
        ASSERT_NE(root, nullptr) << c.form;
        Own(root);
        EXPECT_FALSE(loader.HasError()) << c.form;
        ASSERT_EQ(root->GetClass(), cUnifiedPtr::Class()) << c.form;
        // The link must resolve to the root itself, showing that a record's own number is usable
        // while that record is being read.
        EXPECT_EQ(static_cast<cUnifiedPtr*>(root)->Get(), root) << c.form << ": the weak link resolves";
        // Both forms must save, with no flags, to exactly the binary fixture, so loading from XML
        // loses nothing the binary form holds.
        EXPECT_EQ(SaveToBytes(root, 0), binary.Bytes()) << c.form;
        root->Release();
    }
}

}  // namespace
