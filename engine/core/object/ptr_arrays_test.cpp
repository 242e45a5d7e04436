/*
 * Tests the three pointer arrays and the two property accessors with cProbe, which logs its name
 * into a test-owned vector when destroyed. Owned arrays are checked for count -1 on insert,
 * destruction on remove, shrink and array destruction, and count 0 on take-out. Shared arrays are
 * checked for one reference per slot. Weak arrays are checked for re-linking when the storage
 * moves and for unlinking on clear and reassignment. One shared table of accessor cases runs
 * against both the owned and the shared accessor.
 */
#include "engine/core/object/ptr_arrays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// An object that records its own destruction in a list owned by the test.
class cProbe : public cObject {
public:
    // The vector must outlive the probe, so each test declares it before creating any object.
    cProbe(int name, std::vector<int>* destroyed) : m_name(name), m_destroyed(destroyed) {}
    // Appending on destruction lets a test check both which objects died and in what order.
    ~cProbe() override { m_destroyed->push_back(m_name); }

private:
    int m_name;
    std::vector<int>* m_destroyed;
};

TEST(OwnedPtrArray, PushBackMarksOwnedAndRemovalDestroys)
{
    std::vector<int> destroyed;
    cMPtrArray<cProbe> array;
    for (int i = 0; i < 4; ++i) {
        array.PushBack(new cProbe(i, &destroyed));
        EXPECT_EQ(array[i]->RefCount(), -1);
    }
    // The array holds 0,1,2,3, so index 1 is probe 1, which dies at once and leaves 0,2,3.
    array.RemoveAt(1);
    EXPECT_EQ(destroyed, (std::vector<int>{1}));
    EXPECT_EQ(array.Count(), 3);

    // The array becomes 2,3; the caller now owns probe 0 and must destroy it itself.
    cProbe* taken = array.TakeOutAt(0);
    EXPECT_EQ(taken->RefCount(), 0) << "taken out: the caller owns it";
    EXPECT_EQ(destroyed, (std::vector<int>{1})) << "taking out does not destroy";
    // This logs 0, so the log reads {1, 0} before the resize.
    taken->Destroy();

    // The array held 2,3, so only probe 3 is cut off; probe 2 stays and dies with the array at the
    // end of the test.
    array.ResizeRange(1);
    EXPECT_EQ(destroyed, (std::vector<int>{1, 0, 3})) << "shrinking destroys the cut-off";
    // Growing from 1 to 3 adds two null slots after probe 2.
    array.ResizeRange(3);
    EXPECT_EQ(array[1], nullptr);
    EXPECT_EQ(array[2], nullptr);
    EXPECT_FALSE(array.ResizeRange(-1)) << "a negative count is refused";
    EXPECT_EQ(array.Count(), 3);
}

TEST(OwnedPtrArray, DestroyingTheArrayDestroysItsObjects)
{
    std::vector<int> destroyed;
    {
        cMPtrArray<cProbe> array;
        array.PushBack(new cProbe(7, &destroyed));
        array.PushBack(nullptr);
        array.PushBack(new cProbe(8, &destroyed));
    }
    // The test expects the last element to be destroyed first, and the null slot destroys nothing.
    EXPECT_EQ(destroyed, (std::vector<int>{8, 7}));
}

TEST(SharedPtrArray, EverySlotHoldsOneReference)
{
    std::vector<int> destroyed;
    auto* kept = new cProbe(0, &destroyed);
    kept->AddRef();  // held by the test as well
    auto* other = new cProbe(1, &destroyed);

    cSPtrArray<cProbe> array;
    // A new object starts at count 0: AddRef makes 1, then the two pushes make 3.
    array.PushBack(kept);
    array.PushBack(kept);
    EXPECT_EQ(kept->RefCount(), 3);

    array.SetAt(0, kept);
    EXPECT_EQ(kept->RefCount(), 3) << "storing the same object changes nothing";

    // Slot 0 releases kept (3 to 2) and references other (0 to 1).
    array.SetAt(0, other);
    EXPECT_EQ(kept->RefCount(), 2);
    EXPECT_EQ(other->RefCount(), 1);

    // Other's count drops from 1 to 0, so the release destroys it.
    array.RemoveAt(0);
    EXPECT_EQ(destroyed, (std::vector<int>{1})) << "its only reference was the array's";
    array.RemoveAt(0);
    EXPECT_EQ(kept->RefCount(), 1);
    EXPECT_TRUE(destroyed.size() == 1) << "still held by the test";
    // This release drops the count from 1 to 0 and destroys kept.
    kept->Release();
    EXPECT_EQ(destroyed, (std::vector<int>{1, 0}));
}

