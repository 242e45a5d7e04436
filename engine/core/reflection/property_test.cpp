/*
 * Tests the general property machinery through the test kinds: parsing floats with wrap, clamp and
 * scale attributes, and formatting them with display precision. It also covers value and array
 * locations built from members, getter/setter pairs and accessors, checksum folding, and base
 * record behavior. That base behavior includes fixed element counts, the default Clear and
 * SetOrInsertObject paths, and finding existing elements in object arrays. cTestOwner's getter
 * offsets its value by 1000, and its accessor records removals. These make it observable which
 * path a read or an operation took. cFakeChecksummer answers fixed numbers for two chosen objects,
 * so owned and referenced object checksums can be told apart.
 */
#include "engine/core/reflection/property.h"

#include "engine/core/object/named_object.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_test_kind.h"
#include "tests/support/property_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

class cTestOwner : public cObject {
public:
    // The 1000 offset makes a getter read (1005) distinguishable from a member read (5).
    float GetAngle() const { return angle + 1000.0f; }
    void SetAngle(float value)
    {
        angle = value;
        ++setterCalls;
    }
    // Serves accessor operations over `values`. Remove logs its index before erasing, so the order
    // of removals can be checked. Memory always reports 77, and any other operation returns 0.
    int32_t Items(int32_t op, int32_t index, float* value)
    {
        switch (op) {
        case kArrayOpCount:
            return values.Count();
        case kArrayOpRemove:
            removed.PushBack(index);
            values.RemoveAt(index);
            return 0;
        case kArrayOpRead:
            *value = values[index];
            return 0;
        case kArrayOpMemory:
            return 77;
        default:
            return 0;
        }
    }

    float angle = 0.0f;
    int32_t setterCalls = 0;
    cArray<float> values;
    cArray<int32_t> removed;
    cObject* child = nullptr;
    cArray<cObject*> children;
};

// Converts through cString::ToWide, so the parsing tests can be written with narrow literals.
cStringW Wide(const char* text)
{
    cString narrow(text);
    cStringW wide;
    narrow.ToWide(wide);
    return wide;
}

std::vector<float> Contents(const cArray<float>& array)
{
    return std::vector<float>(array.begin(), array.end());
}

// Compute returns 0x1234 only for `owned`, and VisitingNumber returns 7 only for `referenced`.
// Every other object gets 0, so a result shows which lookup an object property used.
class cFakeChecksummer : public cChecksummer {
public:
    uint32_t Compute(cObject* object) override { return object == owned ? 0x1234 : 0; }
    uint32_t VisitingNumber(const cObject* object) const override { return object == referenced ? 7 : 0; }

    cObject* owned = nullptr;
    cObject* referenced = nullptr;
};

}  // namespace

TEST(PropertyText, ParsedFloatsAreWrappedOrClampedThenScaled)
{
    constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float wrapLow, wrapHigh, clampLow, clampHigh, scale;
        const char* text;
        float expected;
        const char* why;
    };
    // Wrap treats [0, 360) as half-open, so -90 becomes 270, 725 - 720 gives 5, and 360 gives 0.
    // When both ranges are present, only wrap applies: 270 stays 270 despite the clamp to [0, 1].
    // Clamping happens before scaling, so 40 becomes 10 and then 10 * 0.5 = 5.
    const Case cases[] = {
        {0, 360, kNone, kNone, kNone, "-90", 270, "below the wrap range comes round from the top"},
        {0, 360, kNone, kNone, kNone, "725", 5, "above the wrap range comes round from the bottom"},
        {0, 360, kNone, kNone, kNone, "360", 0, "the top of a wrap range is its bottom"},
        {kNone, kNone, 0, 1, kNone, "1.5", 1, "clamped to the top"},
        {kNone, kNone, 0, 1, kNone, "-2", 0, "clamped to the bottom"},
        {0, 360, 0, 1, kNone, "-90", 270, "wrap takes precedence over clamp"},
        {kNone, kNone, kNone, kNone, 0.025f, "2", 0.05f, "text is multiplied by the scale"},
        {kNone, kNone, 0, 10, 0.5f, "40", 5, "clamped before scaling"},
        {kNone, kNone, kNone, kNone, 0, "4", 4, "a scale of 0 is ignored"},
        {kNone, kNone, kNone, kNone, kNone, "abc", 0, "unparsable text gives 0"},
        {kNone, kNone, kNone, kNone, kNone, "1e40", 1e35f, "huge values are limited to 1e35"},
    };
    for (const Case& c : cases) {
        cTestOwner owner;
        cTestFloatKind property("Angle", &cTestOwner::angle);
        // An attribute is inserted only when its first value is not NaN, so kNone marks an
        // attribute as absent.
        cAttributeVec2 wrap(kPropAttrWrapRange, c.wrapLow, c.wrapHigh);
        cAttributeVec2 clamp(kPropAttrClampRange, c.clampLow, c.clampHigh);
        cAttributeFloat scale(kPropAttrScale, c.scale);
        if (!std::isnan(c.wrapLow)) {
            property.Attributes().Insert(&wrap);
        }
        if (!std::isnan(c.clampLow)) {
            property.Attributes().Insert(&clamp);
        }
        if (!std::isnan(c.scale)) {
            property.Attributes().Insert(&scale);
        }
        property.FromString(&owner, -1, Wide(c.text));
        EXPECT_FLOAT_EQ(owner.angle, c.expected) << c.why;
    }
}

