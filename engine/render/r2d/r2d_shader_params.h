#pragma once
// Shader parameters of 2D draws: values the game side sets by name (SetParam, integer values)
// and the render side writes into global shader constants when the draw runs. A draw item
// references the object, so the values are read when the batch executes. Each class finds its
// constants in the global constant table at construction (-1 while there is no table).
//
// cR2DShaderParamsProperty: "LightColor" and "DarkColor"; "L_R" .. "L_A" and "D_R" .. "D_A"
//   set one channel to value / 255.
// cR2DShaderParamsDebugTexture: the texture view of the debug pages; "RenderMode" 0..3 (RGBA,
//   HDR, Depth, Normal; other values clear all four), "R" "G" "B" "A" (multiplier channel 1 or
//   0), "Luminance" (saturation 0 or 1), "BlendMode" 0..2 (opaque, alpha blended,
//   premultiplied), "IsNormalized", "MipLevel".
// cR2DShaderParamsCircleFader: "CenterX", "CenterY", "InnerRadius", "OutterRadius".
// An unknown name changes nothing.

#include "engine/core/object/object.h"
#include "engine/core/text/string.h"

#include <cstdint>

class cR2DShaderParams : public cObject {
    BRISOLT_CLASS(cR2DShaderParams, cObject);

public:
    virtual void SetParam(const cString& name, int32_t value) = 0;

protected:
    // The constant's index in the global table, added when absent.
    static int32_t FindConstant(const char* name, uint32_t floats);
};

class cR2DShaderParamsProperty : public cR2DShaderParams {
    BRISOLT_CLASS(cR2DShaderParamsProperty, cR2DShaderParams);

public:
    cR2DShaderParamsProperty();
    void SetParam(const cString& name, int32_t value) override;

    float LightColor[4] = {0.827f, 0.827f, 0.827f, 1.0f};
    float DarkColor[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    int32_t LightColorConstant = -1;
    int32_t DarkColorConstant = -1;
};

class cR2DShaderParamsDebugTexture : public cR2DShaderParams {
    BRISOLT_CLASS(cR2DShaderParamsDebugTexture, cR2DShaderParams);

public:
    enum eConstant {
        kIsRenderModeRGBA,
        kIsRenderModeHDR,
        kIsRenderModeDepth,
        kIsRenderModeNormal,
        kRGBAMultiplier,
        kSaturation,
        kIsAlphaBlended,
        kIsPremultiplied,
        kIsNormalized,
        kMipLevel,
        kGridDivider,
        kDepthScaler,
        kConstantCount
    };

    cR2DShaderParamsDebugTexture();
    void SetParam(const cString& name, int32_t value) override;

    float RenderMode[4] = {1, 0, 0, 0};   // one-hot: RGBA, HDR, Depth, Normal
    float RGBAMultiplier[4] = {1, 1, 1, 0};
    float Saturation = 1;
    float IsAlphaBlended = 0;
    float IsPremultiplied = 0;
    float IsNormalized = 0;
    float MipLevel = 0;
    float GridDivider[2] = {16, 16};
    int32_t Constants[kConstantCount] = {};
};

class cR2DShaderParamsCircleFader : public cR2DShaderParams {
    BRISOLT_CLASS(cR2DShaderParamsCircleFader, cR2DShaderParams);

public:
    cR2DShaderParamsCircleFader();
    void SetParam(const cString& name, int32_t value) override;

    float Center[2] = {0, 0};
    float InnerRadius = 1;
    float OutterRadius = 1;
    bool Bitmap = false;   // the textured variant
    int32_t CenterConstant = -1;
    int32_t InnerRadiusConstant = -1;
    int32_t OutterRadiusConstant = -1;
};
