/*
 * Exercises c3DBatchedGeometry through its scene-side API: building region sub-meshes from a
 * placed copy, what reaches the render side, when nothing is built, default textures, and the
 * region arrays through binary and XML round trips. A shared fixture supplies test vertex buffers
 * whose formats give the instance stride, a material with Diffuse and Normal samplers, and
 * sub-mesh links that answer lookups with these objects. Objects made through Held are released in
 * TearDown. Most tests run with no render queue, so every command the node would send is skipped.
 */
#include "engine/scene/batched/batched_geometry.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/object/object_copy.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/core/serialization/object_saver.h"
#include "engine/render/meshes/ri_sub_mesh.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/scene/batched/default_detail_textures.h"
#include "engine/scene/submesh/sub_mesh_links.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A vertex buffer as the sub-mesh sees it: a format of one element.
class cTestVertexBuffer : public cObject {
public:
    // Each buffer owns its own shared format, which the links return as the buffer's vertex
    // format. The tests read the stride back from this format rather than assuming a number.
    cTestVertexBuffer()
    {
        c3DVertexFormatDesc desc;
        desc.AddElement(3, 1);
        format = c3DVertexFormat::Shared(desc);
    }
    // Releases the reference Shared handed out.
    ~cTestVertexBuffer() override { format->Release(); }
    c3DVertexFormat* format;
};

class cTestMaterial : public cObject {
public:
    c3DMaterialDesc desc;
};

// Globals, because the link lambdas and the default texture source capture nothing.
cTestMaterial* g_material = nullptr;
cString g_materialAsked;
// Indexed 0 and 1 by the default texture source that a single test installs.
c3DTexture* g_detailTextures[2] = {};

// The region arrays and DualRoot of the geometry class, by made-up kind and class ids.
const char* const kDesc = R"(
  <desc>
    <properties>
      <S32Array v="10"/><Float3Array v="11"/><Bool v="12"/>
    </properties>
    <classes>
      <c3DBatchedGeometry v="100">
        <NextIndexOnSameHierLevel v="10"/><RegionMinCorners v="11"/><RegionMaxCorners v="11"/>
        <RegionOffsets v="10"/><RegionSizes v="10"/><DualRoot v="12"/>
      </c3DBatchedGeometry>
    </classes>
  </desc>)";

// Each file carries the class description ahead of the object, so the loader can map element names
// to properties.
std::string XmlFile(const std::string& object)
{
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<file>") + kDesc + object + "\n</file>\n";
}

// A hand-written geometry of two regions: the root with six instances, a child with two.
const char* const kTwoRegions = R"(
  <c3DBatchedGeometry>
    <NextIndexOnSameHierLevel v="2"><e v="-1"/><e v="-1"/></NextIndexOnSameHierLevel>
    <RegionMinCorners v="2"><e v="0, 0, 0"/><e v="1, 0, 1"/></RegionMinCorners>
    <RegionMaxCorners v="2"><e v="4, 1, 4"/><e v="2, 1, 2"/></RegionMaxCorners>
    <RegionOffsets v="2"><e v="0"/><e v="4"/></RegionOffsets>
    <RegionSizes v="2"><e v="6"/><e v="2"/></RegionSizes>
    <DualRoot v="1"/>
  </c3DBatchedGeometry>)";

// Names are read in sub-mesh order, so comparing them also checks the build order.
std::vector<std::string> Names(const c3DNode& node)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < node.SubMeshCount(); ++i)
        names.push_back(node.SubMeshAt(i)->GetName().CStr());
    return names;
}

// Zero means all five region arrays are empty, as they must be outside a save.
int32_t RegionArrayElements(const c3DBatchedGeometry& geometry)
{
    int32_t elements = 0;
    for (const char* name : {"NextIndexOnSameHierLevel", "RegionMinCorners", "RegionMaxCorners", "RegionOffsets",
                             "RegionSizes"})
        elements += c3DBatchedGeometry::Class()->Properties().FindProperty(name)->GetCount(&geometry);
    return elements;
}

