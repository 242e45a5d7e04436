/*
 * Tests PlaylistSystem's race list, index clamping, setters, Clear, the last-race check and its
 * byte layout. A fixture writes its own playlist to a byte vector and reads bytes into any
 * PlaylistSystem. Settings builds RaceSettings with fields away from their defaults so that copies
 * and round trips are visible, and AsRead resets the two fields the format does not carry before
 * comparing. Layout tests build the expected bytes by hand with PutLittleU32, and the rejection
 * test feeds cut-short and inflated-count inputs and checks that the target keeps its old data.
 */
#include "game/frontend/playlist_system.h"

#include "game/session/byte_archive.h"
#include "tests/support/little_endian_bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

RaceSettings Settings(uint32_t mode, uint32_t laps, const char* name)
{
    RaceSettings settings;
    settings.raceMode = mode;
    settings.lapCount = laps;
    // Barrels 0 and final byte 9 differ from the defaults, so after a read these fields show up as
    // differences that AsRead has to undo.
    settings.valueA = 1.5f;
    settings.valueB = -2.0f;
    settings.reverse = 1;
    settings.name = name;
    settings.carClass = 3;
    settings.shortLayout = 1;
    settings.shortcuts = 1;
    settings.barrels = 0;
    // AddRace replaces this 77 with its own track index argument.
    settings.trackIndex = 77;
    settings.difficulty = 0.5f;
    settings.finalByte = 9;
    return settings;
}

// The playlist as a reader gets it: barrels and the final byte are not sent, so its races keep
// their defaults.
PlaylistData AsRead(PlaylistData data)
{
    for (PlaylistRace& race : data.races) {
        race.settings.barrels = RaceSettings{}.barrels;
        race.settings.finalByte = RaceSettings{}.finalByte;
    }
    return data;
}

// A playlist system of its own for each test; the game's single instance is not involved.
class PlaylistTest : public ::testing::Test {
protected:
    std::vector<uint8_t> Written()
    {
        std::vector<uint8_t> bytes;
        ByteArchiveWriter archive(bytes);
        // EXPECT is used because gtest's ASSERT macros can only be used in functions returning
        // void.
        EXPECT_TRUE(playlist.Serialize(archive));
        return bytes;
    }
    bool Read(PlaylistSystem& into, const std::vector<uint8_t>& bytes)
    {
        ByteArchiveReader archive(bytes.data(), bytes.size());
        return into.Serialize(archive);
    }

    PlaylistSystem playlist;
};

TEST_F(PlaylistTest, AddRaceSetsTheTrackIndexInTheSettingsAndTheTrackIndexList)
{
    playlist.AddRace(Settings(0, 3, "first"), "Bahrain", 0);
    // The second race is expected to carry trackIndex 4, not the 77 set by Settings.
    playlist.AddRace(Settings(2, 1, "second"), "Monaco", 4);
    ASSERT_EQ(playlist.Data.races.size(), 2u);
    EXPECT_EQ(playlist.Data.races[1].settings.trackIndex, 4u);
    EXPECT_EQ(playlist.Data.races[1].trackName, "Monaco");
    EXPECT_EQ(playlist.Data.races[1].settings.name, "second");
    EXPECT_EQ(playlist.Data.trackIndices, (std::vector<uint32_t>{0, 4}));
}

TEST_F(PlaylistTest, IndexesAtOrPastTheEndAddressTheLastRace)
{
    playlist.AddRace(Settings(0, 3, "a"), "Bahrain", 0);
    playlist.AddRace(Settings(1, 5, "b"), "Japan", 5);
    struct Case {
        uint32_t index;
        const char* track;
    } cases[] = {{0, "Bahrain"}, {1, "Japan"}, {2, "Japan"}, {UINT32_MAX, "Japan"}};
    for (const Case& c : cases) {
        ASSERT_NE(playlist.GetRace(c.index), nullptr) << c.index;
        EXPECT_EQ(playlist.GetRace(c.index)->trackName, c.track) << c.index;
    }
    // GetCurrentRace goes through the same clamping, so index 7 gives the last race.
    playlist.Data.currentRaceIndex = 7;
    EXPECT_EQ(playlist.GetCurrentRace()->trackName, "Japan");

    // Index 2 is past both lists, so the last race and the last track index both take 7.
    playlist.SetTrackName(2, "Alps", 7);
    EXPECT_EQ(playlist.Data.races[1].trackName, "Alps");
    EXPECT_EQ(playlist.Data.races[1].settings.trackIndex, 7u);
    EXPECT_EQ(playlist.Data.trackIndices, (std::vector<uint32_t>{0, 7}));
}

