#include "engine/scene/submesh/three_d_sub_mesh.h"

#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/scene/submesh/sub_mesh_links.h"
#include "tests/support/property_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A vertex buffer and a material as the sub-mesh sees them through its links.
class cTestVertexBuffer : public cObject {
public:
    explicit cTestVertexBuffer(c3DVertexFormat* f) : format(f) {}
    ~cTestVertexBuffer() override { format->Release(); }
    c3DVertexFormat* format;
};

class cTestMaterial : public cObject {
public:
    c3DMaterialDesc desc;
};

cTestMaterial* g_errorMaterial = nullptr;

cTestMaterial* NewMaterial(std::initializer_list<const char*> samplers)
{
    auto* material = new cTestMaterial();
    material->AddRef();
    for (const char* name : samplers)
        material->desc.samplers[material->desc.samplerCount++].name = name;
    return material;
}

c3DTexture* NewTexture(const char* name)
{
    c3DTextureDesc desc;
    desc.name = name;
    auto* texture = new c3DTexture(desc);
    texture->AddRef();
    return texture;
}

cTestVertexBuffer* NewBuffer(std::initializer_list<std::pair<uint32_t, uint32_t>> elements)
{
    c3DVertexFormatDesc desc;
    for (const auto& [type, usage] : elements)
        desc.AddElement(type, usage);
    auto* buffer = new cTestVertexBuffer(c3DVertexFormat::Shared(desc));
    buffer->AddRef();
    return buffer;
}

std::vector<std::string> Bindings(const c3DSubMesh& mesh)
{
    std::vector<std::string> bindings;
    for (int32_t i = 0; i < mesh.BindingCount(); ++i) {
        const c3DTexture* texture = mesh.TextureAt(i);
        bindings.push_back(std::string(mesh.SamplerNameAt(i).CStr()) + "=" +
                           (texture != nullptr ? texture->GetName().CStr() : "null"));
    }
    return bindings;
}

class SubMeshes : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
        g_errorMaterial = NewMaterial({});
        g_errorMaterial->desc.name = "error";
        SetSubMeshLinks({
            [](const cObject* b) { return static_cast<const cTestVertexBuffer*>(b)->format; },
            [](const cObject*, int32_t, float&, float&) { return false; },
            [](const cObject*) -> cRIHandleCell* { return nullptr; },
            [](const cObject* m) -> const c3DMaterialDesc* {
                return m != nullptr ? &static_cast<const cTestMaterial*>(m)->desc : nullptr;
            },
            [](const cString&) -> cObject* {
                g_errorMaterial->AddRef();
                return g_errorMaterial;
            },
        });
    }
};

}  // namespace

TEST_F(SubMeshes, SendAllQueuesEveryValueInOrder)
{
    cTestVertexBuffer* buffer = NewBuffer({{3, 1}});
    auto* queue = new (5) cRC3DToRI();
    queue->Journal().Start(true);
    cTestMaterial* material = NewMaterial({"Diffuse"});
    c3DTexture* texture = NewTexture("t");
    c3DSubMeshDesc desc;
    desc.name = "body";
    desc.material = material;
    desc.indexBuffer = buffer;
    desc.vertexBufferCount = 1;
    desc.vertexBuffers[0] = buffer;
    desc.bindings.PushBack({"Diffuse", texture});
    auto* mesh = new c3DSubMesh(desc);
    mesh->AddRef();
    mesh->SetupProperties(0);
    mesh->Init();
    mesh->Release();
    queue->EnqueueEndOfBatch();
    queue->Drain();
    const std::vector<std::string> expected = {
        "cRC3DToRI::ExecCreateSubMesh",      "cRC3DToRI::ExecCreateVertexDeclaration",
        "cRC3DToRI::ExecSetSubMeshName",     "cRC3DToRI::ExecSetSubMeshOrderValue",
        "cRC3DToRI::ExecSetSubMeshDrawRange", "cRC3DToRI::ExecSetSubMeshBuffers",
        "cRC3DToRI::ExecSetSubMeshIndexBuffer", "cRC3DToRI::ExecSetSubMeshTextures",
        "cRC3DToRI::ExecSetSubMeshMaterial", "cRC3DToRI::ExecSetSubMeshMaterialPreset",
        "cRC3DToRI::ExecInitializeSubMesh",  "cRC3DToRI::ExecSetSubMeshFlags",
        "cRC3DToRI::ExecReleaseTwin",        "cRC3DToRI::ExecDestroyVertexDeclaration",
        "cRC3DToRI::ExecEndOfBatch",
    };
    EXPECT_EQ(queue->Journal().Commands(), expected);
    texture->Release();
    material->Release();
    delete queue;
    buffer->Release();
}

