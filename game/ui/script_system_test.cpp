/*
 * Tests ScriptSystem against a resource environment in which the package "scripttest" carries the
 * test script under kScriptName. Every test starts from a fresh system with one named state under
 * kFrontend. The tests cover how a script path is found, how often a failure or a missing file
 * reaches the run report, the refusal of byte code, the library set, typed calls in and out of a
 * state, qxLuaCallGlobal, the memory limit of each state and how states are filed by id. Tests
 * that read the report capture stderr.
 */
#include "game/ui/script_system.h"

#include "engine/core/object/local_settings.h"
#include "engine/core/resources/resource_test_env.h"
#include "engine/platform/string_hash.h"
#include "game/ui/script_object.h"
#include "game/ui/script_test_package.h"

#include <string>

namespace {

// The id of the one state every test starts with; it is a hash, so it is neither the lowest nor
// the highest id in any predictable way.
constexpr uint32_t kFrontend = StringHash("Frontend");
constexpr const char* kScriptName = "game/script/frontend/mainmenupage.lua";

class ScriptSystemTest : public ResourceTestEnv {
protected:
    // The order matters: the resource environment comes first, then the system and its state, and
    // the package last, so that DoFile can find the script.
    void SetUp() override
    {
        ResourceTestEnv::SetUp();
        system = ScriptSystem::Create(StringHash(ScriptSystem::kName));
        ASSERT_NE(system, nullptr);
        L = system->CreateState(kFrontend);
        ASSERT_NE(L, nullptr);
        const std::vector<uint8_t> script = UiTestScriptBytes("scripttest.lua");
        ASSERT_FALSE(script.empty());
        WriteExport("scripttest_pc.exp", ScriptPackage(kScriptName, script));
        AddPackage("scripttest", 0, kExportGame);
        ASSERT_TRUE(Manager().LoadPackage(cString("scripttest"), 0));
    }
    void TearDown() override
    {
        // Deleting the system closes every state, so L dangles after this point.
        delete system;
        ResourceTestEnv::TearDown();
    }

    // The lookup lower-cases the path and turns "\" into "/", so this spelling finds kScriptName.
    void LoadTestScript() { system->DoFile(kFrontend, "Game\\Script\\Frontend\\MainMenuPage.lua"); }
    // Lua's isstring is also true for numbers, so a number reads as text (for example "1"). Any
    // other value reads as its type name, such as "nil". The stack is left as it was.
    std::string Global(const char* name)
    {
        lua_getglobal(L, name);
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : luaL_typename(L, -1);
        lua_pop(L, 1);
        return text;
    }