TEST_F(PlaylistTest, AnEmptyPlaylistHasNoRaceNoStandingsEntryAndIgnoresItsSetters)
{
    EXPECT_EQ(playlist.GetCurrentRace(), nullptr);
    EXPECT_EQ(playlist.GetRace(0), nullptr);
    EXPECT_EQ(playlist.GetStandingsEntry(0), nullptr);
    playlist.SetFirstRaceSettings(Settings(1, 2, "x"));
    playlist.SetTrackName(0, "Alps", 7);
    EXPECT_TRUE(playlist.Data.races.empty());
    EXPECT_TRUE(playlist.Data.trackIndices.empty());

    // Aggregate initialisation sets playerKey and heavyDamage. Index 5 is past two entries and
    // gives the second one.
    playlist.Players = {{11, 0}, {22, 1}};
    EXPECT_EQ(playlist.GetStandingsEntry(5)->playerKey, 22u);
}

TEST_F(PlaylistTest, SetFirstRaceSettingsCopiesEveryFieldIntoTheFirstRace)
{
    playlist.AddRace(RaceSettings{}, "Bahrain", 0);
    playlist.AddRace(RaceSettings{}, "Japan", 5);
    const RaceSettings settings = Settings(3, 4, "hot");
    playlist.SetFirstRaceSettings(settings);
    // Every field is copied, including the 77 track index. The second race keeps the defaults
    // except its own track index 5.
    EXPECT_EQ(playlist.Data.races[0].settings, settings);
    RaceSettings second;
    second.trackIndex = 5;
    EXPECT_EQ(playlist.Data.races[1].settings, second);
}

TEST_F(PlaylistTest, ClearEmptiesTheRacesAndPlayersAndResetsTheValues)
{
    playlist.AddRace(Settings(0, 3, "a"), "Bahrain", 0);
    playlist.Players = {{11, 0}};
    playlist.Data.currentRaceIndex = 1;
    playlist.Data.flagA = 1;
    playlist.isCampaignEvent = true;
    playlist.Data.valueD = 9;
    playlist.Clear();
    EXPECT_TRUE(playlist.Data.races.empty());
    EXPECT_TRUE(playlist.Data.trackIndices.empty());
    EXPECT_TRUE(playlist.Players.empty());
    EXPECT_EQ(playlist.Data.currentRaceIndex, 0u);
    EXPECT_EQ(playlist.Data.flagA, 0);
    EXPECT_FALSE(playlist.isCampaignEvent);
    EXPECT_EQ(playlist.Data.valueD, 2u);
}

TEST_F(PlaylistTest, AWrittenPlaylistReadsBackEqual)
{
    playlist.AddRace(Settings(0, 3, "first"), "Bahrain", 0);
    // The empty class name exercises a zero-length string in the round trip.
    playlist.AddRace(Settings(2, 1, ""), "Monaco", 4);
    playlist.Data.currentRaceIndex = 1;
    playlist.Data.valueA = 0xA;
    playlist.Data.valueB = 0xB;
    playlist.Data.valueC = 0xC;
    playlist.Data.flagA = 1;
    playlist.isCampaignEvent = true;
    playlist.Data.valueD = 0xD;
    const std::vector<uint8_t> bytes = Written();

    PlaylistSystem copy;
    ASSERT_TRUE(Read(copy, bytes));
    // The copy equals what was written except for barrels and the final byte.
    EXPECT_EQ(copy.Data, AsRead(playlist.Data));
    EXPECT_TRUE(copy.isCampaignEvent);
}

