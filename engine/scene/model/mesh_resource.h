#pragma once
// Mesh and model resources. A mesh (".mdd") is a node tree read from an object file. A model
// (".mds") holds a model set-up and names a mesh resource; loading it makes a private copy of
// the mesh's tree (sub-meshes included) dressed by the set-up, so changes to one model reach
// neither the mesh nor other models. A model loaded before its mesh has no node until it is
// loaded again. GetContent gives the node, or null: callers accept an empty result.

#include "engine/core/math/vector.h"
#include "engine/core/object/global_ref.h"
#include "engine/core/resources/resource.h"
#include "engine/scene/model/model_setup.h"
#include "engine/scene/node/three_d_node.h"

class cMeshResource : public cFileResource {
    BRISOLT_CLASS(cMeshResource, cFileResource);

public:
    static void DeclareProperties(cClassRecord& record);

    ~cMeshResource() override;

    cObject* GetContent() override { return m_node; }
    c3DNode* Node() const { return m_node; }
    // Releases the node.
    void Unload() override;
    // Reads one object (pool 5) and keeps it when it is a node, then initialises the node; any
    // other object leaves the resource without a node. False for a damaged payload (no node).
    bool Load(cStream& stream) override;

    void SetUserParam(const uint32_t words[4]);
    const uint32_t* UserParam() const { return m_userParam; }

private:
    void SetNode(c3DNode* node);

    c3DNode* m_node = nullptr;   // counted
    uint32_t m_userParam[4] = {};
};

class cModelResource : public cFileResource {
    BRISOLT_CLASS(cModelResource, cFileResource);

public:
    static void DeclareProperties(cClassRecord& record);

    ~cModelResource() override;

    cObject* GetContent() override { return m_node; }
    c3DNode* Node() const { return m_node; }
    // Releases the node; the set-up stays.
    void Unload() override;
    // Reads the set-up (pool 0), copies the mesh's tree, dresses it, flags a "_terrain" model,
    // initialises it and gives it storage property 3 holding the model's name. False for a
    // damaged payload or a root that is no model set-up (no node, no set-up).
    bool Load(cStream& stream) override;

    // Stored, then passed to the mesh resource.
    void SetUserParam(const uint32_t words[4]);
    const uint32_t* UserParam() const { return m_userParam; }

    cModelSetup* ModelSetup() const { return m_setup; }
    cMeshResource* MeshResource() const;
    void SetMeshResource(cMeshResource* mesh);

private:
    void SetSetup(cModelSetup* setup);
    void SetNode(c3DNode* node);
    void GiveStorage();

    cModelSetup* m_setup = nullptr;   // owned member (count -1)
    cGlobalRef m_meshResource;
    c3DNode* m_node = nullptr;        // counted
    uint32_t m_userParam[4] = {};
};
