/*
 * Tests the profile's component list, save-data writing and reading, achievements and reset.
 * Fixtures are built byte by byte with FixtureBytes: SaveHeader gives the 12-byte magic and count,
 * and ComponentRecord appends one binary object record. Each hostile case reads into a fresh
 * profile and checks both the result and that no component beyond the expected test components
 * remains.
 */
#include "engine/online/player_profile.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/object/stub_content.h"
#include "engine/online/profile_test_support.h"
#include "tests/support/fixture_bytes.h"

#include <gtest/gtest.h>

BRISOLT_REGISTER_CLASS(cProfileTestComponent);
BRISOLT_REGISTER_CLASS(cProfileTestListener);

namespace {

class PlayerProfileTest : public ::testing::Test {
protected:
    // Finalised once for the suite, before any test looks up or makes components through the class
    // registry.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    PlayerProfileTest() { profile.MarkMemberOwned(); }

    // The outer stream never deflates; the wrapped form comes from WriteSaveData itself.
    std::vector<uint8_t> Written(bool wrapped = false)
    {
        cMemoryStream stream;
        EXPECT_TRUE(stream.Open(StreamWrite | StreamNoHeader | StreamBinaryObjects));
        EXPECT_TRUE(profile.WriteSaveData(stream, wrapped));
        stream.Close();
        const cByteArray& bytes = stream.GetBytes();
        return {bytes.GetData(), bytes.GetData() + bytes.GetLength()};
    }
    bool Read(cPlayerProfile& target, const std::vector<uint8_t>& bytes, bool wrapped = false)
    {
        cFixMemoryStream stream(bytes.data(), bytes.size());
        EXPECT_TRUE(stream.Open(StreamRead));
        return target.ReadSaveData(stream, wrapped);
    }
    int32_t CountOf(const cPlayerProfile& target, const cClassRecord* cls)
    {
        int32_t count = 0;
        for (cObject* component : target.Components())
            count += component->IsA(cls) ? 1 : 0;
        return count;
    }

    cPlayerProfile profile;
};

// One record of cProfileTestComponent with Count = `count`, from the binary object layout.
FixtureBytes& ComponentRecord(FixtureBytes& bytes, uint32_t count, const char* className = "cProfileTestComponent")
{
    // Property-type list: type "Int" with id 1, then an empty name that ends the list.
    bytes.String8("Int").U16(1).String8("");
    // Class entry with id 1 and one property "Count" of type 1. One empty name ends its properties
    // and another ends the class list.
    bytes.String8(className).U16(1).String8("Count").U16(1).String8("").String8("");
    // Root object number 0 of class id 1, followed by the Count value.
    return bytes.U32(0).U16(1).U32(count);
}

FixtureBytes SaveHeader(uint32_t count)
{
    FixtureBytes bytes;
    bytes.Chars("SDUPBD01").U32(count);
    return bytes;
}

// Reset makes only a cUserPreferences, which is not stored, so the save is the bare header with
// count 0.
TEST_F(PlayerProfileTest, AProfileWithOnlyPreferencesWritesTheTwelveByteEmptySave)
{
    profile.Reset(cPlayerProfile::kSignedIn);
    ASSERT_NE(profile.Find<cUserPreferences>(), nullptr);
    EXPECT_EQ(Written(), SaveHeader(0).Bytes());

    cPlayerProfile loaded;
    loaded.MarkMemberOwned();
    EXPECT_TRUE(Read(loaded, SaveHeader(0).Bytes()));
    EXPECT_EQ(loaded.Components().Count(), 0);
}

TEST_F(PlayerProfileTest, AFixtureRecordLoadsAndAWrittenProfileReadsBack)
{
    FixtureBytes bytes = SaveHeader(1);
    ComponentRecord(bytes, 41);
    ASSERT_TRUE(Read(profile, bytes.Bytes()));
    auto* component = profile.Find<cProfileTestComponent>();
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->count, 41);
    EXPECT_EQ(component->owner.Get(), &profile);

    // A profile written in either form reads back into a fresh profile with the same Count.
    for (bool wrapped : {false, true}) {
        cPlayerProfile copy;
        copy.MarkMemberOwned();
        ASSERT_TRUE(Read(copy, Written(wrapped), wrapped)) << wrapped;
        ASSERT_NE(copy.Find<cProfileTestComponent>(), nullptr) << wrapped;
        EXPECT_EQ(copy.Find<cProfileTestComponent>()->count, 41) << wrapped;
    }
}

