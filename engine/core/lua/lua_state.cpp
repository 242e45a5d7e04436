/*
 * Wraps a Lua 5.1 state that allocates through the engine's memory counters. The constructor runs
 * SetUp in a protected call to fill the registry slots the other Lua files read. Chunks load from
 * engine streams through a reader that lets LoadChunk see the first byte before lua_load. Global
 * functions are called with variant-stack arguments, and natives are registered as closures bound
 * to the current owner. Each failing protected step goes through Failed, which reports the error
 * and, near the memory limit, collects garbage.
 */
#include "engine/core/lua/lua_state.h"

#include "engine/core/io/stream.h"
#include "engine/core/lua/lua_globals.h"
#include "engine/core/lua/lua_module_loader.h"
#include "engine/core/lua/lua_object.h"
#include "engine/core/lua/lua_object_table.h"
#include "engine/core/lua/lua_value.h"
#include "engine/core/lua/lua_vector.h"
#include "engine/core/memory/memory_pools.h"
#include "engine/core/object/local_settings.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/variant_stack.h"

BRISOLT_REGISTER_CLASS(cLuaState);

namespace {

// State shared by StartChunk and every ReadChunk call of one load.
struct cChunkReader {
    cStream* stream;
    char* block;
    std::size_t pending;    // bytes at the start of the block that the next call hands over
    bool lineSkipped;       // a '\n' standing for a skipped first line goes first
};

// Hands lua_load a '\n' for a skipped first line first, so later line numbers stay right. Then
// comes the byte StartChunk already read, then blocks of kChunkBlockSize. A read of 0 bytes ends
// the chunk.
const char* ReadChunk(lua_State*, void* data, std::size_t* size)
{
    auto* reader = static_cast<cChunkReader*>(data);
    if (reader->lineSkipped) {
        reader->lineSkipped = false;
        *size = 1;
        return "\n";
    }
    *size = reader->pending != 0 ? reader->pending : reader->stream->Read(cLuaState::kChunkBlockSize, reader->block);
    reader->pending = 0;
    return reader->block;
}

// Reads the chunk's first byte into the block, past a first line starting with '#' when asked.
void StartChunk(cChunkReader& reader, bool skipCommentLine)
{
    // Reading one byte up front lets LoadChunk check for a binary signature before lua_load sees
    // anything. For "#x\nprint(1)" with skipping, the block holds 'p' and lineSkipped is set.
    reader.pending = reader.stream->Read(1, reader.block);
    if (skipCommentLine && reader.pending == 1 && reader.block[0] == '#') {
        char c = 0;
        while (reader.stream->Read(1, &c) == 1 && c != '\n') {
        }
        reader.pending = reader.stream->Read(1, reader.block);
        reader.lineSkipped = true;
    }
}

void OpenLibraries(lua_State* L)
{
    static constexpr struct {
        lua_CFunction open;
        const char* name;
    } kLibraries[] = {{luaopen_base, ""}, {luaopen_math, LUA_MATHLIBNAME}, {luaopen_table, LUA_TABLIBNAME},
                      {luaopen_package, LUA_LOADLIBNAME}};
    for (const auto& library : kLibraries) {
        lua_pushcfunction(L, library.open);
        lua_pushstring(L, library.name);
        // A library that fails to open is reported, and the remaining ones are still opened.
        if (lua_pcall(L, 1, 0, 0) != 0) {
            cLuaState::ReportError(L);
        }
    }
}

// Leaves the preload searcher and the engine's module loader; no file or native module paths.
void SetUpPackage(lua_State* L)
{
    lua_getglobal(L, LUA_LOADLIBNAME);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_getfield(L, -1, "loaders");
    if (lua_istable(L, -1)) {
        // Loader 2 becomes the engine's module loader and 3 and 4 are removed, leaving the preload
        // searcher first.
        lua_pushcfunction(L, LuaModuleLoader);
        lua_rawseti(L, -2, 2);
        lua_pushnil(L);
        lua_rawseti(L, -2, 3);
        lua_pushnil(L);
        lua_rawseti(L, -2, 4);
    }
    lua_pop(L, 1);
    for (const char* field : {"path", "cpath", "loadlib"}) {
        lua_pushnil(L);
        lua_setfield(L, -2, field);
    }
    lua_pop(L, 1);
}

int CollectGarbage(lua_State* L)
{
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}

int SetUp(lua_State* L)
{
    // The state pointer goes into the registry first, so FromLua works for every step after it.
    auto* state = static_cast<cLuaState*>(lua_touserdata(L, 1));
    lua_pushlightuserdata(L, state);
    lua_rawseti(L, LUA_REGISTRYINDEX, kLuaStateKey);
    // One method table per class index is stored here; the array part is sized from the registry's
    // class count.
    lua_createtable(L, cClassRegistry::Global().NextClassIndex() + 3, 0);
    lua_rawseti(L, LUA_REGISTRYINDEX, kLuaMethodTablesKey);
    lua_createtable(L, 5, 0);
    lua_rawseti(L, LUA_REGISTRYINDEX, kLuaVectorMetatablesKey);
    lua_pushinteger(L, 0);
    lua_rawseti(L, LUA_REGISTRYINDEX, kLuaReportChannelKey);
    // Opened before the libraries and globals, since the object table must exist before any object
    // is pushed.
    LuaObjectTableOpen(L);
    OpenLibraries(L);
    SetUpPackage(L);
    LuaGlobalsRegister(L);
    LuaObjectRegisterMetatable(L);
    LuaVectorRegisterTypes(L);
    return 0;
}

struct cCall {
    const char* name;
    const cVariantStack* arguments[2];
    cVariantStack* result;
    bool called;
};

int PushValues(lua_State* L, const cVariantStack* values)
{
    int pushed = 0;
    for (int32_t i = 0; values != nullptr && i < values->Count(); ++i) {
        luaL_checkstack(L, 1, "too many arguments");
        pushed += LuaValueType(values->TypeAt(i)).push(L, values->ValueAt(i));
    }
    return pushed;
}

int CallBody(lua_State* L)
{
    auto* call = static_cast<cCall*>(lua_touserdata(L, 1));
    // The handler sits at a known stack index for the lua_pcall below.
    lua_pushcfunction(L, cLuaState::MessageHandler);
    int handler = lua_gettop(L);
    lua_getfield(L, LUA_GLOBALSINDEX, call->name);
    if (!lua_isfunction(L, -1)) {
        // A missing global is no error, but called stays false, so CallFunction returns false.
        return 0;
    }
    call->called = true;
    int count = PushValues(L, call->arguments[0]);
    count += PushValues(L, call->arguments[1]);
    // The first stack's values precede the second's. An error is raised again, so that Protected
    // reports it through Failed.
    if (lua_pcall(L, count, call->result != nullptr ? 1 : 0, handler) != 0) {
        return lua_error(L);
    }
    if (call->result != nullptr) {
        LuaReadResult(L, *call->result);
    }
    return 0;
}

struct cRegistration {
    cFunction::Native native;
    lua_CFunction thunk;
    const char* name;
    cObject* owner;
};

int RegisterBody(lua_State* L)
{
    auto* registration = static_cast<cRegistration*>(lua_touserdata(L, 1));
    lua_pushlightuserdata(L, reinterpret_cast<void*>(registration->native));
    lua_pushlightuserdata(L, nullptr);
    // Pushed through LuaPushObject so the bound owner is tracked, and its destruction is detected
    // when the closure runs; a null owner gives a closure with no object.
    LuaPushObject(L, registration->owner);
    lua_pushlightuserdata(L, nullptr);
    lua_pushcclosure(L, registration->thunk, 4);
    lua_setfield(L, LUA_GLOBALSINDEX, registration->name);
    return 0;
}

}  // namespace

