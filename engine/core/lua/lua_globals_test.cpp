/*
 * Tests the safe loaders of lua_globals.h against plain Lua behaviour. Each test writes files
 * below a temporary folder's exports/, evaluates a list of Lua expressions in the fixture's engine
 * state, and compares each result's tostring text with the expected one. SetUp runs in order:
 * enter the temporary folder, make exports/ and exports/scripts/, create the file system, then
 * give scripts the byte code globals. TearDown undoes these steps in reverse. Check also requires
 * the Lua stack to be empty after all cases.
 */
#include "engine/core/lua/lua_globals.h"

#include "engine/core/io/file_system.h"
#include "engine/core/lua/lua_script_test_support.h"
#include "engine/core/lua/lua_state.h"
#include "engine/core/reflection/class_registry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One expression to evaluate, the exact text it must give, and a reason printed beside the
// expression when the text differs.
struct cLoadCase {
    const char* expression;
    std::string expected;
    const char* why;
};

// An engine state run in a fresh temporary folder holding "exports/" and a current file system.
// Globals for the scripts: `compiled`, the byte code of "return 'compiled'" made by lua_dump,
// `compiledRest`, the same without its first byte, and `root`, the temporary folder.
class LuaLoaders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Asserted first, so a failure ends SetUp before any folder is made or the working folder
        // changes.
        ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
        // The working folder is saved so that TearDown can return to it before deleting the
        // temporary one.
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        m_previous = cwd;
        // mkdtemp replaces the XXXXXX in place and creates the folder, so the pattern must be a
        // writable array, not a literal.
        char pattern[] = "/tmp/brisolt_lua_loaders_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        // From here on, the names given to mkdir and WriteFile are relative to the new, empty
        // folder.
        ASSERT_EQ(chdir(m_root.c_str()), 0);
        ASSERT_EQ(mkdir("exports", 0755), 0);
        ASSERT_EQ(mkdir("exports/scripts", 0755), 0);
        ASSERT_TRUE(CreateFileSystem());

        // Made by this same state, so the byte code is in its format. Dump checks that plain Lua
        // loads it, so a refusal in the cases can only come from the engine's loaders.
        m_compiled = Dump("return 'compiled'");
        lua_State* L = m_state.GetLuaState();
        lua_pushlstring(L, m_compiled.data(), m_compiled.size());
        lua_setglobal(L, "compiled");
        // Without its first byte, so a reader can yield that byte alone and then this rest as a
        // second piece.
        lua_pushlstring(L, m_compiled.data() + 1, m_compiled.size() - 1);
        lua_setglobal(L, "compiledRest");
        lua_pushstring(L, m_root.c_str());
        lua_setglobal(L, "root");
    }

    void TearDown() override
    {
        // GetCurrent can be null when SetUp stopped before CreateFileSystem.
        if (cFileSystem* system = cFileSystem::GetCurrent()) {
            system->Destroy();
        }
        // EXPECT rather than ASSERT, so the folder is still deleted when chdir fails.
        EXPECT_EQ(chdir(m_previous.c_str()), 0);
        std::system(("rm -rf '" + m_root + "'").c_str());
    }

    // The byte code of the chunk, as string.dump would give it.
    std::string Dump(const char* chunk)
    {
        // luaL_loadstring pushes the compiled function, lua_dump streams it through Append into
        // bytes, and the pop removes it. The check load pushes a function or an error message, one
        // value either way, so one pop restores the stack.
        lua_State* L = m_state.GetLuaState();
        std::string bytes;
        EXPECT_EQ(luaL_loadstring(L, chunk), 0);
        lua_dump(L, Append, &bytes);
        lua_pop(L, 1);
        EXPECT_EQ(luaL_loadbuffer(L, bytes.data(), bytes.size(), "check"), 0) << "Lua itself loads the byte code";
        lua_pop(L, 1);
        return bytes;
    }

    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        // Binary mode keeps byte code and '\n' unchanged. The temporary stream closes at the end
        // of the statement, so the file is complete before any case opens it.
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }

    // The tostring text of the expression's value.
    std::string Evaluate(const std::string& expression)
    {
        // A failed load or run gives a text that no case expects. Cases that test an error
        // therefore catch it with pcall, or take a loader's message after its nil with select(2,
        // ...).
        if (!RunScript(m_state, "result = " + expression)) {
            return "load or run failed";
        }
        return GlobalText(m_state, "result");
    }

    void Check(const cLoadCase* begin, const cLoadCase* end)
    {
        for (const cLoadCase* c = begin; c != end; ++c) {
            EXPECT_EQ(Evaluate(c->expression), c->expected) << c->expression << ": " << c->why;
        }
        EXPECT_EQ(lua_gettop(m_state.GetLuaState()), 0);
    }

    cLuaState m_state;
    std::string m_compiled;
    std::string m_root;
    std::string m_previous;

private:
    // The lua_Writer for lua_dump: it appends each piece in order, and returning 0 lets the dump
    // go on.
    static int Append(lua_State*, const void* piece, std::size_t size, void* data)
    {
        static_cast<std::string*>(data)->append(static_cast<const char*>(piece), size);
        return 0;
    }
};

