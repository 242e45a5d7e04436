#pragma once
// c3DEngine: the game thread's factory and registry of 3D objects. One instance, made by the
// 3D hub as its "3DEngine" member and reachable through Current(); while it lives it is also the
// window layer's context factory. It makes output contexts, scenes, nodes, cameras, lights,
// queries, sub-meshes, viewports, render targets, atmospheres, oceans, storages, buffers and
// textures; shares materials by name (an unknown name gives the error
// material "ErrorMaterial"), textures by name and vertex formats by content; owns the main
// scene "Engine created MainScene", the LOD presets, the primitives member and the material
// loader that runs material scripts; makes the materials of material resources while it is
// the current engine; and keeps the nodes with pending changes until FlushDirtyNodes sends them.
//
// Game thread only, except the changed-node list, which the node lock guards.

#include "engine/core/containers/array.h"
#include "engine/core/containers/hash_map.h"
#include "engine/core/io/stream.h"
#include "engine/core/object/object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/render/desc/material_desc.h"
#include "engine/scene/context/three_d_context.h"
#include "engine/scene/material_loader/material_loader.h"
#include "engine/scene/node/changed_node_list.h"

#include <cstdint>

class cAtmosphereSettings;
class c3DAtmosphere;
class c3DCamera;
class c3DIndexBuffer;
class c3DLight;
class c3DQuery;
class c3DLODPreset;
class c3DMaterial;
class c3DNode;
class c3DOcean;
class c3DRenderTarget;
class c3DScene;
class c3DStorage;
class c3DSubMesh;
class c3DTexture;
class c3DVertexBuffer;
class c3DVertexDeclaration;
class c3DVertexFormat;
class c3DViewport;
class cMaterialResource;
struct c3DCameraDesc;
struct c3DIndexBufferDesc;
struct c3DLightDesc;
struct c3DNodeDesc;
struct c3DRenderTargetDesc;
struct c3DSubMeshDesc;
struct c3DTextureDesc;
struct c3DVertexBufferDesc;
struct c3DVertexDeclarationDesc;
struct c3DVertexFormatDesc;

class c3DEngine : public cObject, public c3DContextFactory {
    BRISOLT_CLASS(c3DEngine, cObject);

public:
    static constexpr int32_t kMaterialBuckets = 577;

    static void DeclareProperties(cClassRecord& record);

    // Makes the main scene and the primitives member, hands sub-meshes their links to buffers
    // and materials, and becomes the current engine.
    c3DEngine();
    // Flushes the changed nodes, then lets go of everything it holds.
    ~c3DEngine() override;

    static c3DEngine* Current();

    // The common initialisation, then the error material. No shader compiler library is
    // loaded: nothing calls one.
    void Init() override;

    // ---- Factories: set up (and initialised where noted), one reference for the caller ----

