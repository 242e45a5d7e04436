#include "engine/core/object/object_copy.h"

#include "engine/core/object/object.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/reflection/attribute.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_copyLog;

class cTestCopyable : public cObject {
    BRISOLT_CLASS(cTestCopyable, cObject);

public:
    void OnCopy(bool begin, const cObject* source) override
    {
        g_copyLog.push_back(std::string(begin ? "begin " : "end ") + (source->HasFlags(kObjectFromFile) ? "file" : "code"));
    }
};

// Loads and deep copies create objects of this class through a held reference.
class cTestHeldCopyable : public cTestCopyable {
    BRISOLT_CLASS(cTestHeldCopyable, cTestCopyable);

public:
    static void DeclareProperties(cClassRecord& record) { record.Attributes().Set(kClassAttrCreateByReference); }
};

class cTestUncopyable : public cObject {
    BRISOLT_CLASS(cTestUncopyable, cObject);
};

}  // namespace

BRISOLT_REGISTER_CLASS(cTestCopyable);
BRISOLT_REGISTER_CLASS(cTestHeldCopyable);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cTestUncopyable);

namespace {

class ObjectCopyTest : public ::testing::Test {
protected:
    ObjectCopyTest()
    {
        cClassRegistry::Global().FinalizeHierarchy();
        g_copyLog.clear();
    }
};

TEST_F(ObjectCopyTest, CloneMakesAFixedUpObjectOfTheSameClass)
{
    struct Case {
        const cClassRecord* cls;
        int sourcePool;
        int pool;
        int expectedPool;
        const char* why;
    };
    const Case cases[] = {
        {cTestCopyable::Class(), 9, -1, 9, "pool -1 is the source's pool"},
        {cTestCopyable::Class(), 9, 14, 14, "an explicit pool"},
        {cTestHeldCopyable::Class(), 9, -1, 9, "created through a held reference, alive after the copy"},
    };
    for (const Case& c : cases) {
        g_copyLog.clear();
        cObject* source = cClassRecord::CreateInstance(c.cls, c.sourcePool);
        source->SetFlags(kObjectFromFile | kObjectInitialised);
        cObject* copy = CloneObject(source, nullptr, c.pool);
        ASSERT_NE(copy, nullptr) << c.why;
        EXPECT_NE(copy, source);
        EXPECT_EQ(copy->GetClass(), c.cls) << c.why;
        EXPECT_EQ(copy->PoolIndex(), c.expectedPool) << c.why;
        EXPECT_EQ(copy->RefCount(), 0) << c.why;
        EXPECT_TRUE(copy->HasFlags(kObjectCopied)) << c.why;
        EXPECT_FALSE(copy->HasFlags(kObjectFromFile)) << c.why;
        EXPECT_EQ(g_copyLog, (std::vector<std::string>{"begin file", "end file"})) << c.why;
        copy->Destroy();
        source->Destroy();
    }
}

TEST_F(ObjectCopyTest, CloneIntoATargetFillsIt)
{
    cTestCopyable source;
    cTestCopyable target;
    EXPECT_EQ(CloneObject(&source, &target, -1), &target);
    EXPECT_TRUE(target.HasFlags(kObjectCopied));
    EXPECT_EQ(g_copyLog.size(), 2u);
}

TEST_F(ObjectCopyTest, CopyingAnObjectIntoItselfSharesIt)
{
    cTestCopyable shared;
    EXPECT_EQ(CloneObject(&shared, &shared, -1), &shared);
    EXPECT_FALSE(shared.HasFlags(kObjectCopied)) << "not fixed up";
    EXPECT_TRUE(g_copyLog.empty());
}

TEST_F(ObjectCopyTest, ContextCopiesEachSourceOnce)
{
    cTestCopyable source;
    cTestCopyable other;
    cObjectCopy context(0);
    cObject* first = context.CopyNew(&source, -1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(context.CopyNew(&source, -1), first) << "a source met before";
    EXPECT_EQ(context.CopyOf(&source), first);
    context.Share(&other);
    EXPECT_EQ(context.CopyOf(&other), &other) << "shared, not copied";
    context.FixUp(&source);
    context.FixUp(&source);
    EXPECT_EQ(g_copyLog.size(), 2u) << "fixed up once";
    first->AddRef();
    cWPtr watch(first);
    first->Release();
    EXPECT_EQ(watch.Get(), nullptr);
}

TEST_F(ObjectCopyTest, ContextDestroysCopiesNeverFixedUp)
{
    cTestCopyable source;
    cWPtr orphan;
    {
        cObjectCopy context(0);
        orphan = context.CopyNew(&source, -1);
        ASSERT_NE(orphan.Get(), nullptr);
    }
    EXPECT_EQ(orphan.Get(), nullptr);
}

TEST_F(ObjectCopyTest, CloneSharedStoresACountedReference)
{
    cTestCopyable source;
    cObject* slot = nullptr;
    CloneObjectShared(&source, 0, slot);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->RefCount(), 1);
    cWPtr first(slot);
    CloneObjectShared(&source, 0, slot);
    EXPECT_EQ(first.Get(), nullptr) << "the old occupant was released";
    EXPECT_EQ(slot->RefCount(), 1);
    slot->Release();
}

TEST_F(ObjectCopyTest, ClassWithoutFactoryGivesNoCopy)
{
    cTestUncopyable source;
    EXPECT_EQ(CloneObject(&source, nullptr, -1), nullptr);
}

}  // namespace