    ScriptSystem* system = nullptr;
    lua_State* L = nullptr;
};

TEST_F(ScriptSystemTest, DoFileFindsTheScriptByItsPathInAnySpelling)
{
    LoadTestScript();
    EXPECT_EQ(Global("loaded"), "yes");
    EXPECT_EQ(lua_gettop(L), 0);
    lua_pushnil(L);
    lua_setglobal(L, "loaded");
    system->DoFile(kFrontend, "game/script/frontend/missing.lua");
    // A name without its ".lua" is a different path, so nothing is found here either.
    system->DoFile(kFrontend, "game/script/frontend/mainmenupage");
    EXPECT_EQ(Global("loaded"), "nil") << "a missing file runs nothing";
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ScriptSystemTest, TheChunkKeepsTheCallersSpellingAndItsErrorsStayInside)
{
    // The inner pcall catches 'here', and its message carries the chunk name. The uncaught error
    // then stops the file before after = 1.
    const std::string script = "ok, message = pcall(function() error('here') end)\nerror('stops here')\nafter = 1\n";
    WriteExport("where_pc.exp", ScriptPackage("game/script/where.lua", std::vector<uint8_t>(script.begin(), script.end())));
    AddPackage("where", 0, kExportGame);
    ASSERT_TRUE(Manager().LoadPackage(cString("where"), 0));
    // Each "\\\\" in the C++ literal becomes "\\" in the Lua source, so the path Lua sees has
    // single backslashes.
    ASSERT_EQ(luaL_dostring(L, "qxLuaDoFile('Game\\\\Script\\\\Where.lua') reached = 1"), 0);
    // The chunk name keeps the caller's spelling, not the lower-cased path that was looked up.
    EXPECT_EQ(Global("message"), "[string \"Game\\Script\\Where.lua\"]:1: here");
    EXPECT_EQ(Global("after"), "nil");
    EXPECT_EQ(Global("reached"), "1") << "the error of the file does not reach its caller";
    lua_settop(L, 0);
}

TEST_F(ScriptSystemTest, AFailingScriptOrGlobalIsReportedOnceWithItsFileAndLine)
{
    cLocalSettings settings;
    settings.MarkMemberOwned();
    // The report lines are expected on stderr once logging is on.
    settings.LogSystemEnabled = true;
    const std::string script = "function broken() local page = nil; return page.name end\nfine = 1\nerror('bad page')\n";
    WriteExport("broken_pc.exp", ScriptPackage("game/script/broken.lua", std::vector<uint8_t>(script.begin(), script.end())));
    AddPackage("broken", 0, kExportGame);
    ASSERT_TRUE(Manager().LoadPackage(cString("broken"), 0));
    testing::internal::CaptureStderr();
    system->DoFile(kFrontend, "game/script/broken.lua");
    // broken fails with the same message on every frame, so only the first failure is reported.
    // noSuchGlobal is passed over without a trace.
    for (int frame = 0; frame < 3; ++frame) {
        system->CallGlobal(kFrontend, "broken", {}, nullptr);
        system->CallGlobal(kFrontend, "noSuchGlobal", {}, nullptr);
    }
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(report,
              "script error: [string \"game/script/broken.lua\"]:3: bad page (in exports/broken_pc.exp)\n"
              "script error: [string \"game/script/broken.lua\"]:1: attempt to index local 'page' (a nil value) (in "
              "exports/broken_pc.exp)\n")
        << "each failure once, a missing global never; each names the package of the file that failed";
    EXPECT_EQ(Global("fine"), "1") << "the file ran up to its error";
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ScriptSystemTest, AMissingScriptIsNamedOnceInTheReport)
{
    cLocalSettings settings;
    settings.MarkMemberOwned();
    settings.LogSystemEnabled = true;
    testing::internal::CaptureStderr();
    // The set of reported names is static and lives for the whole process, so these names must not
    // be asked for in any other test. The second round adds nothing.
    for (int page = 0; page < 2; ++page) {
        system->DoFile(kFrontend, "game/script/errormenu/absent.lua");
        EXPECT_EQ(luaL_dostring(L, "qxLuaDoFile('game/script/absent_too.lua')"), 0);
    }
    system->DoFile(kFrontend, "Game\\Script\\Frontend\\MainMenuPage.lua");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "script missing: game/script/errormenu/absent.lua\n"
              "script missing: game/script/absent_too.lua\n")
        << "each missing file once, whoever asks for it; a file found is not named";
    EXPECT_EQ(Global("loaded"), "yes");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ScriptSystemTest, PrecompiledChunksAreRefused)
{
    // The chunk is compiled here and then dumped as byte code into binary. The writer appends each
    // piece and returns 0 so the dump goes on.
    ASSERT_EQ(luaL_loadstring(L, "stolen = 1"), 0);
    std::vector<uint8_t> binary;
    lua_dump(
        L,
        [](lua_State*, const void* bytes, size_t size, void* out) {
            auto* data = static_cast<const uint8_t*>(bytes);
            static_cast<std::vector<uint8_t>*>(out)->insert(static_cast<std::vector<uint8_t>*>(out)->end(), data, data + size);
            return 0;
        },
        &binary);
    lua_settop(L, 0);
    WriteExport("binary_pc.exp", ScriptPackage("game/script/binary.lua", binary));
    AddPackage("binary", 0, kExportGame);
    ASSERT_TRUE(Manager().LoadPackage(cString("binary"), 0));
    // The package carries the byte code as its script. LoadChunk refuses it, so stolen is never
    // set.
    system->DoFile(kFrontend, "game/script/binary.lua");
    EXPECT_EQ(Global("stolen"), "nil");
    lua_pushlstring(L, reinterpret_cast<const char*>(binary.data()), binary.size());
    lua_setglobal(L, "chunk");
    // The reader given to load hands over the chunk once and then nil. Both loaders give nil for
    // byte code, and type(nil) is "nil".
    ASSERT_EQ(luaL_dostring(L, "loaded = type(loadstring(chunk)) .. type(load(function() local c = chunk chunk = nil return c end))"), 0);
    EXPECT_EQ(Global("loaded"), "nilnil") << "scripts cannot load byte code either";
    EXPECT_EQ(Global("stolen"), "nil");
}

