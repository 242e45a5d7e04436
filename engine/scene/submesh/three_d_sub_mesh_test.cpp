/*
 * Tests of c3DSubMesh covering creation and the commands it queues, material and sampler merging,
 * instancing, vertex unpack entries, reflection, copying, binding reference counts and file round
 * trips. The suite fixture installs the sub-mesh links once: a vertex-format lookup, an unpack
 * lookup, a cell lookup, a material-description lookup and a by-name material lookup that always
 * hands back the shared "error" material. Helpers create materials, textures and buffers with one
 * reference for the test, which releases them at the end. Queue tests make a cRC3DToRI in pool 5,
 * start its journal, then enqueue an end of batch and drain it before comparing the recorded
 * command names.
 */
#include "engine/scene/submesh/three_d_sub_mesh.h"

#include "engine/core/object/object_copy.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/scene/buffers/three_d_vertex_buffer.h"
#include "engine/scene/spline/round_trip_test_support.h"
#include "engine/scene/submesh/sub_mesh_links.h"
#include "tests/support/property_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A vertex buffer and a material as the sub-mesh sees them through its links.
class cTestVertexBuffer : public cObject {
public:
    // Takes over the format reference the caller passes and releases it when the buffer is
    // destroyed, so NewBuffer hands the result of c3DVertexFormat::Shared straight in.
    explicit cTestVertexBuffer(c3DVertexFormat* f) : format(f) {}
    ~cTestVertexBuffer() override { format->Release(); }
    c3DVertexFormat* format;
};

// Holds a plain c3DMaterialDesc that the fixture's material-description link returns by address.
class cTestMaterial : public cObject {
public:
    c3DMaterialDesc desc;
};

// Made once per suite and returned by the by-name link. The copy test gives it two samplers for a
// while and sets samplerCount back to 0, so every other test sees it without samplers.
cTestMaterial* g_errorMaterial = nullptr;

// Sampler names fill desc.samplers in list order, and samplerCount ends equal to the list length;
// the material comes back with one reference for the caller.
cTestMaterial* NewMaterial(std::initializer_list<const char*> samplers)
{
    auto* material = new cTestMaterial();
    material->AddRef();
    for (const char* name : samplers)
        material->desc.samplers[material->desc.samplerCount++].name = name;
    return material;
}

// The texture's name is what Bindings prints after "=", so tests pick short names such as "t1".
c3DTexture* NewTexture(const char* name)
{
    c3DTextureDesc desc;
    desc.name = name;
    auto* texture = new c3DTexture(desc);
    texture->AddRef();
    return texture;
}

// Each pair is (type, usage), appended as one element in list order; for example {{3, 1}} is a
// single element of type 3 and usage 1.
cTestVertexBuffer* NewBuffer(std::initializer_list<std::pair<uint32_t, uint32_t>> elements)
{
    c3DVertexFormatDesc desc;
    for (const auto& [type, usage] : elements)
        desc.AddElement(type, usage);
    auto* buffer = new cTestVertexBuffer(c3DVertexFormat::Shared(desc));
    buffer->AddRef();
    return buffer;
}

// Flattens the bindings into "sampler=texture" strings in binding order, writing "null" where
// TextureAt has no texture, so one vector comparison checks names, order and textures together.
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
    // The class hierarchy must be finalised before any object is made. The links are given in this
    // order: format, unpack values, render cell, material description, material by name.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
        g_errorMaterial = NewMaterial({});
        g_errorMaterial->desc.name = "error";
        SetSubMeshLinks({
            [](const cObject* b) -> c3DVertexFormat* {
                if (b->GetClass() == c3DVertexBuffer::Class())
                    return static_cast<const c3DVertexBuffer*>(b)->Format();
                return static_cast<const cTestVertexBuffer*>(b)->format;
            },
            [](const cObject*, int32_t, float&, float&) { return false; },
            [](const cObject*) -> cRIHandleCell* { return nullptr; },
            [](const cObject* m) -> const c3DMaterialDesc* {
                return m != nullptr ? &static_cast<const cTestMaterial*>(m)->desc : nullptr;
            },
            [](const cString&) -> cObject* {
                // The caller of the by-name link receives a reference of its own, which is why the
                // shared material is AddRef'd on every lookup.
                g_errorMaterial->AddRef();
                return g_errorMaterial;
            },
        });
    }
};

}  // namespace