class BatchedGeometry : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The registry is finalised once for the whole suite, before any geometry is created.
        ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
        // One material is shared by every test, and the suite's own reference keeps it alive
        // between lookups.
        g_material = new cTestMaterial();
        g_material->AddRef();
        // The sampler names match the two bindings that AddRegionSubMesh makes.
        g_material->desc.samplers[g_material->desc.samplerCount++].name = "Diffuse";
        g_material->desc.samplers[g_material->desc.samplerCount++].name = "Normal";
        // The last lambda answers the material lookup by name: it records the path it was asked
        // for and returns the shared material with an added reference, which AddRegionSubMesh
        // releases.
        SetSubMeshLinks({
            [](const cObject* b) { return static_cast<const cTestVertexBuffer*>(b)->format; },
            [](const cObject*, int32_t, float&, float&) { return false; },
            [](const cObject*) -> cRIHandleCell* { return nullptr; },
            [](const cObject* m) -> const c3DMaterialDesc* {
                return m != nullptr ? &static_cast<const cTestMaterial*>(m)->desc : nullptr;
            },
            [](const cString& name) -> cObject* {
                g_materialAsked = name;
                g_material->AddRef();
                return g_material;
            },
        });
    }

    void SetUp() override
    {
        // The geometry buffer also serves as the index buffer in Template.
        m_geometryBuffer = Held(new cTestVertexBuffer());
        m_instanceBuffer = Held(new cTestVertexBuffer());
    }

    void TearDown() override
    {
        for (cObject* object : m_owned)
            object->Release();
        // Removes any texture source a test installed, so the next test starts without it.
        SetDefaultDetailTextureSource(nullptr);
    }

    template <typename T>
    T* Held(T* object)
    {
        // Every held object is released exactly once, in TearDown, or by a test that clears the
        // list itself.
        object->AddRef();
        m_owned.push_back(object);
        return object;
    }

    // The template sub-mesh: geometry and instance streams, with `textures` bindings.
    c3DSubMesh* Template(int32_t vertexBuffers = 2)
    {
        c3DSubMeshDesc desc;
        desc.name = "template";
        // With one vertex buffer the template has no instance stream, which stops the build.
        desc.vertexBufferCount = vertexBuffers;
        desc.vertexBuffers[0] = m_geometryBuffer;
        desc.vertexBuffers[1] = m_instanceBuffer;
        desc.indexBuffer = m_geometryBuffer;
        return new c3DSubMesh(desc);
    }

    // A file template with the regions of kTwoRegions and, when given, the template sub-mesh.
    c3DBatchedGeometry* FileTemplate(c3DSubMesh* subMesh = nullptr)
    {
        // Nothing here copies the geometry, so it stays not ready, like a geometry read from a
        // file.
        auto* geometry = Held(static_cast<c3DBatchedGeometry*>(
            cClassRecord::CreateInstance(c3DBatchedGeometry::Class(), 0)));
        cArray<c3DBatchedGeometryRegion> regions;
        // Region 0 is the root at offset 0 with six instances; region 1 starts four instances in
        // and holds two.
        regions.PushBack({-1, {0, 0, 0}, {4, 1, 4}, 0, 6});
        regions.PushBack({-1, {1, 0, 1}, {2, 1, 2}, 4, 2});
        geometry->SetRegions(regions);
        if (subMesh != nullptr)
            geometry->AddSubMesh(subMesh);
        return geometry;
    }

    // The copy placed in a scene (ready), given the template sub-mesh. Sub-mesh copies do not
    // carry their buffers, so the sub-mesh is added to the copy.
    c3DBatchedGeometry* Placed(const c3DBatchedGeometry& source, c3DSubMesh* subMesh)
    {
        // The clone's finished copy notification gives it the source's regions and makes it ready.
        auto* copy = Held(static_cast<c3DBatchedGeometry*>(CloneObject(&source, nullptr, -1)));
        copy->AddSubMesh(subMesh);
        return copy;
    }

    cObject* LoadXml(cObjectLoader& loader, const std::string& text)
    {
        cFixMemoryStream stream(text.data(), text.size());
        EXPECT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        // Null on a failed load; callers then print the loader's error text.
        cObject* root = loader.LoadFromStream(0, stream, nullptr);
        if (root != nullptr)
            Held(root);
        return root;
    }

    cTestVertexBuffer* m_geometryBuffer = nullptr;
    cTestVertexBuffer* m_instanceBuffer = nullptr;
    std::vector<cObject*> m_owned;
};

}  // namespace