void cLuaState::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyWPtr>("Owner", &cLuaState::m_owner).Flag(kPropAttrOwnerPointer);
}

cLuaState::cLuaState() : m_scriptExtension(".lua")
{
    m_lua = lua_newstate(&cLuaState::Allocate, this);
    // If setup fails, the state is closed and m_lua stays null, which CallFunction,
    // RegisterFunction and SetReportChannel check.
    if (m_lua != nullptr && lua_cpcall(m_lua, SetUp, this) != 0) {
        lua_close(m_lua);
        m_lua = nullptr;
    }
}

cLuaState::~cLuaState()
{
    if (m_lua != nullptr) {
        lua_close(m_lua);
    }
}

void* cLuaState::Allocate(void* state, void* block, std::size_t oldSize, std::size_t newSize)
{
    // Forwards to LuaAllocator with this state's counters, whose limit Failed raises for a
    // collection.
    return LuaAllocator(&static_cast<cLuaState*>(state)->m_memory, block, oldSize, newSize);
}

cLuaState* cLuaState::FromLua(lua_State* L)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, kLuaStateKey);
    // A state made elsewhere has no light userdata at this key, so the result is null.
    void* state = lua_type(L, -1) == LUA_TLIGHTUSERDATA ? lua_touserdata(L, -1) : nullptr;
    lua_pop(L, 1);
    return static_cast<cLuaState*>(state);
}

