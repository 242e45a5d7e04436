#include "engine/scene/atmosphere/three_d_ocean.h"

#include "engine/render/commands/atmosphere_commands.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/submesh/sub_mesh_links.h"

BRISOLT_REGISTER_CLASS(c3DOcean);

namespace {

constexpr uint32_t kTriangleStrip = 5;

c3DSubMesh* OceanSubMesh()
{
    c3DSubMeshDesc desc;
    desc.name = "OceanSubMesh";
    desc.topology = kTriangleStrip;
    desc.numVertices = 4;
    desc.primitiveCount = 2;
    desc.material = SubMeshLinks().materialByName(cString(c3DOcean::kMaterialPath));
    desc.presetName = "DefaultPreset";
    auto* subMesh = new (5) c3DSubMesh(desc);
    subMesh->SetupProperties(0);
    if (desc.material != nullptr)
        desc.material->Release();
    return subMesh;
}

}  // namespace

c3DOcean::c3DOcean()
{
    m_node = new (5) c3DNode();
    m_node->AddRef();
    m_node->SetName(cString("OceanNode"));
    m_node->AddSubMesh(OceanSubMesh());
}

c3DOcean::~c3DOcean()
{
    ReleaseAtmosphereTwin(m_cell);
    m_node->Release();
}

void c3DOcean::SetupProperties(int flag)
{
    cObject::SetupProperties(flag);
    if (m_cell != nullptr)
        return;
    m_cell = AllocateHandleCell();
    if (cRC3DToRI* queue = cRC3DToRI::Current(); queue != nullptr && m_cell != nullptr)
        EnqueueCreateOcean(*queue, m_cell);
}

void c3DOcean::Init()
{
    cObject::Init();
    if (!m_node->HasFlags(kObjectInitialised))
        m_node->Init();
}

void c3DOcean::SetNormalMap1(c3DTexture* texture)
{
    m_node->SubMeshAt(0)->SetTexture(cString("NormalMap1"), texture);
}

void c3DOcean::SetNormalMap2(c3DTexture* texture)
{
    m_node->SubMeshAt(0)->SetTexture(cString("NormalMap2"), texture);
}