// One race on the wire, byte by byte: mode as one byte, no barrels and no final byte.
TEST_F(PlaylistTest, ARaceIsLaidOutAsThePeersReadIt)
{
    // 0x0102 has two distinct bytes, so the little-endian order of the track index is visible.
    playlist.AddRace(Settings(kRaceModeTimeTrial, 3, "C2"), "track01", 0x0102);
    std::vector<uint8_t> expected;
    PutLittleU32(expected, 1);            // races
    // kRaceModeTimeTrial appears on the wire as the single mode byte 2.
    expected.push_back(2);                // mode
    PutLittleU32(expected, 3);            // laps
    // Floats go out as their IEEE-754 bit patterns in little-endian byte order.
    PutLittleU32(expected, 0x3FC00000);   // 1.5f
    PutLittleU32(expected, 0xC0000000);   // -2.0f
    expected.push_back(1);                // reverse
    PutLittleU32(expected, 2);            // class name
    expected.push_back('C');
    expected.push_back('2');
    PutLittleU32(expected, 3);            // class index
    expected.push_back(1);                // short
    expected.push_back(1);                // shortcuts
    PutLittleU32(expected, 0x0102);       // track index
    PutLittleU32(expected, 0x3F000000);   // difficulty 0.5f
    PutLittleU32(expected, 7);            // track name
    for (const char c : std::string("track01"))
        expected.push_back(uint8_t(c));
    PutLittleU32(expected, 0);            // current race index
    PutLittleU32(expected, 0);            // value A
    PutLittleU32(expected, 0);            // value B
    PutLittleU32(expected, 0);            // value C
    PutLittleU32(expected, 1);            // track indices
    PutLittleU32(expected, 0x0102);
    expected.push_back(0);                // flag A
    expected.push_back(0);                // flag B
    // Value D was not set, so the expected bytes take the playlist's own default.
    PutLittleU32(expected, playlist.Data.valueD);
    EXPECT_EQ(Written(), expected);
}

TEST(RaceSettingsTest, ANewRaceTakesTheDefaultsOfASetUpRace)
{
    const RaceSettings settings;
    EXPECT_EQ(settings.raceMode, kRaceModeStandard);
    EXPECT_EQ(settings.lapCount, 1u);
    EXPECT_EQ(settings.valueA, 50000000.0f);
    EXPECT_EQ(settings.valueB, 30.0f);
    EXPECT_EQ(settings.name, "Class1");
    EXPECT_EQ(settings.shortcuts, 1);
    EXPECT_EQ(settings.barrels, 1);
    EXPECT_EQ(settings.difficulty, 0.5f);
    // The three fields are ORed, so any one non-zero byte fails the check.
    EXPECT_EQ(settings.reverse | settings.shortLayout | settings.finalByte, 0);
}

// A playlist without races, laid out byte by byte: race count, current index, values A to C,
// track index count and indices, flag A and the campaign-event flag (flag B), value D.
TEST_F(PlaylistTest, APlaylistWithoutRacesMatchesItsLayout)
{
    std::vector<uint8_t> expected;
    PutLittleU32(expected, 0);            // races
    PutLittleU32(expected, 3);            // current race index
    PutLittleU32(expected, 0x11223344);   // value A
    PutLittleU32(expected, 5);            // value B
    PutLittleU32(expected, 6);            // value C
    PutLittleU32(expected, 2);            // track indices
    PutLittleU32(expected, 8);
    // 0xFFFFFFFF shows that indices are written as raw values, with no range applied.
    PutLittleU32(expected, 0xFFFFFFFF);
    expected.push_back(1);                // flag A
    expected.push_back(1);                // flag B: the campaign event
    PutLittleU32(expected, 2);            // value D

    playlist.Data.currentRaceIndex = 3;
    playlist.Data.valueA = 0x11223344;
    playlist.Data.valueB = 5;
    playlist.Data.valueC = 6;
    playlist.Data.trackIndices = {8, 0xFFFFFFFF};
    playlist.Data.flagA = 1;
    playlist.isCampaignEvent = true;
    EXPECT_EQ(Written(), expected);

    PlaylistSystem read;
    ASSERT_TRUE(Read(read, expected));
    // With no races there are no barrels or final bytes to lose, so the data compares equal
    // without AsRead.
    EXPECT_EQ(read.Data, playlist.Data);
    EXPECT_TRUE(read.isCampaignEvent);
}