TEST(PropertyText, StoredFloatsAreWrittenWithScaleAndDisplayPrecision)
{
    constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float stored, scale;
        int32_t precision;  // -1: no attribute
        const char* text;
        const char* display;
        const char* why;
    };
    // ToString divides by the scale (0.05 / 0.025 = 2) and otherwise writes enough digits to
    // round-trip the float, giving 0.050000001. Display rounds to 2 decimals unless
    // kPropAttrPrecision says otherwise, then strips trailing zeros and a bare point. Thus 0.126
    // shows as 0.13, or as 0.126 at precision 4. At precision 0, 30 has no point, so its zero
    // stays.
    const Case cases[] = {
        {0.05f, 0.025f, -1, "2", "2", "text is the value divided by the scale"},
        {0.05f, 0.0f, -1, "0.050000001", "0.05", "a scale of 0 is ignored"},
        {1.0f, kNone, -1, "1", "1", "display strips the zeros and the point"},
        {2.5f, kNone, -1, "2.5", "2.5", "display strips trailing zeros only"},
        {0.126f, kNone, -1, "0.126", "0.13", "display rounds to 2 decimals by default"},
        {0.126f, kNone, 4, "0.126", "0.126", "precision from attribute 66"},
        {30.0f, kNone, 0, "30", "30", "precision 0 strips no zeros"},
        {std::numeric_limits<float>::quiet_NaN(), kNone, -1, "0", "0", "NaN written as 0"},
    };
    for (const Case& c : cases) {
        cTestOwner owner;
        owner.angle = c.stored;
        cTestFloatKind property("Angle", &cTestOwner::angle);
        cAttributeFloat scale(kPropAttrScale, c.scale);
        cAttributeInt precision(kPropAttrPrecision, c.precision);
        if (!std::isnan(c.scale)) {
            property.Attributes().Insert(&scale);
        }
        if (c.precision >= 0) {
            property.Attributes().Insert(&precision);
        }
        EXPECT_EQ(Narrow(property.ToString(&owner, -1)), c.text) << c.why;
        EXPECT_EQ(Narrow(property.ToDisplayString(&owner, -1)), c.display) << c.why;
    }
}

TEST(PropertyLocation, ValuesGoThroughGetterAndSetterWhenGivenElseTheMember)
{
    struct Case {
        cValueLocation<float> location;
        float read;
        int32_t setterCalls;
        const char* why;
    };
    // Set writes 5 each time. It goes through SetAngle only when a setter is given. The read comes
    // from the member unless a getter is given, in which case it returns 5 + 1000.
    const Case cases[] = {
        {cValueLocation<float>(&cTestOwner::angle), 5, 0, "member only"},
        {cValueLocation<float>(&cTestOwner::angle, &cTestOwner::SetAngle), 5, 1, "member read, setter write"},
        {cValueLocation<float>(&cTestOwner::GetAngle, &cTestOwner::SetAngle), 1005, 1, "getter read, setter write"},
    };
    for (const Case& c : cases) {
        cTestOwner owner;
        c.location.Set(&owner, 5.0f);
        EXPECT_EQ(owner.angle, 5.0f) << c.why;
        EXPECT_EQ(owner.setterCalls, c.setterCalls) << c.why;
        EXPECT_EQ(c.location.Get(&owner), c.read) << c.why;
    }
}

