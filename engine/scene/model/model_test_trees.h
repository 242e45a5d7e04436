#pragma once
// Node trees for the model tests: nodes and sub-meshes made through their class factories, and
// object files written through the engine's saver.

#include "engine/core/io/memory_stream.h"
#include "engine/core/serialization/object_saver.h"
#include "engine/scene/node/three_d_node.h"

#include <cstdint>
#include <vector>

namespace model_test {

inline c3DNode* Node(const char* name, c3DNode* parent = nullptr)
{
    auto* node = static_cast<c3DNode*>(cClassRecord::CreateInstance(c3DNode::Class(), 0));
    node->SetName(cString(name));
    if (parent != nullptr)
        parent->AddChild(node);
    return node;
}

inline c3DSubMesh* SubMesh(c3DNode* node, const char* name)
{
    auto* subMesh = static_cast<c3DSubMesh*>(cClassRecord::CreateInstance(c3DSubMesh::Class(), 0));
    subMesh->SetName(cString(name));
    subMesh->SetShadowCaster(true);
    node->AddSubMesh(subMesh);
    return subMesh;
}

// The object file of `root`, as a package entry's payload holds it.
inline std::vector<uint8_t> ObjectFile(const cObject* root)
{
    cMemoryStream out;
    if (!out.Open(StreamWrite | StreamNoHeader | StreamBinaryObjects))
        return {};
    cObjectSaver saver;
    if (!saver.SaveBinary(root, out))
        return {};
    out.Close();
    const cByteArray& bytes = out.GetBytes();
    return std::vector<uint8_t>(bytes.GetData(), bytes.GetData() + bytes.GetLength());
}

template <typename Resource>
bool Load(Resource& resource, const std::vector<uint8_t>& bytes, size_t size = SIZE_MAX)
{
    cFixMemoryStream in(bytes.data(), size < bytes.size() ? size : bytes.size());
    if (!in.Open(StreamRead | StreamNoHeader | StreamBinaryObjects))
        return false;
    return resource.Load(in);
}

}  // namespace model_test