TEST_F(PlaylistTest, TheLastRaceOfSeveralIsTheLastOfMoreThanOneOutsideACampaignEvent)
{
    struct Case {
        uint32_t races;
        uint32_t current;
        bool campaignEvent;
        bool last;
        const char* why;
    };
    const Case cases[] = {
        {3, 2, false, true, "the last of three"},
        {3, 7, false, true, "an index past the end is the last race"},
        {3, 0xFFFFFFFF, false, true, "the largest index too"},
        {3, 1, false, false, "not yet the last"},
        {2, 1, true, false, "a campaign event's races end no playlist of several"},
        {1, 0, false, false, "a one-race playlist"},
        {0, 0, false, false, "no races"},
    };
    for (const Case& c : cases) {
        PlaylistSystem list;
        for (uint32_t race = 0; race < c.races; ++race)
            list.AddRace(Settings(0, 3, "a"), "Bahrain", race);
        list.Data.currentRaceIndex = c.current;
        list.isCampaignEvent = c.campaignEvent;
        EXPECT_EQ(list.AtLastRaceOfSeveral(), c.last) << c.why;
    }
}

TEST_F(PlaylistTest, AHostileOrCutPlaylistIsRejectedAndTheOldOneKept)
{
    playlist.AddRace(Settings(0, 3, "first"), "Bahrain", 0);
    playlist.Data.valueD = 0xD;
    const std::vector<uint8_t> good = Written();

    PlaylistSystem target;
    target.AddRace(Settings(1, 9, "kept"), "Alps", 7);
    const PlaylistData kept = target.Data;

    std::vector<std::vector<uint8_t>> hostile;
    // Every proper prefix of the good bytes, from empty up to one byte short, is expected to fail.
    for (std::size_t size = 0; size < good.size(); ++size)
        hostile.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
    std::vector<uint8_t> hugeRaces;
    PutLittleU32(hugeRaces, 0x7FFFFFFF);
    // This count would need far more than the 4092 bytes that follow it, so the count check
    // rejects it.
    hugeRaces.resize(4096);
    hostile.push_back(hugeRaces);
    std::vector<uint8_t> tooManyRaces;
    PutLittleU32(tooManyRaces, PlaylistSystem::kMaxRaces + 1);
    // In the layout above, a race with empty strings takes 36 bytes, so 65 races need 2340 bytes.
    // That is well under 64 KiB, so only the kMaxRaces limit can reject this input.
    tooManyRaces.resize(64 * 1024);
    hostile.push_back(tooManyRaces);
    std::vector<uint8_t> hugeString = good;
    // The 4 skips the race count, and the 14 skips mode, laps, two floats and reverse (1+4+4+4+1)
    // to reach the class-name length.
    std::memset(hugeString.data() + 4 + 14, 0xFF, 4);       // the first race's name length
    hostile.push_back(hugeString);
    std::vector<uint8_t> hugeTrackName = good;
    // A race with the five-letter name "first" takes 37 bytes: 32 without the name's characters
    // plus 5 for them. After the 4-byte count, this reaches the track name's length.
    std::memset(hugeTrackName.data() + 4 + 32 + 5, 0xFF, 4);    // its track name's length
    hostile.push_back(hugeTrackName);
    std::vector<uint8_t> hugeIndices = good;
    // From the end, value D and the two flag bytes take 6 bytes, and the single track index takes
    // 4; the count sits just before these.
    std::memset(hugeIndices.data() + good.size() - 6 - 4 - 4, 0xFF, 4);    // the track index count
    hostile.push_back(hugeIndices);

    for (std::size_t i = 0; i < hostile.size(); ++i) {
        EXPECT_FALSE(Read(target, hostile[i])) << i;
        // Each rejected input must leave the earlier "kept" race and values in place.
        EXPECT_EQ(target.Data, kept) << i;
    }
    // After all the failures, the same target still accepts the good bytes.
    EXPECT_TRUE(Read(target, good));
    EXPECT_EQ(target.Data, AsRead(playlist.Data));
}

}  // namespace