TEST_F(ScriptSystemTest, NamedStatesHaveOnlyTheGameLibraries)
{
    ASSERT_EQ(luaL_dostring(L, "names = table.concat({type(io), type(os), type(debug), type(package), type(require),"
                               " type(string.format), type(math.floor), type(table.insert), type(coroutine.create),"
                               " type(qxLuaCallGlobal), type(qxLuaDoFile)}, ' ')"),
              0);
    EXPECT_EQ(Global("names"), "nil nil nil nil nil function function function function function function");
    EXPECT_EQ(Global("_VERSION"), "Lua 5.1");
    ASSERT_EQ(luaL_dostring(L, "number = tostring(123456)"), 0);
    // A number turns into text with five significant digits, so 123456 shows as 1.2346e+05.
    EXPECT_EQ(Global("number"), "1.2346e+05");
}

TEST_F(ScriptSystemTest, CallGlobalReadsTypedResults)
{
    LoadTestScript();
    ScriptValueList intAndString;
    intAndString.AddInt(0);
    intAndString.AddString("old");
    // pair's last two results fill the int and the string entries, in order.
    system->CallGlobal(kFrontend, "pair", {}, &intAndString);
    EXPECT_EQ(intAndString.IntAt(0), 1);
    EXPECT_EQ(intAndString.StringAt(1), "x");
    EXPECT_EQ(lua_gettop(L), 0);

    ScriptValueList one;
    one.AddInt(0);
    system->CallGlobal(kFrontend, "seven", {}, &one);
    EXPECT_EQ(one.IntAt(0), 7) << "a string that reads as a number fills an int";

    ScriptValueList text;
    text.AddString("kept");
    system->CallGlobal(kFrontend, "number", {}, &text);
    EXPECT_EQ(text.StringAt(0), "kept") << "a number does not fill a string result";
    EXPECT_EQ(lua_gettop(L), 0);

    // These are three ways to fail: no such global, an error in the function, and a global that is
    // a string rather than a function. None of them touches the results.
    for (const char* function : {"nosuchfunction", "failing", "loaded"}) {
        ScriptValueList untouched;
        untouched.AddInt(55);
        system->CallGlobal(kFrontend, function, {}, &untouched);
        EXPECT_EQ(untouched.IntAt(0), 55) << function;
        EXPECT_EQ(lua_gettop(L), 0) << function;
    }
}

TEST_F(ScriptSystemTest, CallGlobalPassesTypedArguments)
{
    LoadTestScript();
    ScriptValueList arguments;
    // AddBool and AddFloat take no value, so both are set afterwards through the value union.
    arguments.AddBool();
    arguments.AddUInt(7);
    arguments.AddInt(-2);
    arguments.AddFloat();
    arguments.AddString("s");
    arguments.At(0)->value.boolean = true;
    arguments.At(3)->value.number = 0.5f;
    ScriptValueList results;
    results.AddBool();
    results.AddUInt(0);
    results.AddInt(0);
    results.AddFloat();
    results.AddString("");
    system->CallGlobal(kFrontend, "echo", arguments, &results);
    EXPECT_TRUE(results.BoolAt(0));
    EXPECT_EQ(results.UIntAt(1), 7u);
    EXPECT_EQ(results.IntAt(2), -2);
    EXPECT_EQ(results.FloatAt(3), 0.5f);
    EXPECT_EQ(results.StringAt(4), "s");
}

TEST_F(ScriptSystemTest, AByteBlockArgumentCarriesTheValuesBytes)
{
    LoadTestScript();
    // The expected bytes are the value's lowest byte first, as a little-endian machine stores the
    // number.
    const uint32_t bytes = 0x11223344;
    ScriptValueList block;
    block.AddBytes(4);
    block.At(0)->value.pointer = const_cast<uint32_t*>(&bytes);
    ScriptValueList empty;
    // This block's pointer is never set, and its result is expected to be eight zero bytes.
    empty.AddBytes(8);
    for (const ScriptValueList* argument : {&block, &empty}) {
        ScriptValueList result;
        result.AddBytes(argument->At(0)->size);
        system->CallGlobal(kFrontend, "keep", *argument, &result);
        const void* copied = result.PointerAt(0);
        ASSERT_NE(copied, nullptr);
        EXPECT_NE(copied, argument->PointerAt(0)) << "the script holds a copy";
        const std::vector<uint8_t> expected =
            argument == &block ? std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11} : std::vector<uint8_t>(8, 0);
        EXPECT_EQ(std::memcmp(copied, expected.data(), expected.size()), 0);
    }
}

