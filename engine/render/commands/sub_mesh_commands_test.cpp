/*
 * Drives sub-mesh commands through a real queue against the test fixture's program resources.
 * SetUp queues the vertex format, two vertex buffers, an index buffer, a two-stream declaration, a
 * texture and a material. Each test queues sub-mesh commands and calls Run, which ends the batch
 * and drains it before twins are inspected. TearDown destroys the shared resources and checks that
 * the live vertex-buffer count has returned to the one recorded in SetUp.
 */
#include "engine/render/commands/sub_mesh_commands.h"

#include "engine/render/commands/buffer_commands.h"
#include "engine/render/commands/material_commands.h"
#include "engine/render/commands/resource_commands.h"
#include "engine/render/materials/material_preset_resource.h"
#include "engine/render/materials/ri_material.h"
#include "engine/render/platform/ri_texture.h"
#include "engine/render/programs/programs_test_fixture.h"

class SubMeshCommandsTest : public ProgramResourcesTest {
protected:
    void SetUp() override
    {
        ProgramResourcesTest::SetUp();
        // Recorded before any buffer is created, so TearDown's comparison counts only buffers this
        // test left alive.
        m_baseVertexBuffers = d3d9_host::LiveObjects(eD3D9Kind::VertexBuffer);
        m_format = AllocateHandleCell();
        const cRIVertexElement elements[] = {{0, 3, 1}};
        EnqueueCreateVertexFormat(m_queue, m_format, elements, 1);
        for (cRIHandleCell*& buffer : m_vertexBuffers) {
            buffer = AllocateHandleCell();
            EnqueueCreateVertexBuffer(m_queue, buffer, 15, 4, m_format, nullptr, 0);
        }
        m_indexBuffer = AllocateHandleCell();
        EnqueueCreateIndexBuffer(m_queue, m_indexBuffer, 15, 6, 1);
        m_declaration = AllocateHandleCell();
        // Both streams use the same format, matching the two vertex buffers that SetUpSubMesh
        // binds.
        cRIHandleCell* streams[] = {m_format, m_format};
        EnqueueCreateVertexDeclaration(m_queue, m_declaration, streams, 2);
        m_texture = AllocateHandleCell();
        cRITextureDesc texture;
        texture.name = "diffuse";
        texture.format = kFormatA8R8G8B8;
        EnqueueCreateTexture(m_queue, m_texture, texture);
        m_material = AllocateHandleCell();
        c3DMaterialDesc material;
        material.name = "a.mat";
        c3DMaterialParamDesc parameter;
        // The parameter kind 2 matches the preset value kind used in EveryCommandReachesTheTwin.
        parameter.kind = 2;
        material.parameters.PushBack(parameter);
        EnqueueCreateMaterial(m_queue, m_material, material);
    }