TEST_F(SubMeshes, AMaterialsSamplersComeFirstKeepingTheTexturesBoundToTheirNames)
{
    c3DTexture* t1 = NewTexture("t1");
    c3DTexture* t2 = NewTexture("t2");
    c3DSubMesh mesh;
    mesh.SetTexture("B", t1);
    mesh.SetTexture("X", t2);
    cTestMaterial* material = NewMaterial({"A", "B"});
    mesh.SetMaterial(material);
    EXPECT_EQ(Bindings(mesh), (std::vector<std::string>{"A=null", "B=t1", "X=t2"}));
    EXPECT_STREQ(mesh.MaterialPresetName().CStr(), "DefaultPreset") << "a new material resets the preset";

    mesh.SetTexture("B", t2);
    mesh.SetTexture("C", t1);
    EXPECT_EQ(Bindings(mesh), (std::vector<std::string>{"A=null", "B=t2", "X=t2", "C=t1"}))
        << "a known sampler is replaced in place, a new one appended";
    EXPECT_EQ(mesh.FindTexture("C"), t1);
    EXPECT_EQ(mesh.FindTexture("c"), nullptr) << "sampler names compare by bytes";
    material->Release();
    t1->Release();
    t2->Release();
}

TEST_F(SubMeshes, MaterialsByNameSkipTheEmptyNameAndFallBackToTheErrorMaterial)
{
    c3DSubMesh mesh;
    mesh.SetMaterialByName("");
    EXPECT_EQ(mesh.Material(), nullptr);
    mesh.SetMaterialPresetName("Blue");
    EXPECT_TRUE(mesh.MaterialPresetName().IsEmpty()) << "no preset without a material";
    mesh.SetMaterialByName("missing.mat");
    EXPECT_EQ(mesh.Material(), g_errorMaterial);
}

TEST_F(SubMeshes, InstancingKeepsFrequenciesAndTheInstanceCountKeepsTheTopBits)
{
    cTestVertexBuffer* buffer = NewBuffer({{3, 1}});
    c3DSubMeshDesc desc;
    desc.vertexBufferCount = 1;
    desc.vertexBuffers[0] = buffer;
    desc.frequencies[0] = 0x40000001;
    c3DSubMesh plain(desc);
    EXPECT_EQ(plain.Frequencies().Count(), 0) << "no frequencies without the instanced flag";
    desc.flags = 1;
    c3DSubMesh instanced(desc);
    instanced.SetInstanceCount(5);
    ASSERT_EQ(instanced.Frequencies().Count(), 1);
    EXPECT_EQ(instanced.Frequencies()[0], 0x40000005u);
    buffer->Release();
}

TEST_F(SubMeshes, UnpackEntriesCountUsageIndicesAcrossStreams)
{
    cTestVertexBuffer* first = NewBuffer({{3, 1}, {2, kVertexUsageTexCoord}});
    cTestVertexBuffer* second = NewBuffer({{2, kVertexUsageTexCoord}, {6, 11}});
    c3DSubMeshDesc desc;
    desc.vertexBufferCount = 2;
    desc.vertexBuffers[0] = first;
    desc.vertexBuffers[1] = second;
    auto* mesh = new c3DSubMesh(desc);
    mesh->AddRef();
    mesh->Init();
    const cArray<c3DUnpackEntry>& unpack = mesh->UnpackList();
    ASSERT_EQ(unpack.Count(), 4);
    EXPECT_EQ(unpack[1].usage, kVertexUsageTexCoord);
    EXPECT_EQ(unpack[1].usageIndex, 0u);
    EXPECT_EQ(unpack[2].usageIndex, 1u) << "the second stream's texture coordinate is index 1";
    EXPECT_EQ(unpack[3].scale, 1.0f);
    ASSERT_NE(mesh->VertexDeclaration(), nullptr);
    EXPECT_EQ(mesh->VertexDeclaration()->Desc().elementCount, 4);
    mesh->SetStreamValue(9);
    EXPECT_EQ(mesh->StreamValues().Count(), 2);
    EXPECT_EQ(mesh->StreamValues()[1], 9u);
    mesh->Release();
    first->Release();
    second->Release();
}

TEST_F(SubMeshes, TheDrawRangeAndNamesAreReflected)
{
    c3DSubMesh mesh;
    const cClassRecord* record = c3DSubMesh::Class();
    const cProperty* count = record->Properties().FindProperty("PrimitiveCount");
    ASSERT_NE(count, nullptr);
    count->FromString(&mesh, -1, cStringW(u"12"));
    EXPECT_EQ(Narrow(count->ToString(&mesh, -1)), "12");
    const cProperty* material = record->Properties().FindProperty("MaterialName");
    ASSERT_NE(material, nullptr);
    material->FromString(&mesh, -1, cStringW(u"car.mat"));
    EXPECT_EQ(mesh.Material(), g_errorMaterial) << "writing the name sets the material by name";
    EXPECT_EQ(Narrow(material->ToString(&mesh, -1)), "error");
    EXPECT_EQ(Narrow(record->Properties().FindProperty("MaterialPresetName")->ToString(&mesh, -1)), "DefaultPreset");
}