TEST_F(ScriptSystemTest, QxLuaCallGlobalCallsIntoTheSharedState)
{
    LoadTestScript();
    ScriptValueList argument;
    argument.AddFloat();
    argument.At(0)->value.number = 3.7f;
    ScriptValueList result;
    result.AddInt(0);
    // As this test's name says, floor and upper of the test script reach functions of the shared
    // state.
    system->CallGlobal(kFrontend, "floor", argument, &result);
    EXPECT_EQ(result.IntAt(0), 3);

    ScriptValueList text;
    text.AddString("abc");
    ScriptValueList upper;
    upper.AddString("");
    system->CallGlobal(kFrontend, "upper", text, &upper);
    EXPECT_EQ(upper.StringAt(0), "ABC");

    // After each failing case the shared stack must be empty again, because LuaCallGlobal restores
    // its top.
    for (const char* function : {"noTable", "erroring", "tableArgument"}) {
        ScriptValueList untouched;
        untouched.AddString("untouched");
        system->CallGlobal(kFrontend, function, {}, &untouched);
        EXPECT_EQ(untouched.StringAt(0), "untouched") << function;
        EXPECT_EQ(lua_gettop(system->SharedState()), 0) << function;
    }
    // Calls with no arguments, or with a table or function name that is not a string, return zero
    // values.
    ASSERT_EQ(luaL_dostring(L, "n = select('#', qxLuaCallGlobal()) m = select('#', qxLuaCallGlobal(1, 2))"), 0);
    EXPECT_EQ(Global("n") + Global("m"), "00");
}

TEST_F(ScriptSystemTest, AScriptThatAsksForTooMuchMemoryGetsLuasMemoryError)
{
    // The huge string.rep fails inside the shared state, so qxLuaCallGlobal returns nothing. In
    // the named state, pcall gives false. The last line checks that both states still work
    // afterwards.
    ASSERT_EQ(luaL_dostring(L, "shared = select('#', qxLuaCallGlobal('string', 'rep', 'x', 100000000))\n"
                               "named = tostring(pcall(string.rep, 'x', 100000000))\n"
                               "after = qxLuaCallGlobal('string', 'rep', 'ab', 2) .. string.rep('c', 2)"),
              0);
    EXPECT_EQ(Global("shared") + Global("named"), "0false");
    EXPECT_EQ(Global("after"), "ababcc") << "both states work on";
}

// Each state holds at most 16 MiB, so that one long library call (string.rep) fails early: a
// script keeps megabyte strings until it is refused, and twenty megabytes of arguments do not fit
// into the shared state.
TEST_F(ScriptSystemTest, EachStateHoldsAtMostItsMemoryLimit)
{
    // The block doubles from 1 KiB up to 1 MiB. Twenty copies are then passed to format as twenty
    // arguments, and the loop keeps adding blocks until pcall fails.
    ASSERT_EQ(luaL_dostring(L, "local block = string.rep('x', 1024)\n"
                               "while #block < 1048576 do block = block .. block end\n"
                               "local blocks = {} for i = 1, 20 do blocks[i] = block end\n"
                               "shared = select('#', qxLuaCallGlobal('string', 'format', string.rep('%s', 20),"
                               " unpack(blocks)))\n"
                               "local parts = {}\n"
                               "while pcall(function() parts[#parts + 1] = block .. #parts end) do end\n"
                               "held = #parts"),
              0);
    EXPECT_EQ(Global("shared"), "0");
    const int held = std::stoi(Global("held"));
    EXPECT_GE(held, 8) << "room for the game's scripts";
    EXPECT_LT(held, 16);
}

TEST_F(ScriptSystemTest, StatesAreFiledByIdAndTheLowestStandsInForAnUnknownOne)
{
    // With the only state closed there is none left: GetState gives null, and DoFile and
    // CallGlobal do nothing.
    system->CloseState(kFrontend);
    EXPECT_EQ(system->GetState(7), nullptr);
    system->DoFile(7, kScriptName);
    system->CallGlobal(7, "pair", {}, nullptr);
    lua_State* five = system->CreateState(5);
    lua_State* nine = system->CreateState(9);
    // Id 7 is unknown, so the lowest id, 5, stands in for it.
    EXPECT_EQ(system->GetState(7), five);
    EXPECT_EQ(system->GetState(9), nine);
    EXPECT_EQ(system->GetState(100), five);
    system->CloseState(5);
    // With 5 closed, 9 is now the lowest id.
    EXPECT_EQ(system->GetState(7), nine);
    // Closing an id that has no state does nothing.
    system->CloseState(123);
    lua_State* again = system->CreateState(9);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(system->GetState(9), again) << "the state made again replaces (and closes) the first";
}

}  // namespace
