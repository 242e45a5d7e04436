#pragma once
// Rows of the shader constant server's well-known constants that the scene, layer and draw
// code writes (cRIShaderConstServer::WellKnownIndex gives each row's constant index).

#include <cstdint>

enum eRIWellKnownConstant : int32_t {
    kConstProjMatrix = 0,
    kConstViewMatrix = 1,
    kConstViewProjMatrix = 2,
    kConstInvViewProjMatrix = 3,
    kConstCamPos = 4,
    kConstCamDirView = 5,
    kConstCamDirUp = 6,
    kConstCamDirRight = 7,
    kConstCascadeShadowIntervals = 8,
    kConstDynamicShadowMatrix0 = 9,
    kConstDynamicToStaticShadowMul = 10,
    kConstDynamicToStaticShadowAdd = 11,
    kConstInvRT0Size = 16,
    kConstBlurCenter = 36,
    kConstBlurPercent = 37,
    kConstDOFParams = 47,
    kConstWorldMatrices = 49,
    kConstWorldViewProjMatrix = 50,
    kConstTexCoordTransform = 54,
    kConstColorTransform = 55,
    kConstObjectColor = 56,
    kConstMeshUVm = 61,
    kConstTerrainSizeOffset = 64,
};
