#include "tools/box_model.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/core/serialization/object_saver.h"
#include "engine/scene/buffers/three_d_vertex_buffer.h"
#include "engine/scene/model/mesh_resource.h"
#include "engine/scene/model/model_setup.h"
#include "engine/scene/model/ms_sub_mesh.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/submesh/sub_mesh_links.h"
#include "engine/scene/submesh/three_d_sub_mesh.h"

#include <cstring>

namespace {

constexpr uint32_t kWriteLock = 2;
constexpr uint32_t kTriangleList = 4;
constexpr int32_t kSixteenBitIndices = 1;
constexpr int32_t kCorners = 8;
constexpr int32_t kBoxIndices = 36;

// The tools run without a 3D engine, so a sub-mesh names its material through an object that
// carries only the material's name: the file stores the name, and the game's engine loads the
// material of that name when it reads the sub-mesh.
class cMaterialName : public cObject {
public:
    explicit cMaterialName(const std::string& name) { desc.name = name.c_str(); }
    c3DMaterialDesc desc;
};

void LinkMaterialNames()
{
    SetSubMeshLinks({
        [](const cObject* buffer) -> c3DVertexFormat* {
            return buffer != nullptr && buffer->IsA(c3DVertexBuffer::Class())
                       ? static_cast<const c3DVertexBuffer*>(buffer)->Format()
                       : nullptr;
        },
        [](const cObject*, int32_t, float&, float&) { return false; },
        [](const cObject*) -> cRIHandleCell* { return nullptr; },
        [](const cObject* material) -> const c3DMaterialDesc* {
            return material != nullptr ? &static_cast<const cMaterialName*>(material)->desc : nullptr;
        },
        [](const cString&) -> cObject* { return nullptr; },
    });
}

// A texture a box's sub-mesh binds to a sampler of its material, by resource name.
struct cBoxTexture {
    std::string sampler;
    std::string resource;
};

struct cBox {
    std::string name;
    float3 centre;
    float3 size;
    std::vector<cBoxTexture> textures;
};

c3DVertexBuffer* BoxVertices(const float3& centre, const float3& half)
{
    c3DVertexFormatDesc format;
    format.AddElement(3, 1);   // three floats, position
    c3DVertexBufferDesc desc;
    desc.count = kCorners;
    desc.SetFormat(c3DVertexFormat::Shared(format));
    desc.format->Release();
    auto* buffer = new c3DVertexBuffer(desc);
    buffer->AddRef();
    buffer->SetupProperties(0);
    if (uint8_t* data = buffer->Lock(kWriteLock, 0, 0)) {
        float corners[kCorners][3];
        for (int32_t c = 0; c < kCorners; ++c) {
            corners[c][0] = centre.x + ((c & 1) != 0 ? half.x : -half.x);
            corners[c][1] = centre.y + ((c & 2) != 0 ? half.y : -half.y);
            corners[c][2] = centre.z + ((c & 4) != 0 ? half.z : -half.z);
        }
        std::memcpy(data, corners, sizeof corners);
        buffer->Unlock(0);
    }
    return buffer;
}

c3DIndexBuffer* BoxIndices()
{
    // Two triangles per face over the corners numbered by their (x, y, z) bits.
    static const uint16_t kFaces[kBoxIndices] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                                 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    auto* buffer = new c3DIndexBuffer({15, kBoxIndices, kSixteenBitIndices});
    buffer->AddRef();
    buffer->SetupProperties(0);
    if (uint8_t* data = buffer->Lock(kWriteLock, 0, 0)) {
        std::memcpy(data, kFaces, sizeof kFaces);
        buffer->Unlock(0);
    }
    return buffer;
}

// A node drawing the box: the root stands at the model's origin and draws its box around the
// box's centre; a child stands at its box's centre and draws its box around itself.
c3DNode* BoxNode(const cBox& box, cObject& material, bool root)
{
    auto* node = static_cast<c3DNode*>(cClassRecord::CreateInstance(c3DNode::Class(), 0));
    node->SetName(cString(box.name.c_str()));
    const float3 offset = root ? box.centre : float3{};
    if (!root) {
        mat4x3 local = kMat4x3Identity;
        Mat4x3SetColumn(local, 3, box.centre);
        node->SetLocalMatrix(local);
    }
    const float3 half = box.size * 0.5f;
    node->SetLocalAABBox({offset - half, offset + half});

    c3DVertexBuffer* vertices = BoxVertices(offset, half);
    c3DIndexBuffer* indices = BoxIndices();
    c3DSubMeshDesc desc;
    desc.name = box.name.c_str();
    desc.topology = kTriangleList;
    desc.numVertices = kCorners;
    desc.primitiveCount = kBoxIndices / 3;
    desc.material = &material;
    desc.indexBuffer = indices;
    desc.vertexBufferCount = 1;
    desc.vertexBuffers[0] = vertices;
    c3DSubMesh* subMesh = c3DSubMesh::Create(desc);
    vertices->Release();
    indices->Release();
    if (subMesh != nullptr) {
        node->AddSubMesh(subMesh);
        subMesh->Release();
    }
    return node;
}

bool ReadBoxes(std::istringstream& words, std::vector<cBox>& boxes)
{
    std::string word;
    while (words >> word) {
        if (word == "texture") {
            cBoxTexture texture;
            if (boxes.empty() || !(words >> texture.sampler >> texture.resource))
                return false;
            boxes.back().textures.push_back(texture);
            continue;
        }
        cBox box;
        box.name = word;
        if (!(words >> box.centre.x >> box.centre.y >> box.centre.z >> box.size.x >> box.size.y >> box.size.z))
            return false;
        boxes.push_back(box);
    }
    return !boxes.empty();
}

// The model's set-up: every box with textures gets a set-up node of its name whose sub-mesh
// set-up binds them, by the ids of their resources, when the model loads.
cModelSetup* BoxSetup(const std::string& modelName, const std::string& materialName, const std::vector<cBox>& boxes)
{
    auto* setup = static_cast<cModelSetup*>(cClassRecord::CreateInstance(cModelSetup::Class(), 0));
    setup->AddRef();
    setup->SetName(cString(modelName.c_str()));
    for (const cBox& box : boxes) {
        if (box.textures.empty())
            continue;
        auto* node = static_cast<cMSNode*>(cClassRecord::CreateInstance(cMSNode::Class(), 0));
        auto* subMesh = static_cast<cMSSubMesh*>(cClassRecord::CreateInstance(cMSSubMesh::Class(), 0));
        node->SetName(cString(box.name.c_str()));
        subMesh->SetName(cString(box.name.c_str()));
        subMesh->MaterialName = cString(materialName.c_str());
        subMesh->MaterialPresetName = cString("DefaultPreset");
        for (const cBoxTexture& texture : box.textures) {
            cString resource(texture.resource.c_str());
            resource.ReplaceChar('\\', '/');
            resource.ToLower();
            subMesh->TextureNames.PushBack(cString(texture.sampler.c_str()));
            subMesh->Textures.PushBack(cResource::ComputeResourceKey(resource));
        }
        node->SubMeshes.PushBack(subMesh);
        setup->Children.PushBack(node);
    }
    return setup;
}

template <typename Resource>
Resource* NamedResource(const std::string& name)
{
    auto* resource = static_cast<Resource*>(cClassRecord::CreateInstance(Resource::Class(), 0));
    if (resource != nullptr)
        resource->SetName(cString(name.c_str()));
    return resource;
}

}  // namespace