void cLuaState::SetReportChannel(int32_t channel)
{
    m_reportChannel = channel;
    if (m_lua != nullptr) {
        lua_pushinteger(m_lua, channel);
        // The registry copy is what the static ReportError reads.
        lua_rawseti(m_lua, LUA_REGISTRYINDEX, kLuaReportChannelKey);
    }
}

bool cLuaState::Protected(lua_CFunction body, void* data)
{
    if (lua_cpcall(m_lua, body, data) != 0) {
        Failed(m_lua);
        return false;
    }
    return true;
}

// Lua 5.1 does not collect when an allocation fails: after an error near the memory limit, the
// garbage of the failed work is collected so that the next call finds room, with a reserve
// beyond the limit for the collection itself. Collecting may run a script's __gc, hence the
// protected call.
void cLuaState::Failed(lua_State* L)
{
    ReportError(L);
    if (m_memory.used > kMemoryLimit / 2) {
        m_memory.limit = kMemoryLimit + kCollectionReserve;
        if (lua_cpcall(L, CollectGarbage, nullptr) != 0) {
            ReportError(L);
        }
        m_memory.limit = kMemoryLimit;
    }
}

eLuaChunk cLuaState::LoadChunk(lua_State* L, const char* chunkName, cStream& stream, bool skipCommentLine)
{
    auto* block = static_cast<char*>(AllocFromSlot(cMemoryManager::GetPool(kLuaMemoryPool), kChunkBlockSize));
    cChunkReader reader{&stream, block, 0, false};
    if (reader.block == nullptr) {
        return eLuaChunk::NoMemory;
    }
    StartChunk(reader, skipCommentLine);
    eLuaChunk result = eLuaChunk::Binary;
    // A chunk whose first byte matches the binary signature is not loaded and returns Binary. An
    // empty stream still goes to lua_load.
    if (reader.pending == 0 || reader.block[0] != LUA_SIGNATURE[0]) {
        result = lua_load(L, ReadChunk, &reader, chunkName) == 0 ? eLuaChunk::Loaded : eLuaChunk::Failed;
    }
    FreeToPool(reader.block);
    return result;
}

bool cLuaState::LoadStream(lua_State* L, const cString& chunkName, cStream& stream, bool run)
{
    // The stream must already be open for reading.
    if (L == nullptr || (stream.GetMode() & StreamRead) == 0) {
        return false;
    }
    eLuaChunk loaded = LoadChunk(L, chunkName.CStr(), stream, false);
    if (loaded == eLuaChunk::Failed) {
        Failed(L);
    }
    // Binary and NoMemory return false without a report; only a failed load reaches Failed.
    if (loaded != eLuaChunk::Loaded) {
        return false;
    }
    // Runs with no message handler, so the error value stays the bare message that Failed reports.
    if (run && lua_pcall(L, 0, 0, 0) != 0) {
        Failed(L);
        return false;
    }
    return true;
}

bool cLuaState::CallFunction(const char* name, const cVariantStack* a, const cVariantStack* b, cVariantStack* result)
{
    if (m_lua == nullptr || name == nullptr) {
        return false;
    }
    cCall call{name, {a, b}, result, false};
    return Protected(CallBody, &call) && call.called;
}

bool cLuaState::RegisterFunction(cFunction::Native native, lua_CFunction thunk, const char* name)
{
    if (m_lua == nullptr || name == nullptr) {
        return false;
    }
    // The owner is read now, so a later owner change does not rebind this function.
    cRegistration registration{native, thunk, name, m_owner.Get()};
    return Protected(RegisterBody, &registration);
}

void cLuaState::SetModuleSource(cObject* source)
{
    m_moduleSource = source;
    m_moduleSourceFunction = MaterialModuleSource;
}

bool cLuaState::AskModuleSource(lua_State* L, const cString& path)
{
    // False until SetModuleSource has installed a source function.
    return m_moduleSourceFunction != nullptr && m_moduleSourceFunction(m_moduleSource.Get(), L, path);
}

int32_t cLuaState::ReportError(lua_State* L)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, kLuaReportChannelKey);
    auto channel = static_cast<int32_t>(lua_tointeger(L, -1));
    // Pops the channel together with the error message beneath it, so the caller must have the
    // message on top.
    lua_pop(L, 2);
    return channel;
}

int cLuaState::MessageHandler(lua_State* L)
{
    cLocalSettings* settings = cLocalSettings::Instance();
    // Without local settings the depth is 0; the message at the top is returned as the result.
    int32_t depth = settings != nullptr ? settings->LuaStackTrace : 0;
    lua_Debug level;
    for (int i = 1; i <= depth && lua_getstack(L, i, &level) != 0; ++i) {
        lua_getinfo(L, "Sln", &level);
    }
    return 1;
}
