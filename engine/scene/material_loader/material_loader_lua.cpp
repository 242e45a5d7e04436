/*
 * Runs a material script in an embedded Lua state and turns its result into a material
 * description. The script calls the registered Create and Load functions to make script objects,
 * and each object is kept in the list for its kind. The script also defines a Create function that
 * receives this loader and the material name and returns the material object. LoadMaterial loads
 * the stream and calls Create under an instruction limit. It then copies out the returned
 * material's description, or the error material's when there is none, and empties the lists before
 * returning.
 */
#include "engine/scene/material_loader/material_loader_lua.h"

#include "engine/core/lua/lua_instruction_limit.h"
#include "engine/core/lua/lua_thunk.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_object.h"
#include "engine/core/reflection/variant_stack.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/scene/presets/material_resource.h"

#include <cstdio>

BRISOLT_REGISTER_CLASS(c3DMaterialLoaderLua);

namespace {

constexpr int32_t kListReserve = 64;
constexpr int kObjectPool = 5;

// The material object of a `Create` call's result, else null.
c3DMaterialDescObj* MaterialOf(cVariantStack& result)
{
    // The first result must be a weak-pointer value holding a non-null c3DMaterialDescObj; a nil,
    // a number or a pass object all give null.
    if (result.Count() == 0 || &result.TypeAt(0) != &ValueType(eValueType::WPtr))
        return nullptr;
    cObject* object = static_cast<cWPtr*>(result.ValueAt(0))->Get();
    return object != nullptr && object->IsA(c3DMaterialDescObj::Class()) ? static_cast<c3DMaterialDescObj*>(object)
                                                                          : nullptr;
}

// The loaded error material's description, else null.
c3DMaterialDesc* ErrorMaterialDesc()
{
    // Looked up by name on every call; returns null when the error material is not loaded or the
    // name belongs to another kind of resource.
    cResource* resource = cResourceManager::FindResourceByName(cString(kErrorMaterialName));
    if (resource == nullptr || !resource->IsA(cMaterialResource::Class()))
        return nullptr;
    return &static_cast<cMaterialResource*>(resource)->Desc();
}

}  // namespace

// Only the first passCount passes and samplerCount samplers are copied, and target slots past
// those counts keep whatever they held. With moveParameters the source's parameter array is moved
// from. LoadMaterial moves from the script's material object and copies from the error material,
// whose own record must stay intact.
void CopyMaterialDesc(c3DMaterialDesc& target, c3DMaterialDesc& source, bool moveParameters)
{
    target.name = source.name;
    target.passCount = source.passCount;
    for (int32_t i = 0; i < source.passCount; ++i)
        target.passes[i] = source.passes[i];
    target.samplerCount = source.samplerCount;
    for (int32_t i = 0; i < source.samplerCount; ++i)
        target.samplers[i] = source.samplers[i];
    if (moveParameters)
        target.parameters = static_cast<cArray<c3DMaterialParamDesc>&&>(source.parameters);
    else
        target.parameters = source.parameters;
    target.conditionalSurveyBucket = source.conditionalSurveyBucket;
    target.conditionalRenderingBucket = source.conditionalRenderingBucket;
}

void c3DMaterialLoaderLua::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMObj>("Lua", &c3DMaterialLoaderLua::m_lua).Flag(kPropAttrMemberObject);
}

c3DMaterialLoaderLua::c3DMaterialLoaderLua()
{
    m_lua.SetReportChannel(kMaterialLoaderLuaKind);
    cObject::SetOwner(&m_lua, this);
    m_lua.SetModuleSource(this);
    RegisterGlobals();
}

void c3DMaterialLoaderLua::RegisterGlobals()
{
    using C = c3DMaterialLoaderLua;
    // Binds each member to the global name a script calls it by, for the material, pass,
    // state-block and program makers and GetPlatform.
    m_lua.RegisterFunction(LuaNative<&C::CreateMaterial>(), kLuaBoundThunk<&C::CreateMaterial>, "CreateMaterial");
    m_lua.RegisterFunction(LuaNative<&C::CreatePass>(), kLuaBoundThunk<&C::CreatePass>, "CreatePass");
    m_lua.RegisterFunction(LuaNative<&C::CreateDSS>(), kLuaBoundThunk<&C::CreateDSS>, "CreateDSS");
    m_lua.RegisterFunction(LuaNative<&C::CreateRS>(), kLuaBoundThunk<&C::CreateRS>, "CreateRS");
    m_lua.RegisterFunction(LuaNative<&C::CreateBS>(), kLuaBoundThunk<&C::CreateBS>, "CreateBS");
    m_lua.RegisterFunction(LuaNative<&C::CreateSS>(), kLuaBoundThunk<&C::CreateSS>, "CreateSS");
    m_lua.RegisterFunction(LuaNative<&C::LoadVertexProgram>(), kLuaBoundThunk<&C::LoadVertexProgram>,
                           "LoadVertexProgram");
    m_lua.RegisterFunction(LuaNative<&C::LoadFragmentProgram>(), kLuaBoundThunk<&C::LoadFragmentProgram>,
                           "LoadFragmentProgram");
    m_lua.RegisterFunction(LuaNative<&C::GetPlatform>(), kLuaBoundThunk<&C::GetPlatform>, "GetPlatform");
}