TEST_F(LuaLoaders, SourceTextLoadsThroughAllFourAsLuaLoadsIt)
{
    WriteFile("exports/scripts/text.lua", "return 'from file', ...");
    WriteFile("exports/scripts/hashline.lua", "#!/usr/bin/lua\nerror('on line 2')");
    WriteFile("exports/scripts/broken.lua", "return (");
    WriteFile("exports/inside.lua", "return 'inside'");
    const cLoadCase cases[] = {
        {"loadstring('return 1 + 1')()", "2", "loadstring compiles text"},
        {"select(2, pcall(loadstring('error(\"x\")', '=named')))", "named:1: x", "loadstring's chunk name"},
        {"select(2, pcall(loadstring('error(\"x\")')))", "[string \"error(\"x\")\"]:1: x", "text as chunk name"},
        {"select(2, loadstring('return ('))", "[string \"return (\"]:1: unexpected symbol near '<eof>'",
         "a syntax error gives nil and the message"},
        {"load(coroutine.wrap(function() coroutine.yield('return ') coroutine.yield('\"pieces\"') end))()",
         "pieces", "load joins the reader's pieces"},
        {"select('#', load(function() return nil end)())", "0", "no pieces: an empty chunk"},
        {"select(2, load(function() return {} end))", "[string \"test\"]:1: reader function must return a string",
         "a piece that is no string"},
        {"dofile('scripts/text.lua')", "from file", "dofile runs a file below exports/"},
        {"loadfile('scripts/text.lua')()", "from file", "loadfile compiles it"},
        {"select(2, pcall(dofile, 'scripts/hashline.lua'))", "scripts/hashline.lua:2: on line 2",
         "a '#' first line is skipped, line numbers and the file chunk name kept"},
        {"select(2, loadfile('scripts/broken.lua'))", "scripts/broken.lua:1: unexpected symbol near '<eof>'",
         "a syntax error gives nil and the message"},
        {"select(2, pcall(dofile, 'scripts/broken.lua'))", "scripts/broken.lua:1: unexpected symbol near '<eof>'",
         "dofile raises it"},
        {"dofile('/inside.lua')", "inside", "an absolute name stays below exports/"},
    };
    Check(std::begin(cases), std::end(cases));
}

TEST_F(LuaLoaders, PrecompiledChunksAreRefusedWithAMessage)
{
    WriteFile("exports/compiled.luac", m_compiled);
    // The file loaders skip a '#' first line, so the byte code signature then starts the chunk and
    // must still be refused.
    WriteFile("exports/hashline.luac", "#!/usr/bin/lua\n" + m_compiled);
    const std::string refused = kLuaBinaryChunkRefused;
    const cLoadCase cases[] = {
        {"select(2, loadstring(compiled))", refused, "loadstring"},
        {"select(2, loadstring(compiled, '=named'))", refused, "loadstring with a chunk name"},
        {"select(2, load(coroutine.wrap(function() coroutine.yield(compiled) end)))", refused, "load, one piece"},
        {"select(2, load(coroutine.wrap(function() coroutine.yield('\\27') coroutine.yield(compiledRest) end)))",
         refused, "load, the signature's first byte alone in the first piece"},
        {"select(2, loadfile('compiled.luac'))", "compiled.luac: " + refused, "loadfile"},
        {"select(2, pcall(dofile, 'compiled.luac'))", "compiled.luac: " + refused, "dofile raises it"},
        {"select(2, loadfile('hashline.luac'))", "hashline.luac: " + refused, "byte code behind a '#' line"},
    };
    Check(std::begin(cases), std::end(cases));
}

TEST_F(LuaLoaders, FileNamesReachNothingOutsideExports)
{
    // Written in the temporary folder itself, beside exports/. A case that reached it would return
    // 'outside' rather than a 'cannot open' message.
    WriteFile("x.lua", "return 'outside'");
    const cLoadCase cases[] = {
        {"select(2, loadfile('../x.lua'))", "cannot open ../x.lua", "'..' would leave exports/"},
        {"select(2, loadfile('scripts/../../x.lua'))", "cannot open scripts/../../x.lua", "'..' deeper in"},
        {"select(2, pcall(dofile, '..\\\\x.lua'))", "cannot open ..\\x.lua", "'..' with '\\' separators"},
        {"select(2, loadfile('/etc/passwd'))", "cannot open /etc/passwd", "absolute names map below exports/"},
        {"select(2, loadfile(root .. '/x.lua'))", "cannot open " + m_root + "/x.lua",
         "an absolute name of an existing file outside"},
        {"select(2, loadfile('absent.lua'))", "cannot open absent.lua", "a missing file"},
        {"select(2, loadfile())", "cannot open stdin", "standard input is not read"},
        {"select(2, pcall(dofile))", "cannot open stdin", "dofile neither"},
    };
    Check(std::begin(cases), std::end(cases));
}

}  // namespace
