/*
 * Tests cLocalizationServer through loaded files. They cover the Translate rules case by case,
 * long texts, the language column chosen from the application, and the designation of the first
 * server. They also cover variable lookup, supported characters, code insertion and platform
 * objects. Each test builds its server before LoadInto, so the loaded resource hands its tables to
 * that server.
 */
#include "engine/core/localization/languages.h"
#include "engine/core/localization/localization_test_env.h"
#include "engine/core/resources/locale_codes.h"

namespace {

using LocalizationServer = LocalizationTestEnv;

// English and French on the PC; variables and texts as the translations below need them.
LocFile Texts()
{
    // s_first appears twice to show that the first key wins. Pad is empty on PC, so it yields the
    // placeholder. The character set has '%' and digits but no accented letters.
    LocFile file;
    file.languages = {u"English", u"French"};
    file.platforms = {u"PC", u"Xbox"};
    file.variables = {{u"Button", {u"Enter", u"A"}}, {u"Pad", {u"", u"Controller"}}};
    file.texts = {
        {u"s_start", {u"Start", u"Demarrer", u"Go", u"Allez"}},
        {u"s_press", {u"Press %Button% now", u"Appuyez sur %Button%", u"", u""}},
        {u"s_pct", {u"100% sure", u"", u"", u""}},
        {u"s_first", {u"First", u"", u"", u""}},
        {u"s_first", {u"Second", u"", u"", u""}},
    };
    file.characters = u" !%/0123456789:=ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
    return file;
}

void LoadInto(const LocFile& file)
{
    // The resource dies at the end of this function, but the server keeps its own entries built
    // from the tables.
    cLocalizationResource resource;
    cMemoryStream stream;
    OpenBytes(stream, file.Bytes().Bytes());
    ASSERT_TRUE(resource.Load(stream));
}

TEST_F(LocalizationServer, TranslatesKeysLineBreaksTagsAndVariables)
{
    cLocalizationServer server;
    LoadInto(Texts());
    struct Case {
        const char16_t* text;
        const char16_t* expected;
        const char* why;
    };
    // Each case runs the whole pipeline: runs, lookup, variable expansion, then masking. For
    // example, "s_press" finds "Press %Button% now", and Button's PC value Enter fills the
    // placeholder.
    const Case cases[] = {
        {u"S_START", u"Start", "keys are looked up in lower case"},
        {u"#S_START", u"S_START", "a # run is taken literally"},
        {u"s_start|s_start", u"StartStart", "| joins runs and is dropped"},
        {u"s_start\ns_start", u"Start\nStart", "a line feed stays"},
        {u"s_start\r#s_start", u"Start\rs_start", "the mark comes back after a line break"},
        {u"<color=FF0000>s_start</color>", u"<color=FF0000>Start</color>", "tags pass untouched"},
        {u"<s_start>", u"<s_start>", "a tag is never looked up"},
        {u"s_press", u"Press Enter now", "a placeholder in a translated text"},
        {u"Use %Button%!", u"Use Enter!", "a placeholder in a literal run"},
        {u"%Nothing%", u"Nothing", "an unknown variable gives its bare name"},
        {u"%Pad%", u"Uninitialized value: Pad!", "an empty value for the platform"},
        {u"s_pct", u"100% sure", "% before a space stays"},
        {u"50%", u"50%", "% at the end stays"},
        {u"s_first", u"First", "the first of two equal keys wins"},
        {u"Ünïcode", u"*n*code", "units outside the character set"},
        {u"unknown key", u"unknown key", "an unknown key is shown as itself"},
        {u"<unclosed", u"<unclosed", "a tag without > runs to the end"},
        {u"", u"", "empty"},
    };
    for (const Case& c : cases) {
        cStringW out;
        server.Translate(out, c.text);
        EXPECT_TRUE(out == cStringW(c.expected)) << c.why;
    }
}

// Far beyond the 8192-unit work areas: each piece appends to the result many times, which must
// not copy the whole result each time (a few seconds here would mean quadratic growth).
TEST_F(LocalizationServer, LongTextsTranslateWhole)
{
    cLocalizationServer server;
    LoadInto(Texts());
    struct Case {
        const char16_t* piece;
        const char16_t* expected;
        const char* why;
    };
    const Case cases[] = {
        {u"a\n", u"a\n", "line breaks, each copied on its own"},
        {u"s_start|", u"Start", "keys joined by |"},
        {u"<b>%Button%", u"<b>Enter", "tags and placeholders"},
    };
    // 100000 pieces make results of hundreds of thousands of units, far past the 8192 that
    // Translate reserves. Only doubled growth keeps this fast.
    constexpr int kRepeats = 100000;
    for (const Case& c : cases) {
        std::u16string text;
        std::u16string expected;
        for (int i = 0; i < kRepeats; ++i) {
            text += c.piece;
            expected += c.expected;
        }
        cStringW out;
        server.Translate(out, text.c_str());
        EXPECT_TRUE(out == cStringW(expected.c_str(), int32_t(expected.size()))) << c.why;
    }
}

TEST_F(LocalizationServer, TheApplicationsLanguageChoosesTheColumn)
{
    struct Case {
        int32_t application;
        int32_t language;
        const char16_t* start;
        const char* why;
    };
    // For German the server keeps language 3. The s_start entry has an empty text there, and that
    // empty text replaces the run.
    const Case cases[] = {
        {2, 2, u"Demarrer", "French"},
        {0, 1, u"Start", "no language: English"},
        {1, 1, u"Start", "English"},
        {3, 3, u"", "German: the file has no column for it"},
    };
    for (const Case& c : cases) {
        // A static lets the capture-less lambda installed as the language hook read each case's
        // value.
        static int32_t language;
        language = c.application;
        g_applicationHooks.getLanguage = [] { return language; };
        // Each case's server ends with its iteration, so the next one becomes the designated
        // server and publishes its own locale.
        cLocalizationServer server;
        EXPECT_EQ(server.GetLanguage(), c.language) << c.why;
        EXPECT_EQ(g_runningLocale.language, c.language) << c.why;
        EXPECT_EQ(g_runningLocale.platform, 1) << c.why;
        LoadInto(Texts());
        cStringW out;
        server.Translate(out, u"s_start");
        EXPECT_TRUE(out == cStringW(c.start)) << c.why;
    }
    EXPECT_EQ(g_runningLocale.platform, 0) << "no server: no running platform";
}

// An object file or package may name the class: the object it makes is not the server.
TEST_F(LocalizationServer, ASecondServerLeavesTheRunningServerAndLocale)
{
    static int32_t language;
    language = 2;
    g_applicationHooks.getLanguage = [] { return language; };
    cLocalizationServer server;
    // The language changes after the first server is built, so a published language of 3 would
    // have come from the stray.
    language = 3;
    {
        cLocalizationServer stray;
        EXPECT_EQ(cLocalizationServer::Instance(), &server);
        EXPECT_EQ(g_runningLocale.language, 2) << "the stray's language is not published";
    }
    EXPECT_EQ(cLocalizationServer::Instance(), &server) << "the stray's end does not clear the designation";
    EXPECT_EQ(g_runningLocale.platform, 1);
    EXPECT_EQ(g_runningLocale.language, 2);
}

TEST_F(LocalizationServer, VariablesAndSupportedCharacters)
{
    cLocalizationServer server;
    LoadInto(Texts());
    cStringW value(u"unchanged");
    // GetVariable assigns only on a match, so a missing or differently cased key leaves out
    // untouched.
    server.GetVariable("Missing", value);
    EXPECT_TRUE(value == cStringW(u"unchanged"));
    server.GetVariable("button", value);
    EXPECT_TRUE(value == cStringW(u"unchanged")) << "variable keys keep their case";
    server.GetVariable("Button", value);
    EXPECT_TRUE(value == cStringW(u"Enter"));

    struct Case {
        const char16_t* text;
        bool shown;
        const char* why;
    };
    // The highest unit in Texts is 'z', so the bitset covers units 0 to 127. Both ë and U+FFFF lie
    // past that range.
    const Case cases[] = {
        {u"Player 1", true, "all in the set"},
        {u"", true, "empty"},
        {u"<\n\r>", true, "markup and line breaks always pass"},
        {u"Zoë", false, "a unit in no font"},
        {u"\uFFFF", false, "far beyond the set"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(server.CanDisplay(cStringW(c.text)), c.shown) << c.why;
    }
}

TEST_F(LocalizationServer, CodesAndPlatformObjects)
{
    cLocalizationServer server;
    struct Case {
        const char* name;
        int32_t platform;
        int32_t language;
        const char* expected;
        const char* why;
    };
    // The language code goes before the platform code, both ahead of the extension or at the end
    // when there is none. Index 0 of either adds nothing.
    const Case cases[] = {
        {"a/b.c", 1, 1, "a/b_en_pc.c", "both codes"},
        {"voice", 0, 1, "voice_en", "language only, no extension"},
        {"menu.dds", 2, 0, "menu_xbox.dds", "platform only"},
        {"menu.dds", 0, 0, "menu.dds", "neither"},
        {"x.y", 0, 5, "x_sp.y", "Spanish is sp"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(cLocalizationServer::InsertCodes(c.name, c.platform, c.language).CStr(), c.expected) << c.why;
    }
    // There is one platform object per platform code. Index 1, the running platform, is named pc,
    // and code 0 is undefined.
    ASSERT_EQ(server.PlatformObjects.Count(), 4);
    EXPECT_STREQ(server.GetPlatformObject()->GetName().CStr(), "pc");
    EXPECT_STREQ(server.GetLanguageCodes()[5].CStr(), "sp");
    EXPECT_STREQ(server.GetPlatformCodes()[0].CStr(), "undefined");

    // ecLanguages fills six names, with the platform default entry at index 0.
    ecLanguages languages;
    languages.Fill(nullptr);
    ASSERT_EQ(languages.Names().Count(), 6);
    EXPECT_TRUE(languages.Names()[0] == cStringW(u"Platform default!"));
    EXPECT_TRUE(languages.Names()[5] == cStringW(u"Spain"));
}

}  // namespace
