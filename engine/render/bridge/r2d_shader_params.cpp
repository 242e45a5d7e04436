/*
 * Turns named integer parameters from 2D draws into shader constants for three special gui
 * shaders: a property colour pair, a texture debug view and a circle fader. Each class looks up
 * its constant indices once at construction, and SetParam stores incoming values as floats. Apply
 * binds the matching program pair from the bridge, sets overlay states for the debug and fader
 * shaders, and writes the stored values into the draw record. Names a class does not recognise are
 * ignored, so those values keep their previous contents.
 */
#include "engine/render/bridge/r2d_shader_params.h"

#include "engine/render/bridge/ri_2d_bridge.h"
#include "engine/render/platform/ri_texture.h"
#include "engine/render/platform/state_blocks.h"
#include "engine/render/platform/texture_formats.h"
#include "engine/render/programs/ri_shader.h"
#include "engine/render/shaders/shader_const_server.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cR2DShaderParams);
BRISOLT_REGISTER_CLASS(cR2DShaderParamsProperty);
BRISOLT_REGISTER_CLASS(cR2DShaderParamsDebugTexture);
BRISOLT_REGISTER_CLASS(cR2DShaderParamsCircleFader);

namespace {

// The channel a one-letter-suffixed name ("L_R", "D_A") selects in `prefix`'s colour, or -1.
int32_t ColourChannel(const cString& name, char prefix)
{
    static const char kChannels[] = "RGBA";
    for (int32_t channel = 0; channel < 4; ++channel) {
        const char text[4] = {prefix, '_', kChannels[channel], 0};
        if (name.EqualsCStr(text)) {
            return channel;
        }
    }
    return -1;
}

// Any nonzero value counts as on.
float Flag(int32_t value)
{
    return value != 0 ? 1.0f : 0.0f;
}

constexpr int32_t kFormatD16 = 25;
constexpr int32_t kBlendNormal = 1;
constexpr int32_t kStencilNone = 0;
constexpr int32_t kSamplerWrapPoint = 0;

void BindPrograms(cRI2DDrawRecord& draw, const cRI2DBridge::cProgramPair& pair)
{
    draw.fragmentProgram = pair.fragment;
    draw.vertexProgram = pair.vertex;
}

// The depth texture's values reach the shader as fractions of its largest depth.
float DepthScalerOf(const cRITexture* texture)
{
    const int32_t format = texture != nullptr ? texture->Desc().format : kFormatUnspecified;
    // 16777215 and 65535 are the largest 24-bit and 16-bit depth values; a null texture or any
    // other format gives 1.
    if (format == kFormatD24S8)
        return 1.0f / 16777215.0f;
    return format == kFormatD16 ? 1.0f / 65535.0f : 1.0f;
}

}  // namespace

int32_t cR2DShaderParams::FindConstant(const char* name, uint32_t floats)
{
    cRIShaderConstServer* server = cRIShaderConstServer::Current();
    // Returns -1 without a current server.
    return server != nullptr ? server->FindOrAddConstant(cString(name), floats, 1) : -1;
}

// Replaces only sampler 0's state block; its texture stays bound, which the debug-texture Apply
// reads right after.
void cR2DShaderParams::BindOverlayStates(cRI2DDrawRecord& draw, const cRI2DBridge& bridge)
{
    draw.blend = bridge.Blend(kBlendNormal);
    draw.rasterizer = bridge.Rasterizer(1);
    draw.depthStencil = bridge.DepthStencil(kStencilNone);
    draw.samplers[0].block = bridge.Sampler(kSamplerWrapPoint);
}

cR2DShaderParamsProperty::cR2DShaderParamsProperty()
    : LightColorConstant(FindConstant("LightColor", 4)), DarkColorConstant(FindConstant("DarkColor", 4))
{
}

void cR2DShaderParamsProperty::SetParam(const cString& name, int32_t value)
{
    if (const int32_t channel = ColourChannel(name, 'L'); channel >= 0) {
        // Channel values are bytes scaled to 0..1: 255 gives 1, and 51 gives 0.2.
        LightColor[channel] = float(value) * (1.0f / 255.0f);
    } else if (const int32_t dark = ColourChannel(name, 'D'); dark >= 0) {
        DarkColor[dark] = float(value) * (1.0f / 255.0f);
    }
}

void cR2DShaderParamsProperty::Apply(cRI2DDrawRecord& draw, const cRI2DBridge& bridge)
{
    // Property draws keep the blend, rasterizer and sampler states they already had; only programs
    // and colours change.
    BindPrograms(draw, bridge.ParamPrograms(cRI2DBridge::kPropertyPrograms));
    cRI2DBridge::WriteConstant(draw, LightColorConstant, LightColor, 4);
    cRI2DBridge::WriteConstant(draw, DarkColorConstant, DarkColor, 4);
}

cR2DShaderParamsDebugTexture::cR2DShaderParamsDebugTexture()
{
    static const struct {
        const char* name;
        uint32_t floats;
    } kConstants[kConstantCount] = {
        {"IsRenderModeRGBA", 1}, {"IsRenderModeHDR", 1}, {"IsRenderModeDepth", 1}, {"IsRenderModeNormal", 1},
        {"RGBAMultiplier", 4},   {"Saturation", 1},      {"IsAlphaBlended", 1},    {"IsPremultiplied", 1},
        {"IsNormalized", 1},     {"MipLevel", 1},        {"GridDivider", 2},       {"DepthScaler", 1},
    };
    for (int32_t i = 0; i < kConstantCount; ++i) {
        // Constants[i] follows the table order, which Apply's index names rely on.
        Constants[i] = FindConstant(kConstants[i].name, kConstants[i].floats);
    }
}

