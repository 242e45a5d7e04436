/*
 * Tests cRISubMesh through the program-resources fixture: LOD ranges and their fallback, the flag
 * bits, per-stream offsets and frequencies with their unpack bindings, and how a material preset
 * is found in the ".psts" resource named after the material.
 */
#include "engine/render/meshes/ri_sub_mesh.h"

#include "engine/render/materials/material_preset_resource.h"
#include "engine/render/platform/ri_buffer.h"
#include "engine/render/programs/programs_test_fixture.h"

class RenderSubMeshTest : public ProgramResourcesTest {
protected:
    // Makes a four-element vertex buffer through the fixture's platform; each test releases the
    // buffers it gets.
    cRIVertexBufferWDX9* Buffer()
    {
        cRIVertexBufferDesc desc;
        desc.count = 4;
        return m_platform->CreateVertexBuffer(desc);
    }
};

TEST_F(RenderSubMeshTest, LodRangesTruncateAndTheLastServesDeeperLevels)
{
    cRISubMesh mesh;
    EXPECT_STREQ(mesh.GetName().CStr(), "DefaultRISubMesh");
    // Draw range {topology 4, start vertex 0, 30 vertices, start index 6, 10 primitives}. With no
    // LOD ranges, every level falls back to it, so level 2 gives start index 6.
    mesh.SetDrawRange({4, 0, 30, 6, 10, 1.0f});
    EXPECT_EQ(mesh.RangeForLod(2).startIndex, 6) << "no LOD ranges: the draw range";
    const float pairs[] = {2.9f, 100.7f, 40.0f, 20.2f};
    // Only two pairs are read. (2.9, 100.7) truncates to start 2 and 100 primitives, and (40.0,
    // 20.2) truncates to 40 and 20.
    mesh.SetLodParams(0.5f, pairs, 2);
    EXPECT_EQ(mesh.MaxLodFactor(), 0.5f);
    EXPECT_EQ(mesh.RangeForLod(0).startIndex, 2);
    EXPECT_EQ(mesh.RangeForLod(0).primitiveCount, 100);
    EXPECT_EQ(mesh.RangeForLod(3).startIndex, 40) << "level 3 of two ranges uses the second";
    // 0xFF keeps only bits 0-2, so all of bits 10-12 are set. The later call with 1 replaces them
    // and leaves only bit 10.
    mesh.SetSubMeshFlags(0xFF);
    EXPECT_TRUE(mesh.HasFlags(cRISubMesh::kFlagMask));
    mesh.SetSubMeshFlags(1);
    EXPECT_TRUE(mesh.HasFlags(1u << 10));
    EXPECT_FALSE(mesh.HasFlags(1u << 11));
}

TEST_F(RenderSubMeshTest, StreamOffsetsAndFrequenciesStayInsideTheirStreams)
{
    cRIVertexBuffer* buffers[3] = {Buffer(), Buffer(), Buffer()};
    const uint32_t frequencies[3] = {1, 2, 3};
    const cRIUnpackDesc unpack[2] = {{2.0f, 0.5f, 1, 0}, {3.0f, 0.0f, 9, 0}};
    cRISubMesh mesh;
    // No declaration is given. Unpack code 1 binds the position constant with scale 2.0, while
    // code 9 has no constant, so its index stays -1.
    mesh.SetBuffers(buffers, 3, frequencies, 3, nullptr, unpack, 2);
    EXPECT_STREQ(mesh.UnpackBindings()[0].constantName.CStr(), "PosUnpack");
    EXPECT_EQ(mesh.UnpackBindings()[0].scale, 2.0f);
    EXPECT_EQ(mesh.UnpackBindings()[1].constantIndex, -1) << "no unpack constant for that code";

    // Each of the three streams starts at offset zero, and only stream 2 changes here.
    mesh.SetStreamOffset(2, 48);
    ASSERT_EQ(mesh.StreamOffsets().Count(), 3);
    EXPECT_EQ(mesh.StreamOffsets()[0], 0u);
    EXPECT_EQ(mesh.StreamOffsets()[1], 0u);
    EXPECT_EQ(mesh.StreamOffsets()[2], 48u);
    // Streams 3 and -1 lie outside the three sized arrays, so these calls change nothing. Stream
    // 1's frequency word is stored exactly as given.
    mesh.SetStreamOffset(3, 7);
    mesh.SetStreamOffset(-1, 7);
    mesh.SetStreamFrequency(3, 9);
    mesh.SetStreamFrequency(1, 0x40000002u);
    EXPECT_EQ(mesh.StreamOffsets().Count(), 3) << "streams beyond the buffers are ignored";
    EXPECT_EQ(mesh.Frequencies().Count(), 3);
    EXPECT_EQ(mesh.Frequencies()[1], 0x40000002u);
    for (cRIVertexBuffer* buffer : buffers)
        buffer->Release();
}

TEST_F(RenderSubMeshTest, PresetsComeFromTheMaterialsPstsFile)
{
    // "Cars\\Body.MAT" loses ".MAT", gains ".psts", is lower-cased and gets a forward slash.
    // "abcd" and "ab" have four or fewer characters, so only the extension remains.
    const char* names[][2] = {{"a.mat", "a.psts"}, {"Cars\\Body.MAT", "cars/body.psts"}, {"abcd", ".psts"}, {"ab", ".psts"}};
    for (const auto& n : names)
        EXPECT_STREQ(cRISubMesh::PresetFileOf(cString(n[0])).CStr(), n[1]) << n[0];

    // The name "a.psts" matches PresetFileOf("a.mat"), so a sub mesh whose material is a.mat finds
    // this resource.
    auto* presets = new cMaterialPresetResource();
    presets->SetName(cString("a.psts"));
    Manager().AddResource(presets);
    cRIPresetValue value;
    value.kind = 2;
    cRIMaterialPreset* red = presets->AddPreset(cString("Red"), &value, 1);

    auto* material = new cRIMaterial(cString("a.mat"));
    material->AddRef();
    cRIMaterialConstant constant;
    constant.kind = 2;
    material->AddConstant(constant);
    // No "b.psts" resource exists, which exercises the case where the current preset is kept.
    auto* elsewhere = new cRIMaterial(cString("b.mat"));
    elsewhere->AddRef();
    elsewhere->AddConstant(constant);
    cRISubMesh mesh;
    mesh.SetMaterial(material);
    mesh.BindMaterialPreset(cString("Red"));
    EXPECT_EQ(mesh.MaterialPreset(), red);
    mesh.SetMaterial(elsewhere);
    mesh.BindMaterialPreset(cString("Red"));
    EXPECT_EQ(mesh.MaterialPreset(), red) << "no b.psts: the preset stays";
    mesh.SetMaterial(material);
    mesh.BindMaterialPreset(cString("Blue"));
    EXPECT_EQ(mesh.MaterialPreset(), nullptr) << "a name the file does not hold binds none";
    // The mesh is cleared of its material before the test drops its own references.
    mesh.SetMaterial(nullptr);
    material->Release();
    elsewhere->Release();
}