TEST_F(BatchedGeometry, TwoRegionsBuildFourPassesOfRegionSubMeshes)
{
    // No queue is current here, so only the scene-side sub-meshes are checked.
    c3DBatchedGeometry* geometry = Placed(*FileTemplate(), Template());
    ASSERT_TRUE(geometry->Ready());
    geometry->SetBuildSwitch(true);
    geometry->Init();

    EXPECT_EQ(Names(*geometry), (std::vector<std::string>{"detObjSM_0_0", "detObjSM_1_0", "detObjSM_0_1",
                                                          "detObjSM_1_1", "detObjSM_0_2", "detObjSM_1_2",
                                                          "detObjSM_0_3", "detObjSM_1_3"}))
        << "the template is gone";
    const uint32_t stride = m_instanceBuffer->format->Stride();
    ASSERT_GT(stride, 0u);
    // The root size times the stride: the byte length of one copy of the instance set.
    const uint32_t span = 6 * stride;
    const uint32_t counts[] = {6, 2};
    const uint32_t offsets[] = {0, 4 * stride};
    for (int32_t i = 0; i < geometry->SubMeshCount(); ++i) {
        const c3DSubMesh* subMesh = geometry->SubMeshAt(i);
        // Regions alternate within each pass, so index 3 is region 1 of pass 1.
        const int32_t region = i % 2;
        const uint32_t pass = static_cast<uint32_t>(i / 2);
        ASSERT_EQ(subMesh->Frequencies().Count(), 2);
        // The region's instance count with the indexed-geometry flag, for example 6 | 0x40000000
        // for the root.
        EXPECT_EQ(subMesh->Frequencies()[0], counts[region] | 0x40000000u) << i;
        EXPECT_EQ(subMesh->Frequencies()[1], 0x80000001u) << i;
        // Example: index 5 is region 1 of pass 2, at 4 * stride + 2 * span = 16 strides.
        EXPECT_EQ(subMesh->StreamValues()[1], offsets[region] + pass * span) << i;
        EXPECT_EQ(subMesh->VertexBufferAt(1), m_instanceBuffer);
        EXPECT_EQ(subMesh->IndexBuffer(), m_geometryBuffer);
        EXPECT_EQ(subMesh->Material(), g_material);
        EXPECT_TRUE(subMesh->HasFlags(kSubMeshInstanced));
    }
    // The last lookup asked for the detail-object material, and every sub-mesh got the same shared
    // material.
    EXPECT_STREQ(g_materialAsked.CStr(), "common/render/materials/system/detailobjectspan.mat");
    // The node's own Init ran after the build.
    EXPECT_TRUE(geometry->HasFlags(kObjectInitialised));
}