// The same buffer serves as index and vertex buffer. The journal starts before Create, so the
// whole life of the sub-mesh is recorded.
TEST_F(SubMeshes, CreateSetsUpAndInitialisesSendingEveryValueInOrder)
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
    c3DSubMesh* mesh = c3DSubMesh::Create(desc);
    ASSERT_NE(mesh, nullptr);
    // Create's own reference is the only one, so the Release below destroys the sub-mesh and
    // queues the twin release and the declaration destroy.
    EXPECT_EQ(mesh->RefCount(), 1) << "one reference for the caller";
    EXPECT_TRUE(mesh->HasFlags(kObjectInitialised));
    EXPECT_STREQ(mesh->MaterialPresetName().CStr(), "DefaultPreset") << "the description's default";
    mesh->Release();
    queue->EnqueueEndOfBatch();
    queue->Drain();
    // Order: SetupProperties creates the twin and the declaration; Init sends name, order value,
    // draw range, buffers, index buffer, textures, material and preset, then initialises and sends
    // the flags; destruction releases the twin and then the declaration.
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

// Without a material, SetTexture appends bindings in call order; a material's samplers are then
// moved to the front, and a name that was already bound (B) keeps its texture.
TEST_F(SubMeshes, AMaterialsSamplersComeFirstKeepingTheTexturesBoundToTheirNames)
{
    c3DTexture* t1 = NewTexture("t1");
    c3DTexture* t2 = NewTexture("t2");
    c3DSubMesh mesh;
    mesh.SetTexture("B", t1);
    mesh.SetTexture("X", t2);
    cTestMaterial* material = NewMaterial({"A", "B"});
    mesh.SetMaterial(material);
    // A is a material sampler with no texture yet, hence "A=null"; X, unknown to the material,
    // stays after the material's samplers.
    EXPECT_EQ(Bindings(mesh), (std::vector<std::string>{"A=null", "B=t1", "X=t2"}));
    EXPECT_STREQ(mesh.MaterialPresetName().CStr(), "DefaultPreset") << "a new material resets the preset";

    mesh.SetTexture("B", t2);
    mesh.SetTexture("C", t1);
    EXPECT_EQ(Bindings(mesh), (std::vector<std::string>{"A=null", "B=t2", "X=t2", "C=t1"}))
        << "a known sampler is replaced in place, a new one appended";
    EXPECT_EQ(mesh.FindTexture("C"), t1);
    // "c" does not match "C" because sampler names compare by bytes.
    EXPECT_EQ(mesh.FindTexture("c"), nullptr) << "sampler names compare by bytes";
    material->Release();
    t1->Release();
    t2->Release();
}

// Setting a material always returns the preset to "DefaultPreset"; only a new material is
// merged and queued.
TEST_F(SubMeshes, SettingAMaterialResetsThePresetAndQueuesOnlyWhatChanged)
{
    // Both materials have the same sampler list, so the two cases differ only in which material
    // object is set.
    cTestMaterial* current = NewMaterial({"Diffuse"});
    cTestMaterial* other = NewMaterial({"Diffuse"});
    struct Case {
        const char* what;
        cTestMaterial* material;
        std::vector<std::string> queued;
    };
    const Case cases[] = {
        {"the current material", current, {"cRC3DToRI::ExecSetSubMeshMaterialPreset"}},
        {"another material", other,
         {"cRC3DToRI::ExecSetSubMeshTextures", "cRC3DToRI::ExecSetSubMeshMaterial",
          "cRC3DToRI::ExecSetSubMeshMaterialPreset"}},
    };
    for (const Case& c : cases) {
        // A fresh queue for each case; the journal starts after Create and the preset change, so
        // only the commands from SetMaterial are compared.
        auto* queue = new (5) cRC3DToRI();
        c3DSubMeshDesc desc;
        desc.material = current;
        c3DSubMesh* mesh = c3DSubMesh::Create(desc);
        // A non-default preset makes the reset to "DefaultPreset" observable in both cases.
        mesh->SetMaterialPresetName("NoDOFPreset");
        queue->Journal().Start(true);
        mesh->SetMaterial(c.material);
        EXPECT_EQ(queue->Journal().Commands(), c.queued) << c.what;
        EXPECT_EQ(mesh->Material(), c.material) << c.what;
        EXPECT_STREQ(mesh->MaterialPresetName().CStr(), "DefaultPreset") << c.what;
        mesh->Release();
        queue->EnqueueEndOfBatch();
        queue->Drain();
        delete queue;
    }
    current->Release();
    other->Release();
}

