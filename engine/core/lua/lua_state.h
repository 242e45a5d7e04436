#pragma once
// cLuaState: one Lua interpreter prepared for engine scripts. It opens the base (with
// coroutine), math, table and package libraries and no others; `require` finds modules among
// the preloaded ones, then through the module source hook, then among the script resources;
// the globals "Log", "LogMethods", "Assert" (which do nothing), "ToString", "GetGlobalObject"
// and the vector constructors are installed, and every engine object gets its Lua face
// (lua_object.h).
//
// The interpreter's memory comes from pool 3, at most kMemoryLimit bytes per state: a script
// that asks for more gets Lua's memory error. When the interpreter cannot be created, or its
// set-up runs out of memory, the state has no interpreter (GetLuaState() is null) and every
// operation fails.
//
// Errors of loads and calls are reported (ReportError): the message is dropped, nothing is
// printed. Entry points from C++ run under protected calls, so no script (a broken chunk, a
// metatable on _G, memory exhaustion) can unwind into engine code.
//
// Registry slots, by integer key: 1 the cLuaState (light userdata), 2 the class method tables
// by class index, 3 the vector metatables by width, 4 the report channel (a number).
//
// No lock: a state is used by one thread at a time, its owner's.

#include "engine/core/lua/lua_allocator.h"
#include "engine/core/lua/lua_api.h"
#include "engine/core/object/object.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/reflection/function.h"
#include "engine/core/text/string.h"

#include <cstddef>
#include <cstdint>

class cStream;
class cVariantStack;
class cLuaState;

inline constexpr int kLuaStateKey = 1;
inline constexpr int kLuaMethodTablesKey = 2;
inline constexpr int kLuaReportChannelKey = 4;

// The message of a refused precompiled chunk.
inline constexpr const char* kLuaBinaryChunkRefused = "attempt to load a binary chunk";

// What cLuaState::LoadChunk did. Only Failed pushes a message; only Loaded pushes the function.
enum class eLuaChunk { Loaded, Failed, Binary, NoMemory };

// A module source: answers true when it handled the path, having pushed the module's loader onto
// the stack of L, the thread that asked (or nothing when the module's chunk did not load).
using LuaModuleSource = bool (*)(cObject* source, lua_State* L, const cString& path);

class cLuaState : public cObject {
    BRISOLT_CLASS(cLuaState, cObject);

public:
    static constexpr std::size_t kMemoryLimit = cLuaMemory::kDefaultLimit;
    static constexpr std::size_t kCollectionReserve = 1u << 20;
    static constexpr std::size_t kChunkBlockSize = 16384;

    static void DeclareProperties(cClassRecord& record);

    cLuaState();
    ~cLuaState() override;

    // The state of a Lua interpreter that a cLuaState made (registry key 1), else null.
    static cLuaState* FromLua(lua_State* L);
    // The same through the interpreter's allocator: no stack or registry use.
    static cLuaState* FromAllocator(lua_State* L)
    {
        void* state = nullptr;
        return lua_getallocf(L, &state) == &cLuaState::Allocate ? static_cast<cLuaState*>(state) : nullptr;
    }
    // The object the object table (lua_object_table.h) last found alive in this state, a cache
    // in front of the table; it reads null once the object is destroyed.
    cWPtr& LastLiveObject() { return m_lastLiveObject; }

    lua_State* GetLuaState() const { return m_lua; }
    cObject* GetOwner() const { return m_owner.Get(); }
    int32_t GetReportChannel() const { return m_reportChannel; }
    // Writes the field and registry key 4.
    void SetReportChannel(int32_t channel);
    uint32_t GetAccessMask() const { return m_accessMask; }
    void SetAccessMask(uint32_t mask) { m_accessMask = mask; }
    const cString& GetScriptFolder() const { return m_scriptFolder; }
    void SetScriptFolder(const cString& folder) { m_scriptFolder = folder; }
    std::size_t GetMemoryUsed() const { return m_memory.used; }

    // Loads a chunk from a stream open for reading, 16 KB at a time. With `run` the chunk is
    // called without arguments; without, its function is left on the Lua stack. False, with
    // the error reported and nothing pushed, on a stream not open for reading, a load error or
    // a run error.
    bool LoadStream(const cString& chunkName, cStream& stream, bool run) { return LoadStream(m_lua, chunkName, stream, run); }
    // As above, on the stack of L: this state's interpreter or one of its coroutines (a require
    // inside a coroutine loads its module there).
    bool LoadStream(lua_State* L, const cString& chunkName, cStream& stream, bool run);
    // Loads a chunk of source text from the stream, 16 KB at a time, without running it. A
    // chunk that starts with the precompiled-chunk signature is refused (Binary): Lua 5.1 does
    // not check byte code, so crafted byte code could corrupt memory. With `skipCommentLine` a
    // first line starting with '#' is skipped, line numbers kept, as Lua does for script files.
    // Raises no Lua error.
    static eLuaChunk LoadChunk(lua_State* L, const char* chunkName, cStream& stream, bool skipCommentLine);
    // Calls the global function `name` with the values of `a`, then of `b` (either may be
    // null). With `result`, the call's one result is read into it (lua_value.h). False without
    // a report when the global is not a function, with a report on an error.
    bool CallFunction(const char* name, const cVariantStack* a, const cVariantStack* b, cVariantStack* result);
    // Sets the global `name` to a closure of the bound thunk with the upvalues {native, null,
    // the owner now (null when none; later owners do not change it), null}.
    bool RegisterFunction(cFunction::Native native, lua_CFunction thunk, const char* name);
    // Modules are asked of MaterialModuleSource with this object before the resource manager.
    void SetModuleSource(cObject* source);
    // The module source's answer for the path, asked by the thread L; false when none is set.
    bool AskModuleSource(lua_State* L, const cString& path);
    const cString& GetScriptExtension() const { return m_scriptExtension; }
    // Pops the error message; the report channel (registry key 4).
    int32_t ReportError() { return ReportError(m_lua); }
    // As ReportError for the message on top of the stack of L: the thread that caught the error,
    // the interpreter's own or one of its coroutines.
    static int32_t ReportError(lua_State* L);

    // Lua C functions of every state.
    // The message handler of protected calls: walks the call stack up to the local setting
    // LuaStackTrace levels; the message is returned unchanged.
    static int MessageHandler(lua_State* L);

private:
    // LuaAllocator on the state's memory: the state is the interpreter's userdata.
    static void* Allocate(void* state, void* block, std::size_t oldSize, std::size_t newSize);
    // Runs `body` with `data` as its one argument under a protected call; an error is reported.
    bool Protected(lua_CFunction body, void* data);
    // Reports the error on the stack of L and collects when memory runs short.
    void Failed(lua_State* L);

    lua_State* m_lua = nullptr;
    int32_t m_reportChannel = 0;
    uint32_t m_accessMask = 0;
    cWPtr m_owner;
    cString m_scriptFolder;
    cString m_scriptExtension;
    cWPtr m_moduleSource;
    LuaModuleSource m_moduleSourceFunction = nullptr;
    cWPtr m_lastLiveObject;
    cLuaMemory m_memory;
};