TEST(PropertyLocation, ArrayElementOperationsStayInsideTheArray)
{
    const cArrayLocation<float> location(&cTestOwner::values);
    struct Case {
        std::function<void(cTestOwner&)> operation;
        std::vector<float> expected;
        const char* why;
    };
    // Each operation starts from a fresh [1, 2, 3]. Afterwards, reading index 7 past the end must
    // return 0.0f rather than fail.
    const Case cases[] = {
        {[&](cTestOwner& o) { location.Insert(&o, 0, 9); }, {9, 1, 2, 3}, "insert before the first element"},
        {[&](cTestOwner& o) { location.Insert(&o, -1, 9); }, {1, 2, 3, 9}, "-1 appends"},
        {[&](cTestOwner& o) { location.Insert(&o, 5, 9); }, {1, 2, 3, 9}, "an index past the end appends"},
        {[&](cTestOwner& o) { location.Replace(&o, 1, 9); }, {1, 9, 3}, "replace an element"},
        {[&](cTestOwner& o) { location.Replace(&o, 3, 9); }, {1, 2, 3}, "replace past the end does nothing"},
        {[&](cTestOwner& o) { location.Remove(&o, 1); }, {1, 3}, "remove closes the gap"},
        {[&](cTestOwner& o) { location.Remove(&o, -1); }, {1, 2, 3}, "remove before the start does nothing"},
        {[&](cTestOwner& o) { location.Clear(&o); }, {}, "clear empties"},
    };
    for (const Case& c : cases) {
        cTestOwner owner;
        for (float v : {1.0f, 2.0f, 3.0f}) {
            owner.values.PushBack(v);
        }
        c.operation(owner);
        EXPECT_EQ(Contents(owner.values), c.expected) << c.why;
        EXPECT_EQ(location.Read(&owner, 7), 0.0f) << c.why;
    }
}

TEST(PropertyLocation, ArrayMemberOfADerivedArrayTypeIsReachedAsItsOwnType)
{
    class cKeys : public cArray<float> {
    public:
        using cArray::cArray;
    };
    class cKeyOwner : public cObject {
    public:
        cKeys keys;
    };
    // Giving cKeys as the second template argument makes the location address the member as cKeys,
    // matching the member pointer's type.
    const cArrayLocation<float, cKeys> location(&cKeyOwner::keys);
    cKeyOwner owner;
    location.Insert(&owner, -1, 1.0f);
    location.Insert(&owner, 0, 2.0f);
    location.Replace(&owner, 1, 3.0f);

    EXPECT_EQ(Contents(owner.keys), (std::vector<float>{2, 3})) << "inserts and replaces land in the member";
    EXPECT_EQ(location.Count(&owner), 2) << "count of the member";
    EXPECT_EQ(location.Read(&owner, 0), 2.0f) << "read of the member";
}

TEST(PropertyLocation, ArrayCopyReplacesExistingElementsOrRebuildsTheDestination)
{
    const cArrayLocation<float> location(&cTestOwner::values);
    struct Case {
        std::vector<float> destination;
        bool intoExisting;
        std::vector<float> expected;
        const char* why;
    };
    const Case cases[] = {
        {{7, 8, 9, 10}, false, {2, 4, 6}, "cleared, then every source element appended"},
        {{7, 8, 9, 10}, true, {2, 4, 6, 10}, "into existing: replaced by index, the rest kept"},
        {{7}, true, {2}, "into existing: no element past the destination's count"},
    };
    for (const Case& c : cases) {
        cTestOwner source;
        cTestOwner destination;
        for (float v : {1.0f, 2.0f, 3.0f}) {
            source.values.PushBack(v);
        }
        for (float v : c.destination) {
            destination.values.PushBack(v);
        }
        location.CopyElements(&source, &destination, c.intoExisting, [](float v) { return v * 2; });
        EXPECT_EQ(Contents(destination.values), c.expected) << c.why;
    }
}