// The empty name leaves the material null, and without a material the preset cannot be set; an
// unknown name gets whatever the by-name link returns, here the error material.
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

// Without desc.flags bit 0 no frequencies are stored. With it, the count in 0x40000001 becomes 5:
// the indexed bit 0x40000000 is kept and the low 30 bits are replaced, giving 0x40000005.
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

// Two streams of two elements each give four unpack entries. Usage indices count per usage across
// streams: the texture coordinate in stream 0 gets index 0 and the one in stream 1 gets index 1.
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
    // Init builds the vertex declaration and the unpack list from the buffers' formats; a mesh
    // that was only constructed has neither.
    mesh->Init();
    const cArray<c3DUnpackEntry>& unpack = mesh->UnpackList();
    ASSERT_EQ(unpack.Count(), 4);
    EXPECT_EQ(unpack[1].usage, kVertexUsageTexCoord);
    EXPECT_EQ(unpack[1].usageIndex, 0u);
    EXPECT_EQ(unpack[2].usageIndex, 1u) << "the second stream's texture coordinate is index 1";
    // The unpack link always returns false, so every entry keeps the default scale 1 and bias 0.
    EXPECT_EQ(unpack[3].scale, 1.0f);
    ASSERT_NE(mesh->VertexDeclaration(), nullptr);
    EXPECT_EQ(mesh->VertexDeclaration()->Desc().elementCount, 4);
    // One stream value per vertex buffer; stream 1 takes the offset 9 and stream 0 keeps 0.
    mesh->SetStreamOffset(9);
    EXPECT_EQ(mesh->StreamValues().Count(), 2);
    EXPECT_EQ(mesh->StreamValues()[1], 9u);
    mesh->Release();
    first->Release();
    second->Release();
}

// Properties are reached by name through the class record; index -1 addresses the whole value, not
// an array element.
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
    // Writing MaterialName goes through SetMaterialByName, so "car.mat" resolves to the error
    // material and reads back as that material's description name, "error".
    material->FromString(&mesh, -1, cStringW(u"car.mat"));
    EXPECT_EQ(mesh.Material(), g_errorMaterial) << "writing the name sets the material by name";
    EXPECT_EQ(Narrow(material->ToString(&mesh, -1)), "error");
    // Setting the material reset the preset, so the reflected preset reads "DefaultPreset".
    EXPECT_EQ(Narrow(record->Properties().FindProperty("MaterialPresetName")->ToString(&mesh, -1)), "DefaultPreset");
}

TEST_F(SubMeshes, ACopySharesTheBuffersAndKeepsEveryBindingWithItsTexture)
{
    cTestVertexBuffer* buffer = NewBuffer({{3, 1}});
    c3DTexture* t1 = NewTexture("t1");
    c3DTexture* t2 = NewTexture("t2");
    cTestMaterial* material = g_errorMaterial;
    // The error material is given samplers A and B for this test only; they are cleared again at
    // the end.
    material->desc.samplers[0].name = "A";
    material->desc.samplers[1].name = "B";
    material->desc.samplerCount = 2;
    c3DSubMeshDesc desc;
    desc.name = "body";
    desc.material = material;
    desc.presetName = "Blue";
    desc.indexBuffer = buffer;
    desc.vertexBufferCount = 1;
    desc.vertexBuffers[0] = buffer;
    desc.bindings.PushBack({"B", t1});
    desc.bindings.PushBack({"X", t2});
    // The description's bindings B and X become A=null, B=t1, X=t2 once the material's samplers
    // are merged in front.
    auto* source = new c3DSubMesh(desc);
    source->AddRef();
    source->SetupProperties(0);
    source->Init();

    // CloneObject with a null target and index -1 copies the whole object; the copy is then
    // AddRef'd so the test owns it.
    auto* copy = static_cast<c3DSubMesh*>(CloneObject(source, nullptr, -1));
    ASSERT_NE(copy, nullptr);
    copy->AddRef();
    EXPECT_EQ(Bindings(*copy), (std::vector<std::string>{"A=null", "B=t1", "X=t2"}));
    EXPECT_EQ(copy->Material(), material) << "the material is shared";
    EXPECT_STREQ(copy->MaterialPresetName().CStr(), "Blue");
    ASSERT_EQ(copy->VertexBufferCount(), 1);
    EXPECT_EQ(copy->VertexBufferAt(0), buffer) << "buffers are shared, not copied";
    EXPECT_EQ(copy->IndexBuffer(), buffer);
    EXPECT_EQ(copy->VertexDeclaration(), source->VertexDeclaration());

    source->Release();
    // The source has been destroyed, yet the copy still holds t1 at index 1, which shows that the
    // copy took its own texture references.
    EXPECT_EQ(copy->TextureAt(1), t1) << "the copy holds its own references";
    copy->Release();
    material->desc.samplerCount = 0;
    for (cObject* object : std::initializer_list<cObject*>{t1, t2, buffer})
        object->Release();
}

