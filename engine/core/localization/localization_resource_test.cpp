/*
 * Tests cLocalizationResource on files built with LocFile and raw FixtureBytes. They cover the
 * table layout after a load, a zlib envelope with CopyTo, and Unload followed by a reload. They
 * also check that damaged and truncated files are refused while the previous data is kept, and
 * that a load through a resource package reaches the server.
 */
#include "engine/core/localization/localization_test_env.h"
#include "engine/core/resources/resource_manager.h"

#include <zlib.h>

namespace {

using LocalizationFiles = LocalizationTestEnv;

const std::u16string kAlphabet = u" !%ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Each text lists its language texts one platform column at a time, so Go is language column 0 of
// platform column 1. Pad has no value in the PC column.
LocFile TwoPlatforms()
{
    LocFile file;
    file.languages = {u"English", u"French"};
    file.platforms = {u"PC", u"Xbox"};
    file.variables = {{u"Button", {u"Enter", u"A"}}, {u"Pad", {u"", u"Controller"}}};
    file.texts = {{u"s_start", {u"Start", u"Demarrer", u"Go", u"Allez"}}};
    file.characters = kAlphabet;
    return file;
}

// Opens a memory stream over the bytes and hands it to Load, which copies it whole by its total
// size.
bool Load(cLocalizationResource& resource, const FixtureBytes& bytes)
{
    cMemoryStream stream;
    OpenBytes(stream, bytes.Bytes());
    return resource.Load(stream);
}

TEST_F(LocalizationFiles, AnAssembledFileReadsTableByTable)
{
    cLocalizationResource resource;
    ASSERT_TRUE(Load(resource, TwoPlatforms().Bytes()));
    const cLocalizationData* data = resource.GetData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->LanguageNames.Count(), 2);
    EXPECT_EQ(data->PlatformNames.Count(), 2);
    ASSERT_EQ(data->Variables.Count(), 2);
    EXPECT_TRUE(data->Variables[0].key == cStringW(u"Button"));
    EXPECT_TRUE(data->Variables[0].values[0].IsEmpty()) << "platform index 0 has no column";
    EXPECT_TRUE(data->Variables[0].values[1] == cStringW(u"Enter")) << "column 0 is platform 1";
    EXPECT_TRUE(data->Variables[0].values[2] == cStringW(u"A"));
    EXPECT_TRUE(data->Variables[1].values[1].IsEmpty());
    EXPECT_TRUE(data->Variables[1].values[2] == cStringW(u"Controller"));
    ASSERT_EQ(data->Texts.Count(), 1);
    const cLocalizationText& start = data->Texts[0];
    // groupCount follows the file's platform column count, and each group's count follows its
    // language count.
    EXPECT_EQ(start.groupCount, 2);
    EXPECT_EQ(start.groups[0].count, 2);
    EXPECT_TRUE(start.groups[0].texts[1] == cStringW(u"Demarrer")) << "group 0, language column 1";
    EXPECT_TRUE(start.groups[1].texts[0] == cStringW(u"Go")) << "group 1, language column 0";
    EXPECT_TRUE(data->CharacterSet == cStringW(kAlphabet.c_str()));
    EXPECT_TRUE(resource.HasFlags(0x8000 | 0x10000));
}

TEST_F(LocalizationFiles, FiveLanguagesOnOnePlatform)
{
    LocFile file;
    file.languages = {u"en", u"fr", u"de", u"it", u"sp"};
    file.platforms = {u"pc"};
    file.texts = {{u"s_yes", {u"Yes", u"Oui", u"Ja", u"Si", u"Si"}}};
    file.characters = u"ab";
    cLocalizationResource resource;
    ASSERT_TRUE(Load(resource, file.Bytes()));
    ASSERT_EQ(resource.GetData()->Texts.Count(), 1);
    EXPECT_EQ(resource.GetData()->Texts[0].groupCount, 1);
    EXPECT_EQ(resource.GetData()->Texts[0].groups[0].count, 5);
    EXPECT_TRUE(resource.GetData()->Texts[0].groups[0].texts[2] == cStringW(u"Ja"));
}

