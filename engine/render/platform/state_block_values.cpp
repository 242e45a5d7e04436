/*
 * Turns the engine's blend, depth-stencil, rasterizer and sampler descriptions into Direct3D 9
 * values for the state blocks. Many enum fields map by adding one; fill and cull modes are picked
 * case by case and sampler filters come from a table. Fields the device would ignore, such as
 * depth settings with depth off, stencil settings with stencil off, or anisotropy and border
 * colour when unused, get fixed values so blocks differing only in them translate to equal values.
 * PackBorderColour turns the sampler's float colour into one packed ARGB word.
 */
#include "engine/render/platform/state_block_values.h"

#include "host/d3d9/d3d9.h"

namespace {

// One row of kFilters: the min, mag and mip filters that one description filter value selects.
struct cFilterTriple {
    uint32_t min, mag, mip;
};

constexpr uint32_t P = D3DTEXF_POINT;
constexpr uint32_t L = D3DTEXF_LINEAR;
constexpr uint32_t A = D3DTEXF_ANISOTROPIC;
// Indexed by filter values 0 to 8: rows 0 to 7 step through point and linear like three bits with
// min highest, so 5 gives linear, point, linear; row 8 is anisotropic min with linear mag and mip.
constexpr cFilterTriple kFilters[9] = {{P, P, P}, {P, P, L}, {P, L, P}, {P, L, L}, {L, P, P},
                                       {L, P, L}, {L, L, P}, {L, L, L}, {A, L, L}};
// The filter value that selects anisotropy, the last row of kFilters.
constexpr uint32_t kAnisotropicFilter = 8;
// The description's address value for border mode; any axis set to it turns on the border flag.
constexpr uint32_t kBorderAddress = 3;
// Direct3D 9 values the translation produces.
constexpr uint32_t kStencilKeep = 1;
// kCompareLess is the depth function written when depth is off, kCompareAlways the stencil
// function when stencil is off.
constexpr uint32_t kCompareLess = 2;
constexpr uint32_t kCompareAlways = 8;
constexpr uint32_t kFillWireframe = 2;
constexpr uint32_t kFillSolid = 3;
constexpr uint32_t kCullNone = 1;
constexpr uint32_t kCullClockwise = 2;
constexpr uint32_t kCullCounterClockwise = 3;

// Values outside [0, 1] (and NaN) are clamped first, so the conversion stays defined.
uint32_t Channel(float value, int shift)
{
    const float clamped = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
    // Truncates after scaling: 0.5 gives 127.5 and so 127, while 1.0 gives 255.
    return uint32_t(clamped * 255.0f) << shift;
}

}  // namespace

uint32_t PackBorderColour(const float rgba[4])
{
    // A goes to the top byte, then R, G and B: {1, 0, 0, 1} packs to 0xFFFF0000.
    return Channel(rgba[3], 24) | Channel(rgba[0], 16) | Channel(rgba[1], 8) | Channel(rgba[2], 0);
}

cRIBlendStateValues TranslateBlendState(const c3DBlendStateDesc& desc)
{
    // Blend factors and operations come from target 0 only; the write masks below are taken from
    // all four targets.
    const c3DBlendTargetDesc& target = desc.targets[0];
    cRIBlendStateValues values;
    values.blendEnable = target.blendEnable ? 1 : 0;
    values.alphaToCoverage = desc.alphaToCoverage ? 1 : 0;
    // Each value is the description's plus one, so a description value of 0 becomes 1, the first
    // Direct3D 9 value.
    values.sourceBlend = target.sourceBlend + 1;
    values.destinationBlend = target.destinationBlend + 1;
    values.blendOperation = target.blendOperation + 1;
    values.sourceBlendAlpha = target.sourceBlendAlpha + 1;
    values.destinationBlendAlpha = target.destinationBlendAlpha + 1;
    values.blendOperationAlpha = target.blendOperationAlpha + 1;
    for (int i = 0; i < 4; ++i)
        values.writeMasks[i] = uint8_t(desc.targets[i].writeMask);
    return values;
}

