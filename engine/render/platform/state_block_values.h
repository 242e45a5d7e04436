#pragma once
// The Direct3D 9 values of the four state descriptions, translated once when a block is made;
// equal values mean equal blocks, which the platform shares.

#include "engine/render/desc/state_descs.h"

#include <cstdint>

struct cRIBlendStateValues {
    uint8_t blendEnable = 0;
    uint8_t alphaToCoverage = 0;
    uint32_t sourceBlend = 0;
    uint32_t destinationBlend = 0;
    uint32_t blendOperation = 0;
    uint32_t sourceBlendAlpha = 0;
    uint32_t destinationBlendAlpha = 0;
    uint32_t blendOperationAlpha = 0;
    uint8_t writeMasks[4] = {};

    bool operator==(const cRIBlendStateValues&) const = default;
};

struct cRIDepthStencilStateValues {
    uint8_t depthEnable = 0;
    uint8_t depthWriteEnable = 0;
    uint32_t depthFunction = 0;
    uint8_t stencilEnable = 0;
    uint8_t readMask = 0;
    uint8_t writeMask = 0;
    uint32_t front[4] = {};   // fail, depth-fail, pass, function
    uint32_t back[4] = {};

    bool operator==(const cRIDepthStencilStateValues&) const = default;
};

struct cRIRasterizerStateValues {
    uint32_t fillMode = 0;
    uint32_t cullMode = 0;
    float depthBias = 0.0f;
    float slopeScaledDepthBias = 0.0f;
    uint8_t scissorEnable = 0;
    uint8_t multisampleEnable = 0;
    uint8_t antialiasedLineEnable = 0;

    bool operator==(const cRIRasterizerStateValues&) const = default;
};

struct cRISamplerStateValues {
    uint32_t minFilter = 0;
    uint32_t magFilter = 0;
    uint32_t mipFilter = 0;
    uint32_t maxAnisotropy = 0;
    uint32_t address[3] = {};
    uint32_t borderColour = 0;   // ARGB
    float mipLodBias = 0.0f;
    uint32_t maxMipLevel = 0;
    float srgb = 0.0f;
    uint32_t minLod = 0;
    uint32_t comparisonFunction = 0;
    uint8_t anisotropic = 0;
    uint8_t border = 0;

    bool operator==(const cRISamplerStateValues&) const = default;
};

cRIBlendStateValues TranslateBlendState(const c3DBlendStateDesc& desc);
cRIDepthStencilStateValues TranslateDepthStencilState(const c3DDepthStencilStateDesc& desc);
cRIRasterizerStateValues TranslateRasterizerState(const c3DRasterizerStateDesc& desc);
cRISamplerStateValues TranslateSamplerState(const c3DSamplerStateDesc& desc);
// Four floats R, G, B, A in [0, 1] as A8R8G8B8, each channel truncated toward zero.
uint32_t PackBorderColour(const float rgba[4]);