TEST_F(LocalizationFiles, AZlibEnvelopeIsInflatedBeforeParsing)
{
    const std::vector<uint8_t> plain = TwoPlatforms().Bytes().Bytes();
    std::vector<uint8_t> packed(compressBound(uLong(plain.size())) + 64);
    z_stream zip{};
    // Uses level 1, and negative window bits for a raw deflate stream with no zlib header or
    // checksum. The buffer is compressBound plus slack, so one Z_FINISH call can end the stream.
    ASSERT_EQ(deflateInit2(&zip, 1, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    zip.next_in = const_cast<Bytef*>(plain.data());
    zip.avail_in = uInt(plain.size());
    zip.next_out = packed.data();
    zip.avail_out = uInt(packed.size());
    ASSERT_EQ(deflate(&zip, Z_FINISH), Z_STREAM_END);
    packed.resize(zip.total_out);
    deflateEnd(&zip);
    FixtureBytes file;
    // The packed payload follows an envelope header, so the resource must inflate it before
    // parsing. CopyTo is then checked against the packed size, not the inflated one.
    file.Envelope(0x02).Raw(packed.data(), packed.size());

    cLocalizationResource resource;
    ASSERT_TRUE(Load(resource, file));
    ASSERT_NE(resource.GetData(), nullptr);
    EXPECT_EQ(resource.GetData()->Texts.Count(), 1);
    cMemoryStream copy;
    copy.Open(StreamWrite | StreamNoHeader);
    ASSERT_TRUE(resource.CopyTo(copy));
    copy.Close();
    EXPECT_EQ(copy.GetBytes().GetLength(), file.Size()) << "CopyTo gives the file as loaded";
}

TEST_F(LocalizationFiles, UnloadDropsTheDataAndAReloadReplacesIt)
{
    cLocalizationResource resource;
    ASSERT_TRUE(Load(resource, TwoPlatforms().Bytes()));
    // Unload nulls the data. The second load, which has no texts, must build new tables.
    resource.Unload();
    EXPECT_EQ(resource.GetData(), nullptr);
    LocFile other = TwoPlatforms();
    other.texts.clear();
    ASSERT_TRUE(Load(resource, other.Bytes()));
    EXPECT_EQ(resource.GetData()->Texts.Count(), 0);
}

TEST_F(LocalizationFiles, DamagedFilesAreRefusedAndKeepThePreviousData)
{
    struct Case {
        FixtureBytes file;
        const char* why;
    };
    // Each damaged file breaks one limit from the localization_data.h layout. Clearing the later
    // tables keeps the rest of each file well formed.
    LocFile tooManyLanguages = TwoPlatforms();
    tooManyLanguages.languages.assign(7, u"x");
    tooManyLanguages.texts.clear();
    LocFile tooManyPlatforms = TwoPlatforms();
    tooManyPlatforms.platforms.assign(4, u"x");
    tooManyPlatforms.variables.clear();
    tooManyPlatforms.texts.clear();
    LocFile noCharacters = TwoPlatforms();
    noCharacters.characters.clear();
    FixtureBytes longString;
    // Two ignored words, then one language name whose unit count 8193 is one past
    // kLocMaxStringUnits. All 8193 units follow, so the refusal comes from the limit and not from
    // a short read.
    longString.U32(0).U32(0).U32(1).U32(8193).Repeat(0x41, 8193 * 2);
    FixtureBytes hugeCount;
    // Two ignored words, no languages, no platforms, then 0xFFFFFFFF variables with nothing after
    // them. The read must stop at the end of the file.
    hugeCount.U32(0).U32(0).U32(0).U32(0).U32(0xFFFFFFFF);
    const Case cases[] = {
        {FixtureBytes{}, "empty"},
        {tooManyLanguages.Bytes(), "seven language columns"},
        {tooManyPlatforms.Bytes(), "four platform columns"},
        {noCharacters.Bytes(), "an empty character set"},
        {longString, "a string longer than 8192 units"},
        {hugeCount, "a variable count far beyond the file"},
        {FixtureBytes{}.Envelope(0x02).Raw("\xFF\xFF\xFF", 3), "a zlib envelope over garbage"},
    };
    for (const Case& c : cases) {
        cLocalizationResource resource;
        // Each case first loads the good file, so the failed load has previous data to keep.
        ASSERT_TRUE(Load(resource, TwoPlatforms().Bytes()));
        EXPECT_FALSE(Load(resource, c.file)) << c.why;
        ASSERT_NE(resource.GetData(), nullptr) << c.why;
        EXPECT_EQ(resource.GetData()->Texts.Count(), 1) << c.why << ": the previous data stays";
    }
}

TEST_F(LocalizationFiles, EveryTruncationIsRefused)
{
    const std::vector<uint8_t> whole = TwoPlatforms().Bytes().Bytes();
    // Every proper prefix, from zero bytes up to one byte short, must fail. Each resource is new,
    // so its data stays null.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        cLocalizationResource resource;
        cMemoryStream stream;
        OpenBytes(stream, std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(size)));
        EXPECT_FALSE(resource.Load(stream)) << size << " bytes";
        EXPECT_EQ(resource.GetData(), nullptr) << size << " bytes";
    }
}

// A package entry of this kind: the payload window is the whole file, and the tables reach the
// server, which finds the resource by its path.
TEST_F(LocalizationFiles, ALocFileInAPackageReachesTheServer)
{
    cLocalizationServer server;
    cResourceManager manager;
    FixtureBytes stored;
    // The stored block names the String and Int types, the cLocalizationResource class with its
    // Name and PackageID properties, and an entry for Game/Texts.loc. The payload follows,
    // preceded by its byte size.
    stored.String8("String").U16(1).String8("Int").U16(2).U32(0);
    stored.String8("cLocalizationResource").U16(10).String8("Name").U16(1).String8("PackageID").U16(2).U32(0);
    stored.U32(0).U32(0).U16(10).String8("Game/Texts.loc").U32(3);
    const FixtureBytes payload = TwoPlatforms().Bytes();
    FixtureBytes package;
    package.U32(1).U32(uint32_t(stored.Size())).Raw(stored.Data(), stored.Size());
    package.U32(uint32_t(payload.Size())).Raw(payload.Data(), payload.Size());
    cMemoryStream stream;
    OpenBytes(stream, package.Bytes());
    stream.Close();
    // The stream is reopened for reading as a binary object stream without header handling.
    ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader | StreamBinaryObjects));

    ASSERT_TRUE(manager.LoadPackageResources(stream));
    // The path uses a backslash and still finds the resource the package registered as
    // Game/Texts.loc.
    server.SetResource("Game\\Texts.loc");
    EXPECT_NE(server.GetResource(), nullptr);
    cStringW out;
    // The server was constructed before the package load, so it is the instance the resource hands
    // its tables to.
    server.Translate(out, u"S_START");
    EXPECT_TRUE(out == cStringW(u"Start"));
    manager.Shutdown();
}

}  // namespace
