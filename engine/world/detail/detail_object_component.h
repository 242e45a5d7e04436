#pragma once
// The detail-object component places a level's batched detail geometry at its entity. The
// editor names a model file; Init loads the run-time model of the same name ("_runtime.mds" in
// place of its last four characters), copies its batched-geometry nodes to the entity's world
// position in the entity's scene, once: the batches do not follow later moves. A model may hold
// a second, dual batch whose sub-meshes use the "Dual" preset. Every failure leaves the
// component without batches, silently.

#include "engine/scene/batched/batched_geometry.h"
#include "engine/world/entity/component.h"

class cDetailObjectComponentBase : public cComponentBase {
    BRISOLT_CLASS(cDetailObjectComponentBase, cComponentBase);
};

class cDetailObjectComponent : public cComponent {
    BRISOLT_CLASS(cDetailObjectComponent, cComponent);

public:
    static void DeclareProperties(cClassRecord& record);

    // Releases both batches.
    ~cDetailObjectComponent() override;

    // The common Init, then rewrites the name and builds the batches at the entity's model node.
    void Init() override;
    // Stores the name when it differs.
    virtual void SetDetObjMdsName(const cString& name);
    const cString& GetDetObjMdsName() const { return m_detObjMdsName; }

    // Builds the batches of a run-time model's content at `at` (its world matrix and scene):
    // the content itself without children, its only child as the main or (DualRoot) the dual
    // batch, two children as main and dual; nothing for more, or for a node that is no batched
    // geometry.
    void PlaceBatches(c3DNode* content, c3DNode* at);

    c3DBatchedGeometry* Geometry() const { return m_geometry; }
    c3DBatchedGeometry* DualGeometry() const { return m_dualGeometry; }

private:
    void PrepareBatch(c3DBatchedGeometry* batch, bool dual, c3DNode* at);

    cString m_detObjMdsName;
    c3DBatchedGeometry* m_geometry = nullptr;       // counted
    c3DBatchedGeometry* m_dualGeometry = nullptr;   // counted
};

// The run-time model's name: the last four characters (all of a shorter name) replaced by
// "_runtime.mds".
cString DetailObjectRuntimeName(const cString& name);
