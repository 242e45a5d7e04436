/*
 * Keeps one vertex and one fragment program per shader file and main function, in the platform
 * registry's two program arrays. FindOrCreate searches the array of its kind under the platform
 * lock. It constructs a program in pool 5 only when the file names a loaded shader resource. The
 * program's constructor adds it through EnterProgramMap and its destructor removes it through
 * LeaveProgramMap. Windows critical sections are reentrant, so the constructor can take the lock
 * that FindOrCreate already holds.
 */
#include "engine/render/programs/program_registry.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/render/platform/platform.h"
#include "engine/render/programs/ri_shader.h"
#include "engine/render/shaders/shader_resource.h"

namespace {

// Linear search on both file and function, returning the first match or null.
cObject* FindProgram(const cArray<cRIProgramEntry>& map, const cString& file, const cString& function)
{
    for (const cRIProgramEntry& entry : map) {
        if (entry.file == file && entry.function == function)
            return entry.program;
    }
    return nullptr;
}

cShaderResource* FindShaderFile(const cString& file)
{
    cResource* resource = cResourceManager::FindResourceByName(file);
    // Returns null both when no resource has the name and when the resource is of another class.
    return resource != nullptr && resource->IsA(cShaderResource::Class()) ? static_cast<cShaderResource*>(resource)
                                                                          : nullptr;
}

template <typename Program>
Program* FindOrCreate(cRIPlatformWDX9& platform, cArray<cRIProgramEntry>& map, const cString& file,
                      const cString& function)
{
    EnterCriticalSection(platform.Lock());
    auto* program = static_cast<Program*>(FindProgram(map, file, function));
    if (program == nullptr) {
        if (cShaderResource* resource = FindShaderFile(file)) {
            SetCurrentPoolIndex(5);
            program = new (5) Program(file, function, resource);
        }
    }
    // A found program and a new one both get one reference for the caller, taken before the lock
    // is released.
    if (program != nullptr)
        program->AddRef();
    LeaveCriticalSection(platform.Lock());
    return program;
}

}  // namespace

cRIVertexProgram* CreateVertexProgram(cRIPlatformWDX9& platform, const cString& file, const cString& function)
{
    return FindOrCreate<cRIVertexProgram>(platform, platform.Registry().vertexPrograms, file, function);
}

cRIFragmentProgram* CreateFragmentProgram(cRIPlatformWDX9& platform, const cString& file, const cString& function)
{
    return FindOrCreate<cRIFragmentProgram>(platform, platform.Registry().fragmentPrograms, file, function);
}

void EnterProgramMap(cArray<cRIProgramEntry> cRIDeviceObjectRegistry::* map, cObject* program, const cString& file,
                     const cString& function)
{
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    // Without a current platform, the program is simply not listed, and removal likewise does
    // nothing.
    if (platform == nullptr)
        return;
    EnterCriticalSection(platform->Lock());
    (platform->Registry().*map).PushBack({file, function, program});
    LeaveCriticalSection(platform->Lock());
}

void LeaveProgramMap(cArray<cRIProgramEntry> cRIDeviceObjectRegistry::* map, cObject* program)
{
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    if (platform == nullptr)
        return;
    EnterCriticalSection(platform->Lock());
    cArray<cRIProgramEntry>& entries = platform->Registry().*map;
    for (int32_t i = 0; i < entries.Count(); ++i) {
        if (entries[i].program == program) {
            // Swap-with-last removal keeps the array dense but not ordered. Only the first entry
            // holding this program is removed.
            entries[i] = entries.Back();
            entries.PopBack();
            break;
        }
    }
    LeaveCriticalSection(platform->Lock());
}