TEST(PropertyLocation, AccessorServesEveryElementOperation)
{
    const cArrayLocation<float> direct(&cTestOwner::values);
    const cArrayLocation<float> accessor(&cTestOwner::Items);
    cTestOwner owner;
    for (float v : {1.0f, 2.0f, 3.0f}) {
        owner.values.PushBack(v);
    }

    // A direct member reports its capacity in bytes plus 16, while an accessor reports whatever
    // its memory operation returns.
    EXPECT_EQ(direct.MemoryUsage(&owner), owner.values.Capacity() * sizeof(float) + 16) << "capacity x size + 16";
    EXPECT_EQ(accessor.MemoryUsage(&owner), 77u) << "op 11";
    EXPECT_EQ(accessor.Read(&owner, 2), 3.0f) << "op 8";
    // Clear through the accessor removes indices 2, 1, 0 in that order, so each index is still
    // valid when its turn comes.
    accessor.Clear(&owner);
    EXPECT_EQ(std::vector<int32_t>(owner.removed.begin(), owner.removed.end()), (std::vector<int32_t>{2, 1, 0}))
        << "op 6 from the last element to the first";
}

TEST(PropertyChecksum, FoldsItemValuesFromTheSeed)
{
    struct FoldCase {
        uint32_t h, v, expected;
    };
    // The last case shows the fold wraps modulo 2^32: 0xFFFFFFFF folded with 1 gives 0.
    for (const FoldCase& c : {FoldCase{kChecksumSeed, 0, 0xAAAAAAAA}, FoldCase{0x80000001, 2, 0xC0000002},
                              FoldCase{0xFFFFFFFF, 1, 0}}) {
        EXPECT_EQ(FoldChecksum(c.h, c.v), c.expected) << std::hex << c.h << " + " << c.v;
    }

    cObject owned;
    cObject referenced;
    cFakeChecksummer checksummer;
    checksummer.owned = &owned;
    checksummer.referenced = &referenced;

    cTestFloatKind single("Angle", &cTestOwner::angle);
    cTestFloatArrayKind array("Values", &cTestOwner::values);
    cTestObjectKind ownedObject("Child", &cTestOwner::child);
    // Adding kPropertyReference makes the object property ask for VisitingNumber instead of
    // Compute. The nullElement record uses kPropertyElements with a fixed count of 1, so it folds
    // count 1 and then an element value of 0.
    cTestObjectKind referencedObject("Link", &cTestOwner::child, kPropertyObject | kPropertyReference);
    cTestObjectKind nullElement("Slots", &cTestOwner::child, kPropertyObject | kPropertyElements);
    nullElement.SetFixedCount(1);

    struct Case {
        const cProperty& property;
        std::vector<float> values;
        cObject* child;
        uint32_t expected;
        const char* why;
    };
    // The single float 1.0 formats as "1", whose hash is the unit 49. The array {1, 2} folds count
    // 2 and then the hashes 49 and 50 of "1" and "2".
    const Case cases[] = {
        {single, {}, nullptr, 49, "a plain value hashes its text \"1\""},
        {array, {}, nullptr, 0xAAAAAAAA, "an empty array folds its count 0 from the seed"},
        {array, {1, 2}, nullptr, 0xAAAAAAF5, "an array folds count, then \"1\" and \"2\""},
        {nullElement, {}, nullptr, 0xD5555555, "one element whose value is 0"},
        {ownedObject, {}, &owned, 0x1234, "an owned object gives its checksum"},
        {ownedObject, {}, nullptr, 0, "a null object gives 0"},
        {referencedObject, {}, &referenced, 7, "a referenced object gives its visiting number"},
        {referencedObject, {}, &owned, 0, "a referenced object never entered gives 0"},
    };
    for (const Case& c : cases) {
        cTestOwner owner;
        owner.angle = 1.0f;
        for (float v : c.values) {
            owner.values.PushBack(v);
        }
        owner.child = c.child;
        EXPECT_EQ(c.property.Checksum(&owner, checksummer), c.expected) << c.why;
    }
}