TEST_F(PlayerProfileTest, HostileSaveDataLoadsNothingAndMakesNoForeignObject)
{
    struct Case {
        const char* why;
        FixtureBytes bytes;
        bool whole;
        int32_t components;     // of cProfileTestComponent
    };
    FixtureBytes cut = SaveHeader(1);
    ComponentRecord(cut, 3);
    std::vector<uint8_t> cutBytes = cut.Bytes();
    // Dropping the last two bytes cuts into the record's final four-byte Count value, so the
    // record fails after its header has been read.
    cutBytes.resize(cutBytes.size() - 2);
    FixtureBytes server = SaveHeader(1);
    ComponentRecord(server, 3, "cStubContent");
    FixtureBytes preferences = SaveHeader(1);
    // No property types, a cUserPreferences class entry without properties, and root 0 of class id
    // 1 with no values. The record loads but is destroyed as not stored.
    preferences.String8("").String8("cUserPreferences").U16(1).String8("").String8("").U32(0).U16(1);
    FixtureBytes two = SaveHeader(2);
    ComponentRecord(ComponentRecord(two, 1), 2);
    FixtureBytes unknown = SaveHeader(1);
    ComponentRecord(unknown, 3, "cNoSuchComponent");
    FixtureBytes cutFixture;
    cutFixture.Raw(cutBytes.data(), cutBytes.size());
    // Outcomes: a count of 0xFFFFFFFF cannot fit the bytes left; the stub-content class is refused
    // before it is made; an unknown class makes no object and is skipped; cut data removes
    // whatever was read.
    const Case cases[] = {
        {"under 8 bytes", FixtureBytes{'S', 'D', 'U', 'P'}, false, 0},
        {"another magic", FixtureBytes().Chars("SDUPBD02").U32(0), false, 0},
        {"no count", FixtureBytes().Chars("SDUPBD01"), false, 0},
        {"count 0xFFFFFFFF", SaveHeader(0xFFFFFFFF), false, 0},
        {"a server-class record", server, false, 0},
        {"a cUserPreferences record is dropped", preferences, true, 0},
        {"two components of one class are both kept", two, true, 2},
        {"an unknown class is skipped", unknown, true, 0},
        {"cut mid-record", cutFixture, false, 0},
    };
    for (const Case& c : cases) {
        cPlayerProfile target;
        target.MarkMemberOwned();
        EXPECT_EQ(Read(target, c.bytes.Bytes()), c.whole) << c.why;
        EXPECT_EQ(CountOf(target, cProfileTestComponent::Class()), c.components) << c.why;
        EXPECT_EQ(target.Components().Count(), c.components) << c.why << ": nothing else is kept";
    }

    cPlayerProfile target;
    target.MarkMemberOwned();
    ASSERT_TRUE(Read(target, two.Bytes()));
    EXPECT_EQ(target.Find<cProfileTestComponent>()->count, 1) << "FindComponent returns the first";
}

TEST_F(PlayerProfileTest, AWrappedLengthPastTheEndLoadsNothing)
{
    profile.GetOrCreate<cProfileTestComponent>();
    std::vector<uint8_t> bytes = Written(true);
    // One byte short, so the stored length now exceeds the bytes left.
    bytes.resize(bytes.size() - 1);
    cPlayerProfile target;
    target.MarkMemberOwned();
    EXPECT_FALSE(Read(target, bytes, true));
    // A length of 0xFFFFFFF0 with one byte after it is refused before any buffer is sized.
    EXPECT_FALSE(Read(target, FixtureBytes().U32(0xFFFFFFF0).U8(1).Bytes(), true));
    EXPECT_EQ(target.Components().Count(), 0);
}

TEST_F(PlayerProfileTest, GetOrCreateComponentTakesOnlyProfileComponents)
{
    bool created = false;
    // cStubContent is not a profile component and a null class is refused; neither adds anything.
    EXPECT_EQ(profile.GetOrCreateComponent(cStubContent::Class(), &created), nullptr);
    EXPECT_EQ(profile.GetOrCreateComponent(nullptr), nullptr);
    EXPECT_EQ(profile.Components().Count(), 0);

    cPlayerProfileComponent* made = profile.GetOrCreateComponent(cProfileTestComponent::Class(), &created);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(created);
    // Made components come from pool 17.
    EXPECT_EQ(made->PoolIndex(), cPlayerProfile::kPool);
    EXPECT_EQ(profile.GetOrCreateComponent(cProfileTestComponent::Class(), &created), made);
    EXPECT_FALSE(created);
    EXPECT_EQ(profile.FindComponent(cPlayerProfileComponent::Class()), made) << "found through its base";
}

TEST_F(PlayerProfileTest, AwardAchievementMarksOnceAndSendsEventNine)
{
    cProfileSystem_Win32 system;
    system.MarkMemberOwned();
    cProfileTestListener listener;
    listener.MarkMemberOwned();
    system.AddCallback(&listener);

    profile.AwardAchievement(40);
    // Index 40 grows the words to two: word 0 stays empty and word 1 gets bit 8.
    ASSERT_EQ(profile.AchievementWords().size(), 2u);
    EXPECT_EQ(profile.AchievementWords()[0], 0u);
    EXPECT_EQ(profile.AchievementWords()[1], 1u << 8);
    profile.AwardAchievement(40);
    EXPECT_EQ(listener.Codes(), std::vector<int32_t>{cProfileSystem::kEventAchievementAwarded}) << "a repeat sends nothing";
    EXPECT_EQ(listener.integers, std::vector<int32_t>{40});
}

TEST_F(PlayerProfileTest, ResetKeepsTheActiveFlagAndLeavesOnlyTheResetEventPending)
{
    // The flags mix kActive, kLoaded and low status bits; only kActive lies above the twelve-bit
    // status mask.
    profile.stateFlags = cPlayerProfile::kActive | cPlayerProfile::kLoaded | 0x57;
    profile.pendingEvents = 0x2F0;
    profile.name = cStringW(u"Alex");
    profile.MarkAchievement(3);
    profile.GetOrCreate<cProfileTestComponent>();

    profile.Reset(cPlayerProfile::kSignedIn);
    EXPECT_EQ(profile.stateFlags, cPlayerProfile::kActive | cPlayerProfile::kSignedIn);
    EXPECT_EQ(profile.pendingEvents, cPlayerProfile::kPendingReset);
    EXPECT_EQ(profile.name.Length(), 0);
    EXPECT_TRUE(profile.AchievementWords().empty());
    // The test component is gone. The one component left is the preferences made by Reset.
    ASSERT_EQ(profile.Components().Count(), 1);
    EXPECT_NE(profile.Find<cUserPreferences>(), nullptr);
}

}  // namespace
