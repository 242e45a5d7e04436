/*
 * Runs Lua snippets against one instance of each script-object class and checks the description
 * records they fill. It covers the defaults before any call, the effect of the setters, the
 * copy-on-add behaviour of material passes and samplers, and the capacity limits. The fixture
 * finalizes the class hierarchy, then publishes every object as a Lua global before the test body
 * runs. The objects are fixture members, so each test starts from fresh records.
 */
#include "engine/scene/material/material_desc_objects.h"

#include "engine/core/lua/lua_object_table.h"
#include "engine/core/lua/lua_script_test_support.h"
#include "engine/core/lua/lua_state.h"
#include "engine/core/reflection/class_registry.h"

#include <gtest/gtest.h>

#include <cstring>

// Material scripts run against one object of each script-object class, globals named after
// their roles.
class MaterialScriptObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Asserted first, so that a registry that cannot finish its hierarchy stops SetUp before
        // any object is pushed.
        ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
        Global("material", &material);
        Global("pass", &pass);
        Global("dss", &dss);
        Global("rs", &rs);
        Global("bs", &bs);
        Global("ss", &ss);
        Global("vp", &vp);
    }

    void Global(const char* name, cObject* object)
    {
        // Pushes the object onto the Lua stack and pops it into the named global, so scripts reach
        // it as material, pass, dss and the other names.
        LuaPushObject(state.GetLuaState(), object);
        lua_setglobal(state.GetLuaState(), name);
    }

    // The script text goes into the failure message, so a failing run shows which snippet broke.
    void Run(const std::string& script) { ASSERT_TRUE(RunScript(state, script)) << script; }

    static float FloatOf(uint32_t bits)
    {
        // Parameter values hold float bit patterns; memcpy reinterprets them without breaking
        // aliasing rules, so the bits stored for 0.25 read back as 0.25f.
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    cLuaState state;
    c3DMaterialDescObj material;
    c3DMaterialPassDescObj pass;
    c3DDepthStencilStateBlockDescObj dss;
    c3DRasterizerStateBlockDescObj rs;
    c3DBlendStateBlockDescObj bs;
    c3DSamplerStateBlockDescObj ss;
    c3DShaderDescObj vp;
};

TEST_F(MaterialScriptObjects, StateObjectsStartFromTheirDefaults)
{
    EXPECT_TRUE(dss.desc.depthEnable && dss.desc.depthWriteEnable && !dss.desc.stencilEnable);
    EXPECT_EQ(dss.desc.depthFunction, 1u);
    EXPECT_EQ(dss.desc.stencilReadMask, 255);
    EXPECT_EQ(dss.desc.back.function, 7u);
    EXPECT_EQ(rs.desc.fillMode, 1u);
    EXPECT_EQ(rs.desc.cullMode, 2u);
    EXPECT_TRUE(rs.desc.depthStencilEnable && rs.desc.multisampleEnable && !rs.desc.scissorEnable);
    EXPECT_EQ(bs.desc.targets[7].sourceBlend, 1u);
    EXPECT_EQ(bs.desc.targets[7].writeMask, 15u);
    EXPECT_EQ(ss.desc.filter, 7u);
    EXPECT_EQ(ss.desc.addressW, 2u);
    EXPECT_EQ(ss.desc.maxAnisotropy, 1u);
    EXPECT_EQ(ss.desc.minLod, 13u);
    EXPECT_EQ(ss.desc.srgb, 0.0f);
    EXPECT_TRUE(pass.desc.spuCulling);
    // Even the last of the 32 sampler slots carries the placeholder name before any sampler is
    // added.
    EXPECT_STREQ(material.desc.samplers[31].name.CStr(), "UNINITIALIZED");
}

TEST_F(MaterialScriptObjects, ScriptsFillTheRecords)
{
    // 256 and 511 exercise the uint8_t truncation, and comparing MakeSRGB's result with ss in Lua
    // checks that it returns the same object.
    Run("dss:SetStencilReadMask(256) dss:SetStencilWriteMask(511) dss:SetBackFaceStencilFunc(3)\n"
        "rs:SetCullMode(0) rs:SetDepthBias(0.5)\n"
        "bs:SetBlendEnable(0, true) bs:SetDestBlend(2, 5) bs:SetAlphaToCoverageEnable(true)\n"
        "same = ss:MakeSRGB() == ss\n"
        "ss:SetBorderColor(float4(1, 0.5, 0, 1)) ss:SetComparisionFunc(4)\n"
        "vp:SetName('common/render/shaders/car.hlsl') vp:SetMainFunc('vpmain')\n");
    EXPECT_EQ(dss.desc.stencilReadMask, 0) << "the low 8 bits of 256";
    EXPECT_EQ(dss.desc.stencilWriteMask, 255);
    EXPECT_EQ(dss.desc.back.function, 3u);
    EXPECT_EQ(rs.desc.cullMode, 0u);
    EXPECT_EQ(rs.desc.depthBias, 0.5f);
    EXPECT_TRUE(bs.desc.targets[0].blendEnable);
    EXPECT_EQ(bs.desc.targets[2].destinationBlend, 5u);
    EXPECT_TRUE(bs.desc.alphaToCoverage);
    EXPECT_EQ(GlobalText(state, "same"), "true");
    EXPECT_EQ(ss.desc.srgb, 1.0f);
    EXPECT_EQ(ss.desc.borderColour[1], 0.5f);
    EXPECT_EQ(ss.desc.comparisonFunction, 4u);
    EXPECT_STREQ(vp.desc.function.CStr(), "vpmain");
}