// Reference trace for a: 1 from NewTexture, 2 after binding, 3 after the copy, 4 once other is
// assigned from binding (b drops back to 1). The move constructor keeps 4, and the move-assignment
// releases other's reference, leaving 3.
TEST_F(SubMeshes, ADescriptionsBindingsHoldTheirTexturesAcrossCopiesAndAssignments)
{
    c3DTexture* a = NewTexture("a");
    c3DTexture* b = NewTexture("b");
    {
        c3DSubMeshBinding binding("Diffuse", a);
        EXPECT_EQ(a->RefCount(), 2) << "a binding takes a reference";
        c3DSubMeshBinding copy(binding);
        EXPECT_STREQ(copy.samplerName.CStr(), "Diffuse");
        EXPECT_EQ(copy.Texture(), a);
        EXPECT_EQ(a->RefCount(), 3) << "a copy takes its own";
        c3DSubMeshBinding other("Normal", b);
        other = binding;
        EXPECT_STREQ(other.samplerName.CStr(), "Diffuse");
        EXPECT_EQ(b->RefCount(), 1) << "the assigned-over binding released its old texture";
        EXPECT_EQ(a->RefCount(), 4);
        c3DSubMeshBinding moved(std::move(copy));
        other = std::move(moved);
        EXPECT_EQ(a->RefCount(), 3) << "a move hands its reference on; the moved-over one released";
    }
    // binding, other and the moved-from bindings are released when the scope ends, leaving only
    // the test's reference.
    EXPECT_EQ(a->RefCount(), 1) << "every binding released its own";
    b->Release();

    c3DSubMeshDesc desc;
    desc.bindings.PushBack({"Diffuse", a});
    a->Release();   // the description alone keeps the texture now
    // The copied description takes a second reference and Create takes a third, so a is held three
    // times while the test itself holds none.
    c3DSubMeshDesc copied = desc;
    c3DSubMesh* mesh = c3DSubMesh::Create(desc);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(Bindings(*mesh), std::vector<std::string>{"Diffuse=a"});
    EXPECT_EQ(a->RefCount(), 3) << "both descriptions and the sub-mesh";
    mesh->Release();
}

// Names inserted through the SamplerNames property get no texture and read null. A later
// SetTexture on C fills the existing slot rather than appending another one.
TEST_F(SubMeshes, SamplerNamesWithoutTexturesReadNullAndDestroyCleanly)
{
    c3DTexture* texture = NewTexture("t");
    auto* mesh = new c3DSubMesh();
    mesh->AddRef();
    mesh->SetTexture("A", texture);
    const cProperty* names = PropertyOf(*mesh, "SamplerNames");
    ASSERT_NE(names, nullptr);
    names->InsertFromString(mesh, -1, cStringW(u"B"));
    names->InsertFromString(mesh, -1, cStringW(u"C"));
    EXPECT_EQ(Bindings(*mesh), (std::vector<std::string>{"A=t", "B=null", "C=null"}));
    mesh->SetTexture("C", texture);
    EXPECT_EQ(Bindings(*mesh), (std::vector<std::string>{"A=t", "B=null", "C=t"}));
    mesh->Release();
    texture->Release();
}