// The render side draws each region sub-mesh's instances from its offset into the instance stream.
TEST_F(BatchedGeometry, EachRegionSubMeshReachesTheRenderSideWithItsRangeStreamsAndInstanceOffset)
{
    // With this queue in place, the geometry's commands are queued instead of skipped. Ending the
    // batch and draining runs them, after which each sub-mesh's twin can be inspected.
    auto* queue = new (5) cRC3DToRI();
    c3DBatchedGeometry* geometry = Placed(*FileTemplate(), Template());
    geometry->SetBuildSwitch(true);
    geometry->Init();
    queue->EnqueueEndOfBatch();
    queue->Drain();

    const uint32_t stride = m_instanceBuffer->format->Stride();
    ASSERT_EQ(geometry->SubMeshCount(), 8);
    for (int32_t i = 0; i < geometry->SubMeshCount(); ++i) {
        const c3DSubMesh* subMesh = geometry->SubMeshAt(i);
        EXPECT_TRUE(subMesh->HasFlags(kObjectInitialised)) << i;
        // TwinOf gives the render-side sub-mesh behind a cell.
        const auto* twin = TwinOf<cRISubMesh>(subMesh->RenderCell());
        ASSERT_NE(twin, nullptr) << i;
        EXPECT_EQ(twin->DrawRange().numVertices, 4u) << i;
        EXPECT_EQ(twin->DrawRange().primitiveCount, 2u) << i;
        ASSERT_EQ(twin->VertexBuffers().Count(), 2) << i;
        ASSERT_EQ(twin->Frequencies().Count(), 2) << i;
        EXPECT_EQ(twin->Frequencies()[0], subMesh->Frequencies()[0]) << i;
        ASSERT_EQ(twin->StreamOffsets().Count(), 2) << i;
        EXPECT_EQ(twin->StreamOffsets()[1], subMesh->StreamValues()[1]) << i;
    }
    // Index 3 is region 1 of pass 1: 4 strides into the instance set plus one span of 6 strides.
    EXPECT_EQ(TwinOf<cRISubMesh>(geometry->SubMeshAt(3)->RenderCell())->StreamOffsets()[1], 4 * stride + 6 * stride)
        << "region 1 of pass 1";
    // Held objects are released while the queue still exists, and the destruction commands they
    // queue are drained before the queue is deleted. Clearing the list keeps TearDown from
    // releasing them a second time.
    for (cObject* object : m_owned)
        object->Release();
    m_owned.clear();
    queue->EnqueueEndOfBatch();
    queue->Drain();
    delete queue;
}

TEST_F(BatchedGeometry, TheDualRootAddsOneSubMeshPerRegionOnTheFifthCopy)
{
    c3DBatchedGeometry* geometry = Placed(*FileTemplate(), Template());
    // Set on the placed copy before Init, which is when the build reads it.
    geometry->SetDualRoot(true);
    geometry->SetBuildSwitch(true);
    geometry->Init();
    // Two regions times four passes, plus one dual-root sub-mesh per region.
    ASSERT_EQ(geometry->SubMeshCount(), 10);
    EXPECT_STREQ(geometry->SubMeshAt(8)->GetName().CStr(), "detObjSM_Dual_0");
    EXPECT_STREQ(geometry->SubMeshAt(9)->GetName().CStr(), "detObjSM_Dual_1");
    const uint32_t stride = m_instanceBuffer->format->Stride();
    const uint32_t span = 6 * stride;
    // Dual-root sub-meshes start after four spans, on the fifth copy: region 0 at 24 strides, and
    // region 1 at 4 + 24 strides.
    EXPECT_EQ(geometry->SubMeshAt(8)->StreamValues()[1], 4 * span);
    EXPECT_EQ(geometry->SubMeshAt(9)->StreamValues()[1], 4 * stride + 4 * span);
    // A dual-root sub-mesh draws the same instance count as its region's pass sub-meshes.
    EXPECT_EQ(geometry->SubMeshAt(9)->Frequencies()[0], 2u | 0x40000000u);
}

TEST_F(BatchedGeometry, NothingIsBuiltUnlessReadySwitchedOnAndGivenAnInstanceStream)
{
    struct Case {
        const char* what;
        bool placed;
        bool switched;
        int32_t vertexBuffers;
        bool regions;
    };
    // In the unplaced case, the file template itself gets the template sub-mesh and is initialised
    // directly. In the other cases the source has no sub-mesh, and the copy is given a template
    // with one or two vertex buffers.
    const Case cases[] = {
        {"a file template is not ready", false, true, 2, true},
        {"not switched on", true, false, 2, true},
        {"no instance stream", true, true, 1, true},
        {"no regions", true, true, 2, false},
    };
    for (const Case& c : cases) {
        c3DBatchedGeometry* source = FileTemplate(c.placed ? nullptr : Template(c.vertexBuffers));
        // The regions are emptied before copying, so the copy has none.
        if (!c.regions)
            source->SetRegions(cArray<c3DBatchedGeometryRegion>());
        c3DBatchedGeometry* geometry = c.placed ? Placed(*source, Template(c.vertexBuffers)) : source;
        geometry->SetBuildSwitch(c.switched);
        geometry->Init();
        // Each case stops before the template is removed, so it stays the only sub-mesh.
        EXPECT_EQ(Names(*geometry), std::vector<std::string>{"template"}) << c.what;
        EXPECT_TRUE(geometry->HasFlags(kObjectInitialised)) << c.what << ": the node's Init still runs";
    }
}