TEST_F(MaterialScriptObjects, MaterialsTakeCopiesAndParametersInOrder)
{
    // ss:SetFilter(8) runs before the samplers are added, so both copies carry filter 8. 'Late' is
    // added after AddPass, so the material's copy of the pass must not include it.
    Run("ss:SetFilter(8) vp:SetName('common/render/shaders/car.hlsl')\n"
        "material:AddSamplerAndDefaultTextureCUBE('Sky', ss, 'common/sky.dds', 3, true)\n"
        "material:AddSampler2D('Diffuse', ss, 7, false)\n"
        "material:AddConstantFloat2('Tint', 0.25, 2)\n"
        "material:AddVariation('Shiny', true)\n"
        "material:AddManualVariation('Wet')\n"
        "pass:SetVertexProgram(vp) pass:AddBucketWithPriority('Opaque', 5) pass:AddBucket('Glow')\n"
        "material:AddPass(pass)\n"
        "pass:AddBucketWithPriority('Late', 9)\n"
        "material:SetConditionalSurveyBucket('Survey')\n");
    ASSERT_EQ(material.desc.samplerCount, 2);
    EXPECT_EQ(material.desc.samplers[0].dimension, 3u);
    EXPECT_STREQ(material.desc.samplers[0].defaultTexture.CStr(), "common/sky.dds");
    EXPECT_EQ(material.desc.samplers[0].argument, 3);
    EXPECT_TRUE(material.desc.samplers[0].flag);
    EXPECT_EQ(material.desc.samplers[0].state.filter, 8u);
    EXPECT_EQ(material.desc.samplers[1].dimension, 1u);
    // AddSampler2D sets no default texture.
    EXPECT_TRUE(material.desc.samplers[1].defaultTexture.IsEmpty());

    // Three parameters appear in call order: the Tint constant, the Shiny variation and the manual
    // Wet variation. Samplers do not count as parameters.
    ASSERT_EQ(material.desc.parameters.Count(), 3);
    const c3DMaterialParamDesc& tint = material.desc.parameters[0];
    EXPECT_EQ(tint.kind, 2u);
    EXPECT_STREQ(tint.comment.CStr(), "No Comment Specified");
    EXPECT_EQ(FloatOf(tint.values[0]), 0.25f);
    EXPECT_EQ(FloatOf(tint.values[1]), 2.0f);
    EXPECT_EQ(tint.values[2], 0u);
    EXPECT_EQ(material.desc.parameters[1].values[0], 1u) << "a variation on by default";
    EXPECT_EQ(material.desc.parameters[2].kind, 6u);

    ASSERT_EQ(material.desc.passCount, 1);
    const c3DMaterialPassDesc& copied = material.desc.passes[0];
    EXPECT_EQ(copied.bucketCount, 2) << "copied when added; later calls change only the pass object";
    EXPECT_EQ(copied.bucketPriority, 0) << "the last of AddBucket and AddBucketWithPriority decides";
    EXPECT_STREQ(copied.vertexProgram.name.CStr(), "common/render/shaders/car.hlsl");
    EXPECT_EQ(pass.desc.bucketPriority, 9);
    EXPECT_STREQ(material.desc.conditionalSurveyBucket.CStr(), "Survey");
}

TEST_F(MaterialScriptObjects, WritesBeyondTheCapacitiesAreIgnored)
{
    // 20 passes, 40 samplers and 20 buckets overflow the 16, 32 and 16 slots. Write masks on
    // targets 8 and -1 fall outside 0 to 7. AddPass(material) and SetBlendState(rs) pass objects
    // of the wrong class.
    Run("for i = 1, 20 do material:AddPass(pass) end\n"
        "for i = 1, 40 do material:AddSampler2D('S' .. i, ss, 0, false) end\n"
        "for i = 1, 20 do pass:AddBucket('B' .. i) end\n"
        "bs:SetWriteMask(8, 3) bs:SetWriteMask(-1, 3) bs:SetBlendEnable(7, true)\n"
        "material:AddPass(material) pass:SetBlendState(rs)\n");
    EXPECT_EQ(material.desc.passCount, 16);
    EXPECT_EQ(material.desc.samplerCount, 32);
    // The 33rd to 40th samplers are dropped, so S32 is the last one kept.
    EXPECT_STREQ(material.desc.samplers[31].name.CStr(), "S32");
    EXPECT_EQ(pass.desc.bucketCount, 16);
    EXPECT_STREQ(pass.desc.buckets[15].CStr(), "B16");
    EXPECT_TRUE(bs.desc.targets[7].blendEnable) << "target 7 is the last one";
    // No target's write mask has moved from 15, so neither out-of-range index reached any target.
    for (const c3DBlendTargetDesc& target : bs.desc.targets)
        EXPECT_EQ(target.writeMask, 15u);
}