TEST(SharedPtrArray, ResizingDownReleasesTheCutOffReferences)
{
    std::vector<int> destroyed;
    auto* shared = new cProbe(4, &destroyed);
    shared->AddRef();
    cSPtrArray<cProbe> array;
    for (int i = 0; i < 4; ++i) {
        array.PushBack(new cProbe(i, &destroyed));
    }
    array.PushBack(shared);
    ASSERT_EQ(shared->RefCount(), 2);

    // This cuts probes 2, 3 and shared, so the test does not depend on the order of release.
    array.Resize(2);
    std::sort(destroyed.begin(), destroyed.end());
    EXPECT_EQ(destroyed, (std::vector<int>{2, 3})) << "objects held nowhere else are destroyed";
    EXPECT_EQ(shared->RefCount(), 1) << "an object held elsewhere loses one reference";
    EXPECT_FALSE(array.Resize(-1)) << "a negative count is refused";
    EXPECT_EQ(array.Count(), 2);
    // The count goes from 1 to 0 and shared dies; probes 0 and 1 die with the array.
    shared->Release();
}

TEST(SharedPtrArray, TakingOutLeavesTheLastReferenceToTheCaller)
{
    std::vector<int> destroyed;
    cSPtrArray<cProbe> array;
    array.PushBack(new cProbe(0, &destroyed));
    // The array's single reference is dropped, so the count goes from 1 to 0 with no destruction.
    cProbe* taken = array.TakeOutAt(0);
    EXPECT_EQ(taken->RefCount(), 0);
    EXPECT_TRUE(destroyed.empty());
    EXPECT_EQ(array.Count(), 0);
    taken->Destroy();
}

// result is the accessor's return value and countAfter is the array's count after the call; why
// labels the failure.
struct AccessorCase {
    int32_t code;
    int32_t index;
    int32_t result;
    int32_t countAfter;
    const char* why;
};

// Runs one accessor code on an array of three objects (0, 1, 2) with a fresh object in the slot.
template <typename Array, typename Accessor>
void RunAccessorCases(Accessor accessor, const AccessorCase* cases, size_t caseCount)
{
    for (size_t c = 0; c < caseCount; ++c) {
        const AccessorCase& test = cases[c];
        std::vector<int> destroyed;
        Array array;
        for (int i = 0; i < 3; ++i) {
            array.PushBack(new cProbe(i, &destroyed));
        }
        // Probe 9 goes in through the slot; a successful insert moves it into the array, which
        // then owns it.
        cObject* const fresh = new cProbe(9, &destroyed);
        cObject* slot = fresh;
        EXPECT_EQ(accessor(test.code, &slot, array, test.index), test.result) << test.why;
        // Only a read replaces the slot, with element 2, so the unused fresh probe is destroyed
        // here.
        if (slot != fresh) {
            fresh->Destroy();  // a read handed an element out through the slot
        }
        EXPECT_EQ(array.Count(), test.countAfter) << test.why;
        // Probes are named after their starting index, so a successful remove must log exactly
        // that index.
        if (test.code == kArrayOpRemove && test.countAfter == 2) {
            EXPECT_EQ(destroyed, (std::vector<int>{test.index})) << test.why;
        }
        // An object left outside the array is destroyed here; a replace stores without a
        // reference, so its slot is nulled before the object is destroyed.
        bool slotInArray = array.IndexOf(slot) >= 0;
        if (test.code == kArrayOpReplace && slotInArray) {
            array.StoreAt(array.IndexOf(slot), nullptr);  // stored without a reference
        }
        if (!slotInArray || test.code == kArrayOpReplace) {
            slot->Destroy();
        }
    }
}

// Three pushes give capacity 4 (growth is +4 below 8). Reserve 2 leaves 4. Append on count 3 gives
// index 3. Index 4 is past the count, so the insert is refused with -1.
const AccessorCase kAccessorCases[] = {
    {kArrayOpCount, 0, 3, 3, "count"},
    {kArrayOpCapacity, 0, 4, 3, "capacity"},
    {kArrayOpReserve, 10, 10, 3, "reserve gives the capacity afterwards"},
    {kArrayOpReserve, 2, 4, 3, "reserve never shrinks"},
    {kArrayOpInsert, -1, 3, 4, "append gives count - 1"},
    {kArrayOpInsert, 1, 1, 4, "insert gives its index"},
    {kArrayOpInsert, 3, 3, 4, "index equal to the count appends"},
    {kArrayOpInsert, 4, -1, 3, "index beyond the count is refused"},
    {kArrayOpRemove, 1, 0, 2, "remove"},
    {kArrayOpRemove, 5, 0, 3, "remove outside the array does nothing"},
    {kArrayOpRead, 2, 0, 3, "read"},
    {99, 0, 0, 3, "unknown code"},
};