// Draw values, two LOD pairs, the UV multiplier and one frequency word are set before saving.
// 1073741826 is 0x40000002: the indexed bit with a count of 2.
TEST_F(SubMeshes, TheDrawValuesAndBindingNamesRoundTripThroughBothFileForms)
{
    c3DSubMeshDesc desc;
    desc.name = "wheel";
    desc.topology = 4;
    desc.startVertex = 1;
    desc.numVertices = 2;
    desc.startIndex = 3;
    desc.primitiveCount = 2;
    desc.presetName = cString();   // without a material a preset name is not set on loading
    desc.bindings.PushBack({"Diffuse", nullptr});
    desc.bindings.PushBack({"Normal", nullptr});
    auto* mesh = new c3DSubMesh(desc);
    mesh->AddRef();
    cArray<float2> lods;
    lods.PushBack(float2{0.0f, 2.0f});
    lods.PushBack(float2{3.0f, 1.0f});
    mesh->SetLodParams(lods, 1.0f);
    SetByText(*mesh, "UVmultiplier", u"2.5");
    SetByText(*mesh, "VertexBufferFrequencies", u"1073741826");

    ExpectRoundTrip(mesh);
    // Form 0 is loaded once more to check that binding names come back in order while textures
    // stay null.
    auto* loaded = static_cast<c3DSubMesh*>(SaveAndLoad(mesh, 0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Bindings(*loaded), (std::vector<std::string>{"Diffuse=null", "Normal=null"}));
    loaded->Release();
    ExpectTruncationsFailCleanly(mesh);
    mesh->Release();
}

// Loaded buffers upload their data and drop the game-side copy, so they are compared by shape.
TEST_F(SubMeshes, TheVertexAndIndexBuffersLoadBackWithTheSubMesh)
{
    c3DVertexFormatDesc format;
    format.AddElement(3, 1);
    format.AddElement(2, kVertexUsageTexCoord);
    c3DVertexBufferDesc bufferDesc;
    bufferDesc.count = 3;
    bufferDesc.SetFormat(c3DVertexFormat::Shared(format));
    bufferDesc.format->Release();
    auto* vertices = new c3DVertexBuffer(bufferDesc);
    vertices->AddRef();
    vertices->SetupProperties(0);
    // Three vertices of five floats each (a 3-float position and a 2-float texture coordinate),
    // matching the two format elements.
    const float vertexData[] = {1, 2, 3, 0.5f, 0.25f, 4, 5, 6, 0.75f, 1, 7, 8, 9, 0, 0};
    std::memcpy(vertices->Lock(2, 0, 0), vertexData, sizeof vertexData);
    vertices->Unlock(0);
    c3DIndexBufferDesc indexDesc;
    indexDesc.count = 6;
    indexDesc.indexFormat = 1;
    auto* indices = new c3DIndexBuffer(indexDesc);
    indices->AddRef();
    indices->SetupProperties(0);
    // Index format 1 with 16-bit data: six indices forming two triangles.
    const uint16_t indexData[] = {0, 1, 2, 2, 1, 0};
    std::memcpy(indices->Lock(2, 0, 0), indexData, sizeof indexData);
    indices->Unlock(0);

    c3DSubMeshDesc desc;
    desc.indexBuffer = indices;
    desc.vertexBufferCount = 2;
    desc.vertexBuffers[0] = vertices;
    // The same buffer fills both streams, so loading must give back a single shared object in both
    // slots.
    desc.vertexBuffers[1] = vertices;
    auto* mesh = new c3DSubMesh(desc);
    mesh->AddRef();
    // Each file form is saved and loaded in turn; buffers are compared by format, element count
    // and class, not by contents.
    for (uint32_t form : kObjectFileForms) {
        auto* loaded = static_cast<c3DSubMesh*>(SaveAndLoad(mesh, form));
        ASSERT_NE(loaded, nullptr) << "form " << form;
        ASSERT_EQ(loaded->VertexBufferCount(), 2);
        ASSERT_EQ(loaded->VertexBufferAt(0)->GetClass(), c3DVertexBuffer::Class());
        EXPECT_EQ(loaded->VertexBufferAt(1), loaded->VertexBufferAt(0)) << "a buffer used twice is read once";
        const auto* buffer = static_cast<const c3DVertexBuffer*>(loaded->VertexBufferAt(0));
        EXPECT_EQ(buffer->Format(), vertices->Format()) << "formats are shared by content";
        EXPECT_EQ(buffer->ElementCount(), 3);
        ASSERT_NE(loaded->IndexBuffer(), nullptr);
        ASSERT_EQ(loaded->IndexBuffer()->GetClass(), c3DIndexBuffer::Class());
        const auto* index = static_cast<const c3DIndexBuffer*>(loaded->IndexBuffer());
        EXPECT_EQ(index->IndexFormat(), 1);
        EXPECT_EQ(index->ElementCount(), 6);
        loaded->Release();
    }
    mesh->Release();
    vertices->Release();
    indices->Release();
}