void c3DMaterialLoaderLua::Init()
{
    c3DMaterialLoaderImpl::Init();
    // Each per-kind list reserves 64 entries up front.
    for (auto& list : m_lists)
        list.Reserve(kListReserve);
}

int32_t c3DMaterialLoaderLua::ListedObjectCount() const
{
    int32_t count = 0;
    for (const auto& list : m_lists)
        count += list.Count();
    return count;
}

// Keeps a new script object in its kind's list until the load ends. If the list cannot take the
// object, it is destroyed at once and the script receives null.
template <typename T>
T* c3DMaterialLoaderLua::Listed(eList list, T* object)
{
    if (object != nullptr && !m_lists[list].PushBack(object)) {
        object->Destroy();
        return nullptr;
    }
    return object;
}

c3DMaterialDescObj* c3DMaterialLoaderLua::CreateMaterial(const cString& name)
{
    // Every script object comes from pool 5; a null from the allocator passes through Listed and
    // is returned as it is.
    auto* material = Listed(Material, new (kObjectPool) c3DMaterialDescObj());
    if (material != nullptr)
        material->desc.name = name;
    return material;
}

c3DMaterialPassDescObj* c3DMaterialLoaderLua::CreatePass(const cString& name)
{
    auto* pass = Listed(Pass, new (kObjectPool) c3DMaterialPassDescObj());
    if (pass != nullptr)
        pass->desc.name = name;
    return pass;
}

c3DDepthStencilStateBlockDescObj* c3DMaterialLoaderLua::CreateDSS(const cString& name)
{
    auto* state = Listed(DepthStencil, new (kObjectPool) c3DDepthStencilStateBlockDescObj());
    if (state != nullptr)
        state->SetName(name);
    return state;
}

c3DRasterizerStateBlockDescObj* c3DMaterialLoaderLua::CreateRS(const cString& name)
{
    auto* state = Listed(Rasterizer, new (kObjectPool) c3DRasterizerStateBlockDescObj());
    if (state != nullptr)
        state->SetName(name);
    return state;
}

c3DBlendStateBlockDescObj* c3DMaterialLoaderLua::CreateBS(const cString& name)
{
    auto* state = Listed(Blend, new (kObjectPool) c3DBlendStateBlockDescObj());
    if (state != nullptr)
        state->SetName(name);
    return state;
}

c3DSamplerStateBlockDescObj* c3DMaterialLoaderLua::CreateSS(const cString& name)
{
    auto* state = Listed(Sampler, new (kObjectPool) c3DSamplerStateBlockDescObj());
    if (state != nullptr)
        state->SetName(name);
    return state;
}

c3DShaderDescObj* c3DMaterialLoaderLua::LoadVertexProgram(const cString& program, const cString& main)
{
    // The program file name and the entry function name go into the shader record, which a pass
    // copies with SetVertexProgram or SetFragmentProgram.
    auto* shader = Listed(VertexProgram, new (kObjectPool) c3DShaderDescObj());
    if (shader != nullptr) {
        shader->SetName(program);
        shader->SetMainFunc(main);
    }
    return shader;
}

c3DShaderDescObj* c3DMaterialLoaderLua::LoadFragmentProgram(const cString& program, const cString& main)
{
    auto* shader = Listed(FragmentProgram, new (kObjectPool) c3DShaderDescObj());
    if (shader != nullptr) {
        shader->SetName(program);
        shader->SetMainFunc(main);
    }
    return shader;
}

c3DMaterialDescObj* c3DMaterialLoaderLua::RunCreate(const cString& name)
{
    cVariantStack arguments;
    // Create receives this loader first and the material name second, so the script's function
    // must expect that order.
    arguments.PushObject(this);
    arguments.Push(ValueType(eValueType::String), &name);
    cVariantStack result;
    if (!m_lua.CallFunction("Create", &arguments, nullptr, &result))
        return nullptr;
    return MaterialOf(result);
}

bool c3DMaterialLoaderLua::LoadMaterial(const cString& name, cStream& stream, c3DMaterialDesc& desc)
{
    c3DMaterialDescObj* material = nullptr;
    {
        // The limit covers both the chunk load and the Create call and ends with this block.
        cLuaInstructionLimit limit(m_lua, kMaterialScriptInstructionLimit);
        m_lua.LoadStream(name, stream, true);
        // If the limit is reached while loading, Create is skipped. The limit is checked again
        // afterwards because Create itself may run out, and then even a returned material is
        // dropped.
        if (!limit.Reached())
            material = RunCreate(name);
        if (limit.Reached()) {
            material = nullptr;
            std::fprintf(stderr, "Material %s: %s (%llu instructions); the error material stands in\n", name.CStr(),
                         kLuaInstructionLimitError, static_cast<unsigned long long>(kMaterialScriptInstructionLimit));
        }
    }
    // loaded stays false when the error material stands in, and desc is left untouched when the
    // error material is not loaded either.
    bool loaded = false;
    if (material != nullptr) {
        CopyMaterialDesc(desc, material->desc, true);
        loaded = true;
    } else if (c3DMaterialDesc* error = ErrorMaterialDesc()) {
        CopyMaterialDesc(desc, *error, false);
    }
    // The copy above is taken while the script objects are still listed; the lists are emptied on
    // every path, so each script starts with empty lists.
    EmptyLists();
    return loaded;
}

void c3DMaterialLoaderLua::EmptyLists()
{
    for (auto& list : m_lists)
        list.Resize(0);
}