    // Set up only: the set-up makes its render twin and its buffers.
    c3DContext* CreateContext(cObject* window, const c3DContextDesc& desc) override;
    // Appended to the scene list.
    c3DScene* CreateScene();
    // Set up and given the description (InitFromDesc), not initialised: the caller adds its
    // sub-meshes and children, then initialises it.
    c3DNode* CreateNode(const c3DNodeDesc& desc);
    // Set up, initialised from the description, then initialised.
    c3DLight* CreateLight(const c3DLightDesc& desc);
    // Set up only: the set-up makes its render twin and sends its planes.
    c3DCamera* CreateCamera(const c3DCameraDesc& desc);
    c3DQuery* CreateQuery();
    // Made from the settings, set up (its twin made before the name is given, so unnamed), named
    // and initialised.
    c3DAtmosphere* CreateAtmosphere(const cString& name, const cAtmosphereSettings& settings);
    // Depth 0 to 1; no reference taken for the caller.
    c3DViewport* CreateViewport(int32_t x, int32_t y, int32_t width, int32_t height);
    // Set up only; null for an empty list or one the storage type server refuses.
    c3DStorage* CreateStorage(const int32_t* indices, int32_t count);
    // Initialised.
    c3DOcean* CreateOcean();
    c3DSubMesh* CreateSubMesh(const c3DSubMeshDesc& desc);
    c3DRenderTarget* CreateRenderTarget(const c3DRenderTargetDesc& desc);
    c3DVertexBuffer* CreateVertexBuffer(const c3DVertexBufferDesc& desc);
    c3DIndexBuffer* CreateIndexBuffer(const c3DIndexBufferDesc& desc);
    c3DTexture* CreateTexture(const c3DTextureDesc& desc);
    // The texture of that name, else CreateTextureFromStream.
    c3DTexture* GetOrCreateTextureFromImage(cStream& stream, const cString& name);
    // A new texture made from the stream's whole image file (null for bytes that are no image),
    // taking the texture load setting as its mip skip.
    c3DTexture* CreateTextureFromStream(cStream& stream, const cString& name);
    // The texture load setting: the mip levels that textures made from image files skip.
    uint32_t TextureLoadSetting() const;
    void SetTextureLoadSetting(uint32_t setting);
    // After a change of resolution: every live texture sized relative to the screen takes its
    // size from the output's (the main target's, which the caller gives).
    void UpdateScreenRelativeTextures(int32_t outputWidth, int32_t outputHeight);
    // The live format with these elements, else a new one.
    c3DVertexFormat* GetVertexFormat(const c3DVertexFormatDesc& desc);
    c3DVertexDeclaration* CreateVertexDeclaration(const c3DVertexDeclarationDesc& desc);

    // ---- Registries ----

    // The material of that name, else one made from its loaded material resource (the name
    // lower-cased, "\" turned into "/"), else the error material.
    c3DMaterial* GetMaterial(const cString& name);
    // Enters the material under its name, replacing an entry of the same name.
    void InsertMaterial(c3DMaterial* material);
    c3DMaterial* FindMaterial(const cString& name);
    // The loaded material resource of that name (lower-cased, "\" turned into "/"), or null.
    cMaterialResource* FindMaterialResource(const cString& name) const;
    c3DMaterial* ErrorMaterial() const { return m_errorMaterial; }
    // The texture of that name, else, for a name with a '.', the texture of its loaded texture
    // resource; no reference taken. A resource that has not made its texture yet is marked 0x2000.
    c3DTexture* GetTexture(const cString& name);
    // Every sub-mesh of the node whose material is named `oldName` (no material: the empty
    // name) takes the material named `newName` and keeps its preset name; with `recursive`, the
    // same for every descendant. The node's own operation, kept here where sub-meshes are known.
    static void ReplaceMaterial(c3DNode& node, const cString& oldName, const cString& newName, bool recursive);
    // The first LOD preset of that name, or null; no reference taken.
    c3DLODPreset* FindLODPreset(const cString& name) const;

    c3DMaterialLoader& MaterialLoader() { return m_materialLoader; }
    c3DScene* MainScene() const { return m_mainScene; }
    const cArray<c3DScene*>& Scenes() const { return m_scenes; }
    cObject* Primitives() const { return m_primitives; }

    // ---- Changed nodes ----

    // The engine's list is the current changed-node list while the engine lives.

    // Appends the node (one reference) under the node lock.
    void AddChangedNode(c3DNode* node) { m_changedNodes.Add(node); }
    // Sends every listed node's pending changes, first entry first, and empties the list.
    void FlushDirtyNodes() { m_changedNodes.Flush(); }
    int32_t ChangedNodeCount() const { return m_changedNodes.Count(); }

    bool TerrainPresets = true;
    bool AutomaticLODPresets = false;

private:
    c3DMaterialDesc m_errorDesc;                       // lives as long as the error material
    c3DMaterial* m_errorMaterial = nullptr;            // counted
    c3DScene* m_mainScene = nullptr;                   // counted
    cArray<c3DScene*> m_scenes;                        // counted
    cStringHashMap<c3DMaterial*> m_materials;          // counted values
    cSPtrArray<c3DLODPreset> m_lodPresets;
    c3DChangedNodeList m_changedNodes;
    cObject* m_primitives = nullptr;                   // owned member (c3DPrimitives)
    c3DMaterialLoader m_materialLoader;                // member object
};
