#pragma once
// c3DHub: the server that owns the servers of the 3D layer and the render back end. Its
// constructor makes them in a fixed order, the render command queue first (the others queue
// commands as they are built); a class without a factory leaves its member null. Init
// initialises them, builds the material of every loaded material resource and precompiles the
// shaders; Update sends the changed game-side nodes once per frame; Shutdown takes the servers
// down in a fixed order with the queue emptied between the steps; the destructor destroys the
// queue, then the rest.

#include "engine/core/object/stub_content.h"

class cRC3DToRI;

class c3DHub : public cStubContent {
    BRISOLT_CLASS(c3DHub, cStubContent);

public:
    static void DeclareProperties(cClassRecord& record);

    c3DHub();
    ~c3DHub() override;

    static c3DHub* Current() { return s_current; }

    // The device handed to the visualization thread, the common Init, then, unless quitting, the
    // synchronous shader precompilation.
    void Init() override;
    // Flushes the 3D engine's changed nodes (the current changed-node list).
    void Update() override;
    void Shutdown() override;

    cRC3DToRI* Queue() const;

    // The members in member order; GFxPlayer (the last) stays null.
    enum eMember : int {
        k3DEngine, kStorageTypeServer, kStoragePropertyTable, kRI2DBridge, k2DRender, k3DRenderer,
        k3DDebugRenderer, k3DToRI, kLayerSystem, kShaderManager, kShaderConstServer, kFontManager,
        kDebugProperties, kGFxPlayer, kMemberCount
    };
    cObject* Member(eMember member) const { return this->*kMemberPointers[member]; }

private:
    using cMemberPointer = cObject* c3DHub::*;
    static const cMemberPointer kMemberPointers[kMemberCount];

    void DestroyMember(eMember member);
    // Asks every loaded material resource, in list order, for its material (stops when quitting).
    void BuildLoadedMaterials();
    // Yields until every queued command has run (runs them inline without a visualization thread).
    void WaitForEmptyQueue() const;

    static inline c3DHub* s_current = nullptr;
    cObject* m_3DEngine = nullptr;
    cObject* m_storageTypeServer = nullptr;
    cObject* m_storagePropertyTable = nullptr;
    cObject* m_ri2DBridge = nullptr;
    cObject* m_2DRender = nullptr;
    cObject* m_3DRenderer = nullptr;
    cObject* m_3DDebugRenderer = nullptr;
    cObject* m_3DToRI = nullptr;
    cObject* m_layerSystem = nullptr;
    cObject* m_shaderManager = nullptr;
    cObject* m_shaderConstServer = nullptr;
    cObject* m_fontManager = nullptr;
    cObject* m_debugProperties = nullptr;
    cObject* m_gfxPlayer = nullptr;
};
