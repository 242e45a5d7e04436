/*
 * Material passes that use the cache build their own variations first, and passes that skip it
 * only add their program names to a skip list per kind. Those lists then filter the platform's
 * vertex and fragment program maps, and each remaining program gets its mask-0 variation built
 * with no material. Programs are gathered and referenced under the platform lock, then built after
 * it is released.
 */
#include "engine/render/programs/precompile_shaders.h"

#include "engine/render/materials/ri_material.h"
#include "engine/render/materials/ri_material_pass.h"
#include "engine/render/platform/platform.h"
#include "engine/render/programs/ri_shader.h"

namespace {

bool IsEditorName(const cString& name)
{
    // This is a substring test anywhere in the name, so any path with an editor directory matches.
    return name.Find("/editor/") >= 0;
}

// Mask 0 without a material for every listed program not skipped. The programs are collected
// (and held) under the lock and built outside it.
template <typename Program>
void PrecompileMaskZero(cRIPlatformWDX9& platform, const cArray<cRIProgramEntry>& map, const cArray<cString>& skip)
{
    EnterCriticalSection(platform.Lock());
    cArray<Program*> programs;
    for (const cRIProgramEntry& entry : map) {
        if (IsEditorName(entry.file) || skip.IndexOf(entry.file) >= 0)
            continue;
        // The reference keeps each gathered program alive after the lock is dropped, even if its
        // other owners release it meanwhile. The Release in the loop below gives it back.
        entry.program->AddRef();
        programs.PushBack(static_cast<Program*>(entry.program));
    }
    LeaveCriticalSection(platform.Lock());
    for (Program* program : programs) {
        // With a null material and mask 0, the base variation is found or built, and it is left as
        // the program's current variation.
        program->SelectVariation(nullptr, 0);
        program->Release();
    }
}

}  // namespace

void PrecompileShaders(cRIPlatformWDX9& platform, const cArray<cRIMaterial*>& materials)
{
    cArray<cString> vertexSkip;
    cArray<cString> fragmentSkip;
    for (const cRIMaterial* material : materials) {
        if (IsEditorName(material->GetName()))
            continue;
        for (cRIMaterialPass* pass : material->Passes()) {
            // Cached passes build with their own material. Only skipping passes feed the skip
            // lists.
            if (!pass->SkipFromCache()) {
                pass->PrecompileVariations(*material);
                continue;
            }
            if (pass->VertexProgram() != nullptr)
                vertexSkip.PushBack(pass->VertexProgram()->GetName());
            if (pass->FragmentProgram() != nullptr)
                fragmentSkip.PushBack(pass->FragmentProgram()->GetName());
        }
    }
    // This runs after the material loop, so both skip lists are complete. A name skipped for one
    // kind is still built for the other.
    PrecompileMaskZero<cRIVertexProgram>(platform, platform.Registry().vertexPrograms, vertexSkip);
    PrecompileMaskZero<cRIFragmentProgram>(platform, platform.Registry().fragmentPrograms, fragmentSkip);
}
