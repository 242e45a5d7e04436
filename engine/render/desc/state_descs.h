#pragma once
// The state description records that material scripts fill and the render side turns into state
// blocks. Plain records, copied by value. Enumerations are zero-based: blend factors, blend
// operations, comparison functions, stencil operations and address modes are the Direct3D 9
// values minus one; fill mode 0 wireframe, 1 solid; cull mode 0 none, 1 clockwise, 2
// counter-clockwise; filters 0 to 8 (8 anisotropic).

#include "engine/core/text/string.h"

#include <cstdint>

struct c3DBlendTargetDesc {
    bool blendEnable = false;
    uint32_t sourceBlend = 1;
    uint32_t destinationBlend = 0;
    uint32_t blendOperation = 0;
    uint32_t sourceBlendAlpha = 1;
    uint32_t destinationBlendAlpha = 0;
    uint32_t blendOperationAlpha = 0;
    uint32_t writeMask = 15;
};

struct c3DBlendStateDesc {
    static constexpr int32_t kTargets = 8;

    cString name;
    bool alphaToCoverage = false;
    bool independentBlend = false;
    c3DBlendTargetDesc targets[kTargets];
};

struct c3DStencilFaceDesc {
    uint32_t failOperation = 0;
    uint32_t depthFailOperation = 0;
    uint32_t passOperation = 0;
    uint32_t function = 7;
};

struct c3DDepthStencilStateDesc {
    cString name;
    bool depthEnable = true;
    bool depthWriteEnable = true;
    uint32_t depthFunction = 1;
    bool stencilEnable = false;
    uint8_t stencilReadMask = 255;
    uint8_t stencilWriteMask = 255;
    c3DStencilFaceDesc front;
    c3DStencilFaceDesc back;
};

struct c3DRasterizerStateDesc {
    cString name;
    uint32_t fillMode = 1;
    uint32_t cullMode = 2;
    float depthBias = 0.0f;
    float depthBiasClamp = 0.0f;
    float slopeScaledDepthBias = 0.0f;
    bool depthStencilEnable = true;
    bool scissorEnable = false;
    bool multisampleEnable = true;
    bool antialiasedLineEnable = false;
};

// The reserved fields are carried for the render side; no script method writes them.
struct c3DSamplerStateDesc {
    cString name;
    uint32_t filter = 7;
    uint32_t addressU = 2;
    uint32_t addressV = 2;
    uint32_t addressW = 2;
    float borderColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float mipLodBias = 0.0f;
    uint32_t maxAnisotropy = 1;
    uint32_t maxLod = 0;
    float srgb = 0.0f;
    uint32_t reserved[2] = {0, 0};
    uint8_t reservedFlag = 0;
    uint32_t minLod = 13;
    uint8_t reservedBytes[13] = {};
    uint8_t reservedFlag2 = 1;
    uint32_t comparisonFunction = 0;
};
