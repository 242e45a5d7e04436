/*
 * Tests each shader-parameter class through SetParam alone, reading back the public fields it
 * changed, with no render side involved. Made creates an object holding one reference, and each
 * test drops it with Release at the end. The tests cover one-hot render modes, channel flags that
 * treat any nonzero value as 1, names that must match whole, and colour channels set to value /
 * 255.
 */
#include "engine/render/bridge/r2d_shader_params.h"

#include <gtest/gtest.h>

namespace {

struct ParamCase {
    const char* name;
    int32_t value;
};

// The returned object holds the single reference taken here; the caller must Release it.
template <typename Params>
Params* Made()
{
    auto* params = new Params();
    params->AddRef();
    return params;
}

}  // namespace

TEST(R2DShaderParams, DebugTextureParametersFollowTheirNames)
{
    auto* params = Made<cR2DShaderParamsDebugTexture>();
    // Mode 2 is Depth, so only slot 2 becomes 1 and the other three are cleared.
    params->SetParam("RenderMode", 2);
    EXPECT_EQ(params->RenderMode[0], 0.0f);
    EXPECT_EQ(params->RenderMode[1], 0.0f);
    EXPECT_EQ(params->RenderMode[2], 1.0f);
    EXPECT_EQ(params->RenderMode[3], 0.0f);
    params->SetParam("RenderMode", 4);
    for (float flag : params->RenderMode) {
        EXPECT_EQ(flag, 0.0f) << "an unknown mode clears all four";
    }
    params->SetParam("G", 0);
    // Any nonzero channel value sets the multiplier to 1, so 5 gives 1.0 and 0 gives 0.0.
    params->SetParam("A", 5);
    EXPECT_EQ(params->RGBAMultiplier[1], 0.0f);
    EXPECT_EQ(params->RGBAMultiplier[3], 1.0f);
    // Luminance is the inverse of saturation: 1 turns saturation off, so Saturation becomes 0.
    params->SetParam("Luminance", 1);
    EXPECT_EQ(params->Saturation, 0.0f);
    params->SetParam("BlendMode", 2);
    EXPECT_EQ(params->IsAlphaBlended, 0.0f);
    EXPECT_EQ(params->IsPremultiplied, 1.0f);
    // 3 lies outside 0..2, so both flags keep the values that mode 2 set.
    params->SetParam("BlendMode", 3);
    EXPECT_EQ(params->IsPremultiplied, 1.0f) << "other blend modes change nothing";
    params->SetParam("MipLevel", 3);
    EXPECT_EQ(params->MipLevel, 3.0f);
    // Neither a longer nor a shorter name reaches MipLevel, which stays 3.
    params->SetParam("MipLevels", 5);
    params->SetParam("Mip", 5);
    EXPECT_EQ(params->MipLevel, 3.0f) << "names match whole";
    params->Release();
}

TEST(R2DShaderParams, PropertyAndCircleFaderParametersFollowTheirNames)
{
    auto* property = Made<cR2DShaderParamsProperty>();
    // 255 / 255 = 1 for light green and 51 / 255 = 0.2 for dark alpha; the unknown prefix "X_"
    // leaves light red at its default 0.827.
    property->SetParam("L_G", 255);
    property->SetParam("D_A", 51);
    property->SetParam("X_R", 0);
    EXPECT_EQ(property->LightColor[1], 1.0f);
    EXPECT_FLOAT_EQ(property->DarkColor[3], 0.2f);
    EXPECT_FLOAT_EQ(property->LightColor[0], 0.827f);
    property->Release();

    auto* fader = Made<cR2DShaderParamsCircleFader>();
    // Integer values land unchanged as floats, so 640 reads back as 640.0f.
    const ParamCase cases[] = {{"CenterX", 640}, {"CenterY", 360}, {"InnerRadius", 10}, {"OutterRadius", 200}};
    for (const ParamCase& c : cases) {
        fader->SetParam(c.name, c.value);
    }
    EXPECT_EQ(fader->Center[0], 640.0f);
    EXPECT_EQ(fader->Center[1], 360.0f);
    EXPECT_EQ(fader->InnerRadius, 10.0f);
    EXPECT_EQ(fader->OutterRadius, 200.0f);
    fader->Release();
}
