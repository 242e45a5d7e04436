// Mesh and model files: the first byte chooses a mesh (".mdd") read from the rest, or a model
// (".mds") read from the rest over a fixed mesh (a named child with a sub-mesh, a generated
// node and a terrain child), so that a read set-up is also applied; its next bit chooses the
// binary or the XML object form.

#include "engine/core/io/memory_stream.h"
#include "engine/core/serialization/object_saver.h"
#include "engine/scene/model/mesh_resource.h"
#include "fuzz/support/fuzz_support.h"

#include <cstddef>
#include <cstdint>

namespace {

c3DNode* NewNode(const char* name, c3DNode* parent)
{
    auto* node = static_cast<c3DNode*>(cClassRecord::CreateInstance(c3DNode::Class(), 0));
    node->SetName(cString(name));
    auto* subMesh = static_cast<c3DSubMesh*>(cClassRecord::CreateInstance(c3DSubMesh::Class(), 0));
    subMesh->SetName(cString("paint"));
    node->AddSubMesh(subMesh);
    if (parent != nullptr)
        parent->AddChild(node);
    return node;
}

void LoadModel(cStream& stream)
{
    c3DNode* tree = NewNode("car", nullptr);
    tree->AddRef();
    NewNode("Exporter Generated Node", NewNode("body", tree));
    NewNode("ground", tree)->SetState(k3DNodeTerrain, true);
    cMemoryStream file;
    cObjectSaver saver;
    auto* mesh = new cMeshResource();
    mesh->AddRef();
    if (file.Open(StreamWrite | StreamNoHeader | StreamBinaryObjects) && saver.SaveBinary(tree, file)) {
        file.Close();
        cFixMemoryStream in(file.GetBytes().GetData(), file.GetBytes().GetLength());
        if (in.Open(StreamRead | StreamNoHeader | StreamBinaryObjects))
            mesh->Load(in);
    }
    tree->Release();
    auto* model = new cModelResource();
    model->AddRef();
    model->SetMeshResource(mesh);
    model->Load(stream);
    model->Release();
    mesh->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzClassesReady() || size == 0)
        return 0;
    cFixMemoryStream stream(data + 1, size - 1);
    const uint32_t form = (data[0] & 2) == 0 ? uint32_t{StreamBinaryObjects} : 0u;
    if (!stream.Open(StreamRead | StreamNoHeader | form))
        return 0;
    if ((data[0] & 1) == 0) {
        auto* mesh = new cMeshResource();
        mesh->AddRef();
        mesh->Load(stream);
        mesh->Release();
    } else {
        LoadModel(stream);
    }
    return 0;
}