void cR2DShaderParamsDebugTexture::SetParam(const cString& name, int32_t value)
{
    static const char* const kChannels[4] = {"R", "G", "B", "A"};
    if (name.EqualsCStr("RenderMode")) {
        for (int32_t mode = 0; mode < 4; ++mode) {
            // One-hot: a value of 2 gives {0, 0, 1, 0}, and a value outside 0..3 turns all four
            // off.
            RenderMode[mode] = mode == value ? 1.0f : 0.0f;
        }
    } else if (name.EqualsCStr("Luminance")) {
        Saturation = value != 0 ? 0.0f : 1.0f;
    } else if (name.EqualsCStr("BlendMode")) {
        // Values outside 0..2 leave both flags as they were, and 0 clears both.
        if (value >= 0 && value <= 2) {
            IsAlphaBlended = value == 1 ? 1.0f : 0.0f;
            IsPremultiplied = value == 2 ? 1.0f : 0.0f;
        }
    } else if (name.EqualsCStr("IsNormalized")) {
        IsNormalized = Flag(value);
    } else if (name.EqualsCStr("MipLevel")) {
        MipLevel = float(value);
    } else {
        // The single-letter names R, G, B and A switch each channel of the multiplier; any other
        // name is dropped.
        for (int32_t channel = 0; channel < 4; ++channel) {
            if (name.EqualsCStr(kChannels[channel])) {
                RGBAMultiplier[channel] = Flag(value);
            }
        }
    }
}

void cR2DShaderParamsDebugTexture::Apply(cRI2DDrawRecord& draw, const cRI2DBridge& bridge)
{
    BindPrograms(draw, bridge.ParamPrograms(cRI2DBridge::kTextureDebugPrograms));
    BindOverlayStates(draw, bridge);
    const cRITexture* texture = draw.samplerCount > 0 ? draw.samplers[0].texture.Get() : nullptr;
    // Integer division: a 256 by 100 texture gives 8 by 3, and one narrower than 32 gives 0. With
    // no texture, the result is 1 by 1.
    GridDivider[0] = texture != nullptr ? float(texture->Desc().width / 32) : 1.0f;
    GridDivider[1] = texture != nullptr ? float(texture->Desc().height / 32) : 1.0f;
    const float depthScaler = DepthScalerOf(texture);
    for (int32_t mode = 0; mode < 4; ++mode)
        cRI2DBridge::WriteConstant(draw, Constants[kIsRenderModeRGBA + mode], &RenderMode[mode], 1);
    cRI2DBridge::WriteConstant(draw, Constants[kRGBAMultiplier], RGBAMultiplier, 4);
    cRI2DBridge::WriteConstant(draw, Constants[kSaturation], &Saturation, 1);
    cRI2DBridge::WriteConstant(draw, Constants[kIsAlphaBlended], &IsAlphaBlended, 1);
    cRI2DBridge::WriteConstant(draw, Constants[kIsPremultiplied], &IsPremultiplied, 1);
    cRI2DBridge::WriteConstant(draw, Constants[kIsNormalized], &IsNormalized, 1);
    cRI2DBridge::WriteConstant(draw, Constants[kMipLevel], &MipLevel, 1);
    cRI2DBridge::WriteConstant(draw, Constants[kGridDivider], GridDivider, 2);
    // The scaler is recomputed on each draw from the bound texture rather than stored.
    cRI2DBridge::WriteConstant(draw, Constants[kDepthScaler], &depthScaler, 1);
}

cR2DShaderParamsCircleFader::cR2DShaderParamsCircleFader()
    : CenterConstant(FindConstant("Center", 2)), InnerRadiusConstant(FindConstant("InnerRadius", 1)),
      OutterRadiusConstant(FindConstant("OutterRadius", 1))
{
}

void cR2DShaderParamsCircleFader::SetParam(const cString& name, int32_t value)
{
    if (name.EqualsCStr("CenterX")) {
        // Coordinates and radii arrive as whole numbers and are stored unscaled.
        Center[0] = float(value);
    } else if (name.EqualsCStr("CenterY")) {
        Center[1] = float(value);
    } else if (name.EqualsCStr("InnerRadius")) {
        InnerRadius = float(value);
    } else if (name.EqualsCStr("OutterRadius")) {
        OutterRadius = float(value);
    }
}

void cR2DShaderParamsCircleFader::Apply(cRI2DDrawRecord& draw, const cRI2DBridge& bridge)
{
    // Bitmap chooses the textured variant of the fader programs.
    BindPrograms(draw, bridge.ParamPrograms(Bitmap ? cRI2DBridge::kCircleBitmapFaderPrograms
                                                   : cRI2DBridge::kCircleFaderPrograms));
    BindOverlayStates(draw, bridge);
    cRI2DBridge::WriteConstant(draw, CenterConstant, Center, 2);
    cRI2DBridge::WriteConstant(draw, InnerRadiusConstant, &InnerRadius, 1);
    cRI2DBridge::WriteConstant(draw, OutterRadiusConstant, &OutterRadius, 1);
}