TEST_F(BatchedGeometry, AMissingTemplateTextureIsTheDefaultDetailTexture)
{
    c3DTextureDesc desc;
    desc.name = "grass";
    c3DTexture* grass = Held(new c3DTexture(desc));
    desc.name = "grass_normal";
    c3DTexture* normal = Held(new c3DTexture(desc));
    desc.name = "authored";
    c3DTexture* authored = Held(new c3DTexture(desc));
    g_detailTextures[0] = grass;
    g_detailTextures[1] = normal;
    // Defaults for slots 0 and 1, handed out only while this source is installed.
    SetDefaultDetailTextureSource([](int32_t index) { return g_detailTextures[index]; });

    c3DSubMesh* source = Template();
    source->SetMaterial(g_material);
    // Only the Diffuse slot is authored, which leaves the Normal slot to the default.
    source->SetTexture(cString("Diffuse"), authored);
    c3DBatchedGeometry* geometry = Placed(*FileTemplate(), source);
    geometry->SetBuildSwitch(true);
    geometry->Init();
    ASSERT_EQ(geometry->SubMeshCount(), 8);
    // Index 3 stands for any region sub-mesh, since all of them copy the template's bindings.
    EXPECT_EQ(geometry->SubMeshAt(3)->FindTexture(cString("Diffuse")), authored) << "an authored texture stays";
    EXPECT_EQ(geometry->SubMeshAt(3)->FindTexture(cString("Normal")), normal);
}