    void TearDown() override
    {
        for (cRIHandleCell* buffer : m_vertexBuffers)
            EnqueueDestroyBuffer(m_queue, nullptr, buffer);
        EnqueueDestroyBuffer(m_queue, nullptr, m_indexBuffer);
        EnqueueDestroyVertexDeclaration(m_queue, m_declaration);
        for (cRIHandleCell* cell : {m_texture, m_format, m_material})
            EnqueueDestroyResource(m_queue, cell);
        // Destruction is only queued above, so the queue must drain before the live-object count
        // can be compared.
        Run();
        m_platform->Registry().ClearMaterials();
        EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind::VertexBuffer), m_baseVertexBuffers);
        ProgramResourcesTest::TearDown();
    }

    void Run()
    {
        // Enqueue calls do nothing on the render side until the batch is ended and drained; every
        // twin check follows a Run.
        m_queue.EnqueueEndOfBatch();
        m_queue.Drain();
    }

    // Every command a sub-mesh takes, in the order the game side sends them.
    void SetUpSubMesh(cRIHandleCell* cell)
    {
        EnqueueCreateSubMesh(m_queue, cell, cString("wheel"));
        EnqueueInitializeSubMesh(m_queue, cell);
        EnqueueSetSubMeshName(m_queue, cell, cString("front wheel"));
        EnqueueSetSubMeshFlags(m_queue, cell, 5);
        EnqueueSetSubMeshOrderValue(m_queue, cell, -3);
        // numVertices comes from the third field (30) and uvMultiplier from the sixth (2.0f), as
        // the first test checks.
        EnqueueSetSubMeshDrawRange(m_queue, cell, {4, 1, 30, 6, 10, 2.0f});
        const float lod[] = {2.9f, 100.7f};
        EnqueueSetSubMeshLodParams(m_queue, cell, 0.75f, lod, 1);
        // Stream 0's frequency is replaced by the stream-frequency command below, giving
        // 0x40000007; stream 1 keeps 0x80000001.
        const uint32_t frequencies[] = {0x40000000u | 3, 0x80000001u};
        const cRIUnpackDesc unpack[] = {{2.0f, 0.5f, 1, 0}};
        EnqueueSetSubMeshBuffers(m_queue, cell, m_vertexBuffers, 2, frequencies, 2, m_declaration, unpack, 1);
        EnqueueSetStreamFrequency(m_queue, cell, 0, 0x40000000u | 7);
        EnqueueSetSubMeshStreamOffset(m_queue, cell, 1, 48);
        EnqueueSetSubMeshIndexBuffer(m_queue, cell, m_indexBuffer);
        const cString samplers[] = {cString("DiffuseMap")};
        EnqueueSetSubMeshTextures(m_queue, cell, samplers, 1, &m_texture, 1);
        EnqueueSetSubMeshMaterial(m_queue, cell, m_material);
        EnqueueSetSubMeshMaterialPreset(m_queue, cell, cString("Red"));
    }

    cRC3DToRI m_queue;
    int m_baseVertexBuffers = 0;
    cRIHandleCell* m_format = nullptr;
    cRIHandleCell* m_vertexBuffers[2] = {};
    cRIHandleCell* m_indexBuffer = nullptr;
    cRIHandleCell* m_declaration = nullptr;
    cRIHandleCell* m_texture = nullptr;
    cRIHandleCell* m_material = nullptr;
};

TEST_F(SubMeshCommandsTest, EveryCommandReachesTheTwin)
{
    // Named a.psts to sit beside the material a.mat, which BindMaterialPreset searches for "Red".
    auto* presets = new cMaterialPresetResource();
    presets->SetName(cString("a.psts"));
    Manager().AddResource(presets);
    cRIPresetValue value;
    value.kind = 2;
    cRIMaterialPreset* red = presets->AddPreset(cString("Red"), &value, 1);

    cRIHandleCell* cell = AllocateHandleCell();
    SetUpSubMesh(cell);
    Run();
    cRISubMesh* subMesh = TwinOf<cRISubMesh>(cell);
    ASSERT_NE(subMesh, nullptr);
    EXPECT_STREQ(subMesh->GetName().CStr(), "front wheel");
    // Flags 5 sets switches 0 and 2, which land on flag bits 10 and 12.
    EXPECT_TRUE(subMesh->HasFlags(1u << 10) && subMesh->HasFlags(1u << 12)) << "switches 0 and 2";
    EXPECT_FALSE(subMesh->HasFlags(1u << 11));
    EXPECT_EQ(subMesh->OrderValue(), -3);
    EXPECT_EQ(subMesh->DrawRange().numVertices, 30u);
    EXPECT_EQ(subMesh->DrawRange().uvMultiplier, 2.0f);
    EXPECT_EQ(subMesh->MaxLodFactor(), 0.75f);
    ASSERT_EQ(subMesh->LodRanges().Count(), 1);
    // The pair {2.9, 100.7} is stored as startIndex 2 and primitiveCount 100.
    EXPECT_EQ(subMesh->LodRanges()[0].startIndex, 2);
    EXPECT_EQ(subMesh->LodRanges()[0].primitiveCount, 100);
    ASSERT_EQ(subMesh->VertexBuffers().Count(), 2);
    EXPECT_EQ(subMesh->VertexBuffers()[1], TwinOf<cRIVertexBuffer>(m_vertexBuffers[1]));
    EXPECT_EQ(subMesh->Frequencies()[0], 0x40000007u);
    EXPECT_EQ(subMesh->Frequencies()[1], 0x80000001u);
    EXPECT_EQ(subMesh->VertexDeclaration(), TwinOf<cRIVertexDeclaration>(m_declaration));
    EXPECT_EQ(subMesh->UnpackBindings()[0].scale, 2.0f);
    ASSERT_EQ(subMesh->StreamOffsets().Count(), 2);
    EXPECT_EQ(subMesh->StreamOffsets()[1], 48u);
    EXPECT_EQ(subMesh->IndexBuffer(), TwinOf<cRIIndexBuffer>(m_indexBuffer));
    EXPECT_STREQ(subMesh->SamplerNames()[0].CStr(), "DiffuseMap");
    EXPECT_EQ(subMesh->Textures()[0], TwinOf<cRITexture>(m_texture));
    EXPECT_EQ(subMesh->Material(), TwinOf<cRIMaterial>(m_material));
    EXPECT_EQ(subMesh->MaterialPreset(), red);

    EnqueueSetSubMeshMaterialPreset(m_queue, cell, cString("Absent"));
    Run();
    EXPECT_EQ(subMesh->MaterialPreset(), nullptr) << "a name the preset file lacks clears the preset";
    EnqueueDestroySubMesh(m_queue, cell);
    Run();
}