TEST(PropertyRecord, BaseOperationsActOnTheFixedElementsOrNothing)
{
    // The overrides record calls instead of acting, so the base class's Clear and
    // SetOrInsertObject can be observed through RemoveAt, SetObject and InsertObjectAt.
    class cRecordingKind : public cTestKind {
    public:
        using cTestKind::cTestKind;
        void RemoveAt(cObject*, int32_t index) const override { removed.push_back(index); }
        void SetObject(cObject*, int32_t index, cObject*) const override { calls.push_back("set " + std::to_string(index)); }
        void InsertObjectAt(cObject*, int32_t index, cObject*) const override
        {
            calls.push_back("insert " + std::to_string(index));
        }
        mutable std::vector<int32_t> removed;
        mutable std::vector<std::string> calls;
    };
    cTestOwner owner;
    cRecordingKind matrix("Transform", kPropertyElements | kPropertyFixedCount);
    matrix.SetFixedCount(4);
    cRecordingKind single("Child", kPropertyObject);

    EXPECT_EQ(single.NameHash(), 0x3E104FCu) << "h = h*31 + c over \"Child\"";
    // With kPropertyFixedCount, both count and capacity come from SetFixedCount rather than from
    // the owner.
    EXPECT_EQ(matrix.GetCount(&owner), 4) << "the fixed element count";
    EXPECT_EQ(matrix.GetCapacity(&owner), 4) << "the fixed element count";
    matrix.Clear(&owner);
    EXPECT_EQ(matrix.removed, (std::vector<int32_t>{3, 2, 1, 0})) << "Clear removes from the last element down";
    // An array record appends through InsertObjectAt at -1 and returns false, since it can take
    // more objects. A single record sets through SetObject at -1 and returns true.
    EXPECT_FALSE(matrix.SetOrInsertObject(&owner, &owner)) << "arrays take more elements";
    EXPECT_TRUE(single.SetOrInsertObject(&owner, &owner)) << "a single value is complete";
    EXPECT_EQ(matrix.calls, std::vector<std::string>{"insert -1"});
    EXPECT_EQ(single.calls, std::vector<std::string>{"set -1"});
    // With no ToString override, the display text is empty and GetObject gives null.
    EXPECT_TRUE(single.ToDisplayString(&owner, -1).IsEmpty()) << "display text is the empty ToString";
    EXPECT_EQ(single.GetObject(&owner, -1), nullptr);
}

TEST(PropertyRecord, ExistingElementsMatchByClassOrByNameAndSkipObjectsReadFromAFile)
{
    cClassRegistry::Global().FinalizeHierarchy();
    cObject fromFile;
    fromFile.SetFlags(kObjectFromFile);
    cObject plain;
    cNamedObject wheelFromFile;
    wheelFromFile.SetName(cString("wheel"));
    wheelFromFile.SetFlags(kObjectFromFile);
    cNamedObject wheel;
    wheel.SetName(cString("wheel"));
    cNamedObject door;
    door.SetName(cString("door"));
    cTestOwner owner;
    // The elements go in this order: from-file, plain, null, wheel from file, wheel, door.
    // Matching walks them in order, skipping null elements and any object flagged kObjectFromFile.
    for (cObject* element : {&fromFile, &plain, static_cast<cObject*>(nullptr), static_cast<cObject*>(&wheelFromFile),
                             static_cast<cObject*>(&wheel), static_cast<cObject*>(&door)}) {
        owner.children.PushBack(element);
    }
    owner.child = &door;
    cTestObjectArrayKind byClass("Children", &cTestOwner::children);
    cTestObjectArrayKind byName("Children", &cTestOwner::children);
    byName.Attributes().Set(kPropAttrMatchByName);
    cTestObjectKind single("Child", &cTestOwner::child);

    struct Case {
        const cProperty& property;
        const cClassRecord* cls;
        const char* name;
        const cObject* expected;
        const char* why;
    };
    // By class, an exact class match is needed: cObject matches `plain`, not the later named
    // objects, and cNamedObject matches `wheel`. With kPropAttrMatchByName, only the name counts.
    // A single-value record returns its object whatever the class or name.
    const Case cases[] = {
        {byClass, cObject::Class(), "wheel", &plain, "exact class; read-from-file and null elements skipped"},
        {byClass, cNamedObject::Class(), "door", &wheel, "the first of the class, whatever its name"},
        {byClass, cProperty::Class(), "", nullptr, "no element of the class"},
        {byName, cObject::Class(), "wheel", &wheel, "attribute 21: by name, whatever the class"},
        {byName, cObject::Class(), "door", &door, "attribute 21: by name"},
        {byName, cNamedObject::Class(), "", nullptr, "attribute 21: an empty name finds nothing"},
        {byName, cNamedObject::Class(), "roof", nullptr, "attribute 21: no object of that name"},
        {single, cProperty::Class(), "", &door, "a single value gives its object"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.property.FindExistingElement(&owner, c.cls, cString(c.name)), c.expected) << c.why;
    }
}
