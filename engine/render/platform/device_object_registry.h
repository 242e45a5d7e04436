#pragma once
// The render platform's lists of every live render-side object that holds a device resource,
// so that a device reset reaches all of them, and the two shared dynamic buffers. Objects add
// themselves when constructed and remove themselves when destroyed, under the platform lock.

#include "engine/core/containers/array.h"
#include "engine/core/containers/hash_map.h"
#include "engine/core/math/color.h"
#include "engine/core/text/string.h"
#include "host/d3d9/d3d9.h"
#include "host/win32/critical_section.h"

#include <cstdint>

class cRIBlendStateBlockWDX9;
class cObject;
class cRIContextWDX9;
class cRIDepthStencilStateBlockWDX9;
class cRIImage;
class cRIMaterial;
class cRIMaterialPass;
class cRIMaterialPreset;
class cRIIndexBufferDX9;
class cRIOcclusionQuery;
class cRIRasterizerStateBlockWDX9;
class cRISamplerStateBlockWDX9;
class cRISharedIndexBufferWDX9;
class cRISharedVertexBufferWDX9;
class cRITexture;
class cRIVertexBufferDX9;
class cRIVertexDeclaration;
class cRIVertexFormat;

// A list of objects by identity; removal moves the last entry into the gap.
template <typename T>
class cRIObjectList {
public:
    explicit cRIObjectList(CRITICAL_SECTION* lock) : m_lock(lock) {}
    void Add(T* object)
    {
        EnterCriticalSection(m_lock);
        m_objects.PushBack(object);
        LeaveCriticalSection(m_lock);
    }
    void Remove(T* object)
    {
        EnterCriticalSection(m_lock);
        const int32_t index = m_objects.IndexOf(object);
        if (index >= 0) {
            m_objects[index] = m_objects.Back();
            m_objects.PopBack();
        }
        LeaveCriticalSection(m_lock);
    }
    // Unlinks every entry; the objects live on.
    void Clear()
    {
        EnterCriticalSection(m_lock);
        m_objects.Clear();
        LeaveCriticalSection(m_lock);
    }
    int32_t Count() const { return m_objects.Count(); }
    T* operator[](int32_t i) const { return m_objects[i]; }

private:
    CRITICAL_SECTION* m_lock;
    cArray<T*> m_objects;
};

struct cRINamedTexture {
    cString name;
    cRITexture* texture;   // counted
};

// A shader program by (file name, main function name); the program enters and leaves the map
// itself, the map holds no reference.
struct cRIProgramEntry {
    cString file;
    cString function;
    cObject* program;
};

struct cRIDeviceObjectRegistry {
    explicit cRIDeviceObjectRegistry(CRITICAL_SECTION* lock)
        : images(lock), textures(lock), vertexFormats(lock), blendBlocks(lock), depthStencilBlocks(lock),
          rasterizerBlocks(lock), samplerBlocks(lock), vertexBuffers(lock), indexBuffers(lock),
          materialPasses(lock), materialPresets(lock), m_lock(lock)
    {
    }

    // Fills the top-left width x height pixels of a texture level: formats 1 and 2 (A8R8G8B8,
    // X8R8G8B8) with the colour as 8-bit ARGB (each channel x 255, clamped to 0..255), rows
    // (width of the level) x 4 bytes apart; any other format with 16-bit zeros, rows (width of
    // the level) x 2 bytes apart. The size must lie within the level. Nothing when the level
    // cannot be locked.
    void FillImageLevel(const cColorF& colour, int32_t width, int32_t height, cRITexture& image, int32_t level);

    // Render materials by name, each held by one counted reference until the registry is
    // cleared. A name registered twice keeps both entries; a lookup finds the first.
    void RegisterMaterial(const cString& name, cRIMaterial* material);
    cRIMaterial* FindMaterial(const cString& name);
    int32_t MaterialCount() const { return m_materials.Count(); }
    // The materials in map order; the map keeps holding them.
    cArray<cRIMaterial*> Materials();
    // Empties the map, releasing the materials.
    void ClearMaterials();

    // Contexts keep their registration order: the first uses the device's own swap chain.
    void AddContext(cRIContextWDX9* context);
    void RemoveContext(cRIContextWDX9* context);
    int32_t ContextCount() const { return m_contexts.Count(); }
    cRIContextWDX9* Context(int32_t i) const { return m_contexts[i]; }

    cRIObjectList<cRIImage> images;
    cRIObjectList<cRITexture> textures;
    cRIObjectList<cRIVertexFormat> vertexFormats;
    // Every live state block of each kind; the holders (materials, the 2D bridge) keep them alive.
    cRIObjectList<cRIBlendStateBlockWDX9> blendBlocks;
    cRIObjectList<cRIDepthStencilStateBlockWDX9> depthStencilBlocks;
    cRIObjectList<cRIRasterizerStateBlockWDX9> rasterizerBlocks;
    cRIObjectList<cRISamplerStateBlockWDX9> samplerBlocks;
    cRIObjectList<cRIVertexBufferDX9> vertexBuffers;
    cRIObjectList<cRIIndexBufferDX9> indexBuffers;
    cRIObjectList<cRIMaterialPass> materialPasses;
    // Emptied when the device objects are released; presets made later enter it again.
    cRIObjectList<cRIMaterialPreset> materialPresets;
    // The registry keeps each declaration alive (one counted reference) until it is released
    // while no one else holds it, or the registry is cleared.
    cArray<cRIVertexDeclaration*> declarations;
    // Every occlusion query, each held by one counted reference until the platform releases it.
    cArray<cRIOcclusionQuery*> queries;
    cArray<cRIProgramEntry> vertexPrograms;
    cArray<cRIProgramEntry> fragmentPrograms;
    // Textures the renderer addresses by name, the error textures among them.
    cArray<cRINamedTexture> namedTextures;
    cRISharedVertexBufferWDX9* sharedVertexBuffer = nullptr;   // counted
    cRISharedIndexBufferWDX9* sharedIndexBuffer = nullptr;     // counted

private:
    static constexpr int32_t kMaterialBuckets = 577;

    CRITICAL_SECTION* m_lock;
    cArray<cRIContextWDX9*> m_contexts;
    cStringHashMap<cRIMaterial*> m_materials{kMaterialBuckets, cMemoryManager::GetPool(5)};
};