TEST_F(BatchedGeometry, SavingAndLoadingGiveBackTheRegionsWithTheArraysEmpty)
{
    c3DBatchedGeometry* saved = FileTemplate();
    cMemoryStream stream;
    // The save writes binary objects, and the load below opens the stream in the same mode.
    ASSERT_TRUE(stream.Open(StreamWrite | StreamNoHeader | StreamBinaryObjects));
    cObjectSaver saver;
    ASSERT_TRUE(saver.SaveBinary(saved, stream));
    // OnSave emptied the arrays again at the end of the save.
    EXPECT_EQ(RegionArrayElements(*saved), 0) << "filled only while saving";
    stream.Close();
    const cByteArray& bytes = stream.GetBytes();

    cObjectLoader loader;
    cFixMemoryStream input(bytes.GetData(), bytes.GetLength());
    ASSERT_TRUE(input.Open(StreamRead | StreamNoHeader | StreamBinaryObjects));
    cObject* root = loader.LoadFromStream(0, input, nullptr);
    ASSERT_NE(root, nullptr) << loader.ErrorText().CStr();
    Held(root);
    ASSERT_TRUE(root->IsA(c3DBatchedGeometry::Class()));
    auto* loaded = static_cast<c3DBatchedGeometry*>(root);
    ASSERT_EQ(loaded->Regions().Count(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        const c3DBatchedGeometryRegion& a = saved->Regions()[i];
        const c3DBatchedGeometryRegion& b = loaded->Regions()[i];
        // Every field of each region, corners included, must come back byte for byte.
        EXPECT_EQ(std::memcmp(&a, &b, sizeof(a)), 0) << i;
    }
    EXPECT_EQ(RegionArrayElements(*loaded), 0);
    // Loading runs no copy notification, so the loaded geometry is a not-ready template.
    EXPECT_FALSE(loaded->Ready());
}

TEST_F(BatchedGeometry, AHandWrittenFileLoadsItsTwoRegionsAndBuilds)
{
    cObjectLoader loader;
    // The element names are mapped to properties through kDesc's made-up ids.
    cObject* root = LoadXml(loader, XmlFile(kTwoRegions));
    ASSERT_NE(root, nullptr) << loader.ErrorText().CStr();
    auto* loaded = static_cast<c3DBatchedGeometry*>(root);
    ASSERT_EQ(loaded->Regions().Count(), 2);
    EXPECT_EQ(loaded->Regions()[1].offset, 4);
    EXPECT_EQ(loaded->Regions()[1].size, 2);
    EXPECT_EQ(loaded->Regions()[1].maxCorner.z, 2.0f);
    EXPECT_EQ(loaded->Regions()[0].nextIndexOnSameHierLevel, -1);
    // DualRoot is read as a plain property, not through the region arrays.
    EXPECT_TRUE(loaded->DualRoot());
    EXPECT_EQ(RegionArrayElements(*loaded), 0);

    c3DBatchedGeometry* geometry = Placed(*loaded, Template());
    geometry->SetBuildSwitch(true);
    geometry->Init();
    // Two regions times four passes, plus two dual-root sub-meshes: 10.
    EXPECT_EQ(geometry->SubMeshCount(), 10);
}

TEST_F(BatchedGeometry, RegionArraysOfUnequalLengthsRebuildOnlyTheRegionsAllDescribe)
{
    struct Case {
        const char* what;
        const char* arrays;
        int32_t regions;
    };
    // Each case builds with the dual root on. A region count of -1 skips the count check: the
    // loader only has to accept the file, and the build then follows whatever regions were read.
    const Case cases[] = {
        {"more next indices than sizes",
         R"(<NextIndexOnSameHierLevel v="3"><e v="-1"/><e v="2"/><e v="-1"/></NextIndexOnSameHierLevel>
            <RegionMinCorners v="3"><e v="0, 0, 0"/><e v="0, 0, 0"/><e v="0, 0, 0"/></RegionMinCorners>
            <RegionMaxCorners v="3"><e v="1, 1, 1"/><e v="1, 1, 1"/><e v="1, 1, 1"/></RegionMaxCorners>
            <RegionOffsets v="3"><e v="0"/><e v="1"/><e v="2"/></RegionOffsets>
            <RegionSizes v="1"><e v="3"/></RegionSizes>)",
         1},
        {"corners missing",
         R"(<NextIndexOnSameHierLevel v="2"><e v="-1"/><e v="-1"/></NextIndexOnSameHierLevel>
            <RegionOffsets v="2"><e v="0"/><e v="1"/></RegionOffsets>
            <RegionSizes v="2"><e v="2"/><e v="1"/></RegionSizes>)",
         0},
        {"empty arrays",
         R"(<NextIndexOnSameHierLevel v="0"/><RegionMinCorners v="0"/><RegionMaxCorners v="0"/>
            <RegionOffsets v="0"/><RegionSizes v="0"/>)",
         0},
        {"counts larger than the elements given",
         R"(<NextIndexOnSameHierLevel v="9"><e v="-1"/></NextIndexOnSameHierLevel>
            <RegionMinCorners v="9"><e v="0, 0, 0"/></RegionMinCorners>
            <RegionMaxCorners v="9"><e v="1, 1, 1"/></RegionMaxCorners>
            <RegionOffsets v="9"><e v="0"/></RegionOffsets>
            <RegionSizes v="9"><e v="-5"/></RegionSizes>)",
         -1},
    };
    for (const Case& c : cases) {
        cObjectLoader loader;
        cObject* root = LoadXml(loader, XmlFile(std::string("<c3DBatchedGeometry>") + c.arrays + "</c3DBatchedGeometry>"));
        ASSERT_NE(root, nullptr) << c.what << ": " << loader.ErrorText().CStr();
        auto* loaded = static_cast<c3DBatchedGeometry*>(root);
        // A negative expected count marks a case whose region count is not checked.
        if (c.regions >= 0) {
            EXPECT_EQ(loaded->Regions().Count(), c.regions) << c.what;
        }
        EXPECT_EQ(RegionArrayElements(*loaded), 0) << c.what;

        c3DBatchedGeometry* geometry = Placed(*loaded, Template());
        geometry->SetBuildSwitch(true);
        geometry->SetDualRoot(true);
        geometry->Init();
        // With the dual root each region yields five sub-meshes, so the one region of "more next
        // indices than sizes" gives 5. With no regions, the template stays as the only sub-mesh.
        EXPECT_EQ(geometry->SubMeshCount(), loaded->Regions().Count() == 0 ? 1 : 5 * loaded->Regions().Count())
            << c.what;
    }
}