TEST_F(SubMeshCommandsTest, StreamsBeyondTheBuffersAreIgnored)
{
    cRIHandleCell* cell = AllocateHandleCell();
    SetUpSubMesh(cell);
    // With two vertex buffers only streams 0 and 1 exist; 2, 16, 1000 and -1 must all leave both
    // arrays at two entries.
    for (int32_t stream : {2, 16, 1000, -1}) {
        EnqueueSetStreamFrequency(m_queue, cell, stream, 0xFFFFFFFFu);
        EnqueueSetSubMeshStreamOffset(m_queue, cell, stream, 0xFFFFFFFFu);
    }
    Run();
    cRISubMesh* subMesh = TwinOf<cRISubMesh>(cell);
    EXPECT_EQ(subMesh->Frequencies().Count(), 2);
    EXPECT_EQ(subMesh->StreamOffsets().Count(), 2);
    EXPECT_EQ(subMesh->Frequencies()[1], 0x80000001u) << "unchanged";
    EnqueueDestroySubMesh(m_queue, cell);
    Run();
}

TEST_F(SubMeshCommandsTest, MaterialsSetTwiceOrStillEmptyAndQueuesWithNothingToSend)
{
    cRIHandleCell* cell = AllocateHandleCell();
    EnqueueCreateSubMesh(m_queue, cell, cString("plain"));
    EnqueueSetSubMeshMaterial(m_queue, cell, m_material);
    Run();
    cRISubMesh* subMesh = TwinOf<cRISubMesh>(cell);
    cRIMaterial* material = subMesh->Material();
    ASSERT_NE(material, nullptr);
    // The reference count is captured after the first set, so an unchanged count shows the second
    // set was skipped.
    const int32_t references = material->RefCount();
    EnqueueSetSubMeshMaterial(m_queue, cell, m_material);
    Run();
    EXPECT_EQ(material->RefCount(), references) << "the same material again changes nothing";

    cRIHandleCell* empty = AllocateHandleCell();
    EnqueueSetSubMeshMaterial(m_queue, cell, empty);
    Run();
    EXPECT_EQ(subMesh->Material(), nullptr) << "a cell still empty gives no material";
    const float lod[] = {1.0f, 2.0f};
    EXPECT_FALSE(EnqueueSetSubMeshLodParams(m_queue, cell, 1.0f, lod, 0)) << "no pairs: nothing queued";
    EXPECT_FALSE(EnqueueSetSubMeshTextures(m_queue, cell, nullptr, 0, nullptr, 0)) << "no textures: nothing queued";
    EnqueueDestroySubMesh(m_queue, cell);
    Run();
    // The empty cell never got a twin through the queue, so it is released and freed here instead
    // of by a destroy command.
    ReleaseTwinAndFreeCell(empty);
}

TEST_F(SubMeshCommandsTest, SubMeshesCreatedAndDestroyedInOneFrameLeaveNothing)
{
    // Each round creates, fully sets up and destroys a sub-mesh in one batch; TearDown's
    // vertex-buffer count then shows nothing leaked.
    for (int round = 0; round < 3; ++round) {
        cRIHandleCell* cell = AllocateHandleCell();
        SetUpSubMesh(cell);
        EnqueueDestroySubMesh(m_queue, cell);
        Run();
    }
    // Renaming afterwards checks that the material twin still works after three sub-meshes
    // referenced and released it.
    EnqueueSetMaterialName(m_queue, m_material, cString("renamed.mat"));
    Run();
    EXPECT_STREQ(TwinOf<cRIMaterial>(m_material)->GetName().CStr(), "renamed.mat");
}