TEST(PtrArrayAccessor, OwnedArrayCodes)
{
    // The same table runs against both array kinds, so owned and shared arrays must give the same
    // answers to every code.
    RunAccessorCases<cMPtrArray<>>(MPtrArrayAccessor, kAccessorCases, std::size(kAccessorCases));
}

TEST(PtrArrayAccessor, SharedArrayCodes)
{
    RunAccessorCases<cSPtrArray<>>(SPtrArrayAccessor, kAccessorCases, std::size(kAccessorCases));
}

TEST(PtrArrayAccessor, ReadAndTakeOutHandObjectsThroughTheSlot)
{
    std::vector<int> destroyed;
    cSPtrArray<> shared;
    auto* object = new cProbe(0, &destroyed);
    shared.PushBack(object);
    cObject* slot = nullptr;
    SPtrArrayAccessor(kArrayOpRead, &slot, shared, 0);
    EXPECT_EQ(slot, object);
    EXPECT_EQ(object->RefCount(), 1) << "reading takes no reference";
    // The extract drops the array's only reference, so the count goes from 1 to 0.
    SPtrArrayAccessor(kArrayOpExtract, &slot, shared, 0);
    EXPECT_EQ(slot, object);
    EXPECT_EQ(object->RefCount(), 0) << "taken out, not destroyed";

    cMPtrArray<> owned;
    // The slot still holds the extracted object, so this reinserts it into the owned array.
    MPtrArrayAccessor(kArrayOpInsert, &slot, owned, -1);
    EXPECT_EQ(object->RefCount(), -1) << "inserted into an owned array: owned";
    slot = nullptr;
    MPtrArrayAccessor(kArrayOpExtract, &slot, owned, 0);
    EXPECT_EQ(slot, object);
    EXPECT_EQ(object->RefCount(), 0) << "taken out of an owned array";
    EXPECT_TRUE(destroyed.empty());
    object->Destroy();
}

TEST(WeakPtrArray, GrowingTheStorageKeepsEveryWeakPointerLinked)
{
    std::vector<int> destroyed;
    auto* first = new cProbe(0, &destroyed);
    auto* second = new cProbe(1, &destroyed);
    cWPtrArray array;
    for (int i = 0; i < 9; ++i) {
        // Nine alternating targets plus one null give 10 entries. Storage grows 4, then 8, then
        // 12, moving twice.
        array.EmplaceBack(i % 2 == 0 ? first : second);
    }
    array.PushBack(cWPtr());
    ASSERT_EQ(array.Capacity(), 12) << "moved twice: 4 -> 8 -> 12";
    first->Destroy();
    for (int i = 0; i < array.Count(); ++i) {
        // Destroying first nulls the even entries; the odd entries below 9 must still point to
        // second after both moves.
        EXPECT_EQ(array[i].Get(), i % 2 == 1 && i < 9 ? second : nullptr) << "entry " << i;
    }
    // Removing entry 1 shifts the later entries down, and destroying second must still reach each
    // shifted pointer.
    array.RemoveAt(1);
    second->Destroy();
    for (const cWPtr& weak : array) {
        EXPECT_EQ(weak.Get(), nullptr);
    }
}

TEST(WeakPtrArray, ClearUnlinksFromTheTargets)
{
    std::vector<int> destroyed;
    auto* target = new cProbe(0, &destroyed);
    cWPtrArray array;
    array.EmplaceBack(target);
    array.EmplaceBack(target);
    // Both weak pointers unlink before the storage is freed, so the target's list is empty.
    array.Clear();
    EXPECT_EQ(target->WeakPtrHead(), nullptr);
    EXPECT_EQ(array.Capacity(), 0);
    target->Destroy();  // must not touch the freed storage
}

TEST(WeakPtrArray, AssigningARangeRetargetsEachPointer)
{
    std::vector<int> destroyed;
    auto* a = new cProbe(0, &destroyed);
    auto* b = new cProbe(1, &destroyed);
    cWPtrArray array;
    array.EmplaceBack(a);
    array.EmplaceBack(a);
    cObject* targets[] = {b, nullptr};
    // Each cObject* is assigned onto a cWPtr. The first pointer retargets to b and the second
    // clears, so a loses both links.
    std::copy_n(targets, 2, array.begin());
    EXPECT_EQ(a->WeakPtrHead(), nullptr) << "unlinked from the old target";
    EXPECT_EQ(array[0].Get(), b);
    EXPECT_EQ(array[1].Get(), nullptr);
    a->Destroy();
    b->Destroy();
    EXPECT_EQ(array[0].Get(), nullptr);
}

}  // namespace
