#pragma once
// The Lua material loader. Its own Lua state (kind 7) runs every material script of the run, so
// globals a script defines stay for the scripts after it. The state's global functions, bound
// to the loader, make the script objects, kept in eight lists until the material is copied out:
//   CreateMaterial(name), CreatePass(name), CreateDSS(name), CreateRS(name), CreateBS(name),
//   CreateSS(name), LoadVertexProgram(program, main), LoadFragmentProgram(program, main),
//   GetPlatform() (always 1).
// A script defines a global `Create(loader, name)` that returns its material object; a script
// that defines none runs the previous script's `Create`.
//
// When `Create` is missing, raises, returns nothing or returns anything but a material object,
// the loaded error material's description stands in (kErrorMaterialName) and the load answers
// false; without a loaded error material the description is left empty. Used by one thread at
// a time.

#include "engine/core/lua/lua_state.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/scene/material/material_desc_objects.h"
#include "engine/scene/material_loader/material_loader.h"

inline constexpr const char* kErrorMaterialName = "common/render/materials/system/error.mat";
inline constexpr int32_t kMaterialLoaderLuaKind = 7;
inline constexpr int32_t kMaterialPlatform = 1;
// Lua instructions a material's script (its chunk and its Create together) may run: a script
// past them fails the material, which the error material then stands in for.
inline constexpr uint64_t kMaterialScriptInstructionLimit = 1000000;

class c3DMaterialLoaderLua : public c3DMaterialLoaderImpl {
    BRISOLT_CLASS(c3DMaterialLoaderLua, c3DMaterialLoaderImpl);

public:
    static void DeclareProperties(cClassRecord& record);

    c3DMaterialLoaderLua();

    // Reserves 64 entries in each list.
    void Init() override;
    // Runs the script and its Create under kMaterialScriptInstructionLimit; a script that
    // reaches the limit fails with a line on standard error that names the material.
    bool LoadMaterial(const cString& name, cStream& stream, c3DMaterialDesc& desc) override;

    cLuaState& Lua() { return m_lua; }
    // The objects made since the last load, all eight lists together.
    int32_t ListedObjectCount() const;

    c3DMaterialDescObj* CreateMaterial(const cString& name);
    c3DMaterialPassDescObj* CreatePass(const cString& name);
    c3DDepthStencilStateBlockDescObj* CreateDSS(const cString& name);
    c3DRasterizerStateBlockDescObj* CreateRS(const cString& name);
    c3DBlendStateBlockDescObj* CreateBS(const cString& name);
    c3DSamplerStateBlockDescObj* CreateSS(const cString& name);
    c3DShaderDescObj* LoadVertexProgram(const cString& program, const cString& main);
    c3DShaderDescObj* LoadFragmentProgram(const cString& program, const cString& main);
    int32_t GetPlatform() { return kMaterialPlatform; }

private:
    enum eList { DepthStencil, Rasterizer, Blend, Sampler, VertexProgram, FragmentProgram, Material, Pass, kListCount };

    void RegisterGlobals();
    // The material object `Create` returned for the name, else null.
    c3DMaterialDescObj* RunCreate(const cString& name);
    void EmptyLists();
    template <typename T>
    T* Listed(eList list, T* object);

    cLuaState m_lua;
    cSPtrArray<cObject> m_lists[kListCount];
};

// Copies a material description as a load does: name, used passes and samplers, bucket names,
// and the parameters copied (`moveParameters` false) or moved out of `source`.
void CopyMaterialDesc(c3DMaterialDesc& target, c3DMaterialDesc& source, bool moveParameters);
