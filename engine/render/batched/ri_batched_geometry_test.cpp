/*
 * Checks that a batched geometry writes its per-object constants and the foliage scale into a real
 * vertex program's constant block, and that SetRegions replaces rather than appends. The fixture
 * registers a vertex variation with WorldMatrices at registers 68 to 70, ObjectColor at 71 and
 * cGlobalFoliageScale at 73. It then builds a one-pass material whose two programs the tests pass
 * to ApplyConstants.
 */
#include "engine/render/batched/ri_batched_geometry.h"

#include "engine/render/scene/scene_test_fixture.h"

#include <vector>

namespace {

// A material whose vertex program also reads "cGlobalFoliageScale" (register 73).
class RIBatchedGeometryTest : public RenderSceneTest {
protected:
    void SetUp() override
    {
        RenderSceneTest::SetUp();
        std::vector<uint8_t> code;
        ASSERT_TRUE(WriteShaderByteCode(eShaderKind::Vertex,
                                        {FloatConstant("WorldMatrices", 68, 3), FloatConstant("ObjectColor", 71, 1),
                                         FloatConstant("cGlobalFoliageScale", 73, 1)},
                                        &code));
        m_shader->MutableVariations().Add(cString("mesh_vpdetail.bin"), code.data(), uint32_t(code.size()));
        c3DMaterialDesc desc;
        desc.name = "detail.mat";
        c3DMaterialPassDesc& pass = desc.passes[desc.passCount++];
        pass.vertexProgram = {cString(kMeshShader), cString("vpdetail"), 0};
        pass.fragmentProgram = {cString(kMeshShader), cString("fpmain"), 0};
        pass.buckets[pass.bucketCount++] = "Opaque";
        m_material = Own(new cRIMaterial(*m_platform, desc));
        cRIMaterialPass* first = m_material->Passes()[0];
        first->VertexProgram()->SelectVariation(m_material, 0);
        first->FragmentProgram()->SelectVariation(m_material, 0);
        m_programs[0] = first->VertexProgram();
        m_programs[1] = first->FragmentProgram();
    }

    cRIMaterial* m_material = nullptr;
    cRIShader* m_programs[2] = {};
};

}  // namespace

TEST_F(RIBatchedGeometryTest, ApplyConstantsWritesTheGlobalScaleAfterTheNodeConstants)
{
    auto* geometry = Own(new cRIBatchedGeometry());
    EXPECT_EQ(geometry->GlobalScale(), 1.0f);
    geometry->SetGlobalScale(2.5f);
    mat4x3 world = kMat4x3Identity;
    Mat4x3SetColumn(world, 3, {4, 5, 6});
    geometry->SetWorldMatrix(world);
    geometry->ApplyConstants(m_programs, 0.5f);
    // The block holds four floats per register, so register r starts at r * 4.
    const float* block = m_programs[0]->ConstantBlock();
    EXPECT_EQ(block[73 * 4], 2.5f) << "cGlobalFoliageScale";
    EXPECT_EQ(block[71 * 4 + 3], 0.5f) << "ObjectColor = (1, 1, 1, fade)";
    // World column 3 is the translation (4, 5, 6); its x ends up as the fourth float of register
    // 68.
    EXPECT_EQ(block[68 * 4 + 3], 4.0f) << "WorldMatrices";
}

TEST_F(RIBatchedGeometryTest, SetRegionsReplacesTheRecords)
{
    auto* geometry = Own(new cRIBatchedGeometry());
    const c3DBatchedGeometryRegion regions[] = {{1, {0, 0, 0}, {1, 1, 1}, 0, 8}, {-1, {0, 0, 0}, {1, 1, 1}, 2, 3},
                                                {-1, {0, 0, 0}, {1, 1, 1}, 5, 3}};
    geometry->SetRegions(3, regions);
    // The second call's two records must replace the first three, giving offsets 2 and 5 from
    // regions + 1.
    geometry->SetRegions(2, regions + 1);
    ASSERT_EQ(geometry->Regions().Count(), 2);
    EXPECT_EQ(geometry->Regions()[0].offset, 2);
    EXPECT_EQ(geometry->Regions()[1].offset, 5);
    // A null, zero-length call empties the array.
    geometry->SetRegions(0, nullptr);
    EXPECT_EQ(geometry->Regions().Count(), 0);
}