cRIDepthStencilStateValues TranslateDepthStencilState(const c3DDepthStencilStateDesc& desc)
{
    cRIDepthStencilStateValues values;
    values.depthEnable = desc.depthEnable ? 1 : 0;
    // With depth off, the write flag and function are fixed at 1 and less whatever the description
    // holds, so such blocks compare equal; otherwise the function shifts by one like the blend
    // values.
    values.depthWriteEnable = desc.depthEnable ? (desc.depthWriteEnable ? 1 : 0) : 1;
    values.depthFunction = desc.depthEnable ? desc.depthFunction + 1 : kCompareLess;
    values.stencilEnable = desc.stencilEnable ? 1 : 0;
    if (desc.stencilEnable) {
        values.readMask = desc.stencilReadMask;
        values.writeMask = desc.stencilWriteMask;
        const c3DStencilFaceDesc* faces[2] = {&desc.front, &desc.back};
        uint32_t* out[2] = {values.front, values.back};
        for (int f = 0; f < 2; ++f) {
            // Fail, depth-fail and pass operations and the function fill each face's array in that
            // order, each shifted by one.
            out[f][0] = faces[f]->failOperation + 1;
            out[f][1] = faces[f]->depthFailOperation + 1;
            out[f][2] = faces[f]->passOperation + 1;
            out[f][3] = faces[f]->function + 1;
        }
    } else {
        // With stencil off, full masks, keep operations and an always function are written for
        // both faces, so unused stencil fields can't split otherwise equal blocks.
        values.readMask = 255;
        values.writeMask = 255;
        for (uint32_t* face : {values.front, values.back}) {
            face[0] = face[1] = face[2] = kStencilKeep;
            face[3] = kCompareAlways;
        }
    }
    return values;
}

cRIRasterizerStateValues TranslateRasterizerState(const c3DRasterizerStateDesc& desc)
{
    cRIRasterizerStateValues values;
    // Fill mode 0 is wireframe and any other value solid; cull mode 1 is clockwise, 2
    // counter-clockwise and any other value none.
    values.fillMode = desc.fillMode == 0 ? kFillWireframe : kFillSolid;
    values.cullMode = desc.cullMode == 1 ? kCullClockwise : desc.cullMode == 2 ? kCullCounterClockwise : kCullNone;
    values.depthBias = desc.depthBias;
    values.slopeScaledDepthBias = desc.slopeScaledDepthBias;
    values.scissorEnable = desc.scissorEnable ? 1 : 0;
    values.multisampleEnable = desc.multisampleEnable ? 1 : 0;
    values.antialiasedLineEnable = desc.antialiasedLineEnable ? 1 : 0;
    return values;
}

cRISamplerStateValues TranslateSamplerState(const c3DSamplerStateDesc& desc)
{
    // A default-constructed description supplies the anisotropy and border colour written when
    // those settings are unused.
    static const c3DSamplerStateDesc kDefault;
    cRISamplerStateValues values;
    // Filter values above 8 fall back to point for all three filters.
    const cFilterTriple filter = desc.filter <= kAnisotropicFilter ? kFilters[desc.filter] : cFilterTriple{P, P, P};
    values.minFilter = filter.min;
    values.magFilter = filter.mag;
    values.mipFilter = filter.mip;
    values.anisotropic = desc.filter == kAnisotropicFilter ? 1 : 0;
    // Max anisotropy is kept only for filter 8 and otherwise taken from the default, so it can't
    // split otherwise equal blocks.
    values.maxAnisotropy = values.anisotropic ? desc.maxAnisotropy : kDefault.maxAnisotropy;
    const uint32_t address[3] = {desc.addressU, desc.addressV, desc.addressW};
    for (int i = 0; i < 3; ++i) {
        // Addresses shift by one, so border value 3 becomes 4; any axis at 3 turns on the border
        // flag, and only then is the description's border colour packed.
        values.address[i] = address[i] + 1;
        if (address[i] == kBorderAddress)
            values.border = 1;
    }
    values.borderColour = PackBorderColour(values.border ? desc.borderColour : kDefault.borderColour);
    values.mipLodBias = desc.mipLodBias;
    values.maxMipLevel = desc.maxLod;
    values.srgb = desc.srgb;
    values.minLod = desc.minLod;
    // The comparison function is copied as it is, without the one-step shift the other enums get.
    values.comparisonFunction = desc.comparisonFunction;
    return values;
}
