#pragma once
// Shader parameters of 2D draws: values the game side sets by name (SetParam, integer values)
// and the render side applies when the batch draws (Apply, visualization thread): each class
// selects its own programs (and states) in the 2D bridge and writes its global shader constants.
// A draw item references the object, so the values are read when the batch executes. Each class
// finds its constants in the global constant table at construction (-1 while there is no table).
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

class cRI2DBridge;
struct cRI2DDrawRecord;

class cR2DShaderParams : public cObject {
    BRISOLT_CLASS(cR2DShaderParams, cObject);

public:
    virtual void SetParam(const cString& name, int32_t value) = 0;
    // Render side, while the bridge draws a batch: replaces programs and states in the draw
    // record and writes the constants.
    virtual void Apply(cRI2DDrawRecord& draw, const cRI2DBridge& bridge) = 0;

protected:
    // The constant's index in the global table, added when absent.
    static int32_t FindConstant(const char* name, uint32_t floats);
    // The blend "Normal", the rasterizer with scissor, "NoStencilNoDepth" and sampler 0
    // "WrapPoint" of the debug pages' effects.
    static void BindOverlayStates(cRI2DDrawRecord& draw, const cRI2DBridge& bridge);
};

class cR2DShaderParamsProperty : public cR2DShaderParams {
    BRISOLT_CLASS(cR2DShaderParamsProperty, cR2DShaderParams);

public:
    cR2DShaderParamsProperty();
    void SetParam(const cString& name, int32_t value) override;
    // The property programs; "LightColor" and "DarkColor".
    void Apply(cRI2DDrawRecord& draw, const cRI2DBridge& bridge) override;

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
    // The texture-debug programs with the overlay states; every constant, "GridDivider" being
    // the first texture's size over 32 (1, 1 without texture; kept) and "DepthScaler" 1/(2^24 - 1)
    // for a D24S8 texture, 1/65,535 for D16, else 1.
    void Apply(cRI2DDrawRecord& draw, const cRI2DBridge& bridge) override;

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
    // The circle-fader programs (textured with Bitmap) with the overlay states; "Center",
    // "InnerRadius", "OutterRadius".
    void Apply(cRI2DDrawRecord& draw, const cRI2DBridge& bridge) override;

    float Center[2] = {0, 0};
    float InnerRadius = 1;
    float OutterRadius = 1;
    bool Bitmap = false;   // the textured variant
    int32_t CenterConstant = -1;
    int32_t InnerRadiusConstant = -1;
    int32_t OutterRadiusConstant = -1;
};