std::vector<uint8_t> ObjectFileBytes(const cObject& root)
{
    cMemoryStream out;
    cObjectSaver saver;
    if (!out.Open(StreamWrite | StreamNoHeader | StreamBinaryObjects) || !saver.SaveBinary(&root, out))
        return {};
    out.Close();
    const cByteArray& bytes = out.GetBytes();
    return std::vector<uint8_t>(bytes.GetData(), bytes.GetData() + bytes.GetLength());
}

cBoxModels::cBoxModels()
{
    LinkMaterialNames();
}

bool cBoxModels::Add(std::istringstream& words, cResourceManager& resources, std::string& error)
{
    std::string modelName;
    std::string materialName;
    std::vector<cBox> boxes;
    if (!(words >> modelName >> materialName) || !modelName.ends_with(".mds") || !ReadBoxes(words, boxes)) {
        error = "expected \"model NAME.mds MATERIAL NODE X Y Z SX SY SZ [texture SAMPLER RESOURCE]... [NODE ...]...\"";
        return false;
    }
    const std::string meshName = modelName.substr(0, modelName.size() - 4) + ".mdd";
    if (resources.FindResource(cString(modelName.c_str())) != nullptr) {
        error = "a second model " + modelName;
        return false;
    }
    auto* material = new cMaterialName(materialName);
    material->AddRef();
    c3DNode* root = BoxNode(boxes.front(), *material, true);
    for (size_t i = 1; i < boxes.size(); ++i)
        root->AddChild(BoxNode(boxes[i], *material, false));
    material->Release();
    root->AddRef();
    std::vector<uint8_t> meshBytes = ObjectFileBytes(*root);
    root->Release();

    cModelSetup* setup = BoxSetup(modelName, materialName, boxes);
    std::vector<uint8_t> setupBytes = ObjectFileBytes(*setup);
    setup->Release();

    auto* mesh = NamedResource<cMeshResource>(meshName);
    auto* model = NamedResource<cModelResource>(modelName);
    if (meshBytes.empty() || setupBytes.empty() || mesh == nullptr || model == nullptr) {
        for (cResource* made : {static_cast<cResource*>(mesh), static_cast<cResource*>(model)})
            if (made != nullptr)
                made->Destroy();
        error = "cannot make the model " + modelName;
        return false;
    }
    resources.AddResource(mesh);
    resources.AddResource(model);
    model->SetMeshResource(mesh);
    m_entries.push_back({mesh, std::move(meshBytes)});
    m_entries.push_back({model, std::move(setupBytes)});
    return true;
}
