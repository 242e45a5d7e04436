#pragma once
// cRILight: the render twin of a game light: a render node that also holds the light's values,
// gathered into the sixteen floats of the shader constant "Light" (colour, ranges, spot angles,
// position, intensity, direction, specular power). Position and direction come from the node's
// world matrix at each draw. Visualization thread only.

#include "engine/render/scene/ri_node.h"

#include <cstdint>

// The payload of the light values command: the ten floats in command order, then the switches.
struct cRILightValues {
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 0.0f;
    float specularPower = 0.0f;
    float minRange = 0.0f;
    float maxRange = 0.0f;
    float spotMinAngle = 0.0f;
    float spotMaxAngle = 0.0f;
    bool shadowCaster = false;
    uint32_t priority = 0;
};

class cRIShader;

class cRILight : public cRINode {
    BRISOLT_CLASS(cRILight, cRINode);

public:
    static constexpr int32_t kBlockFloats = 16;

    // Looks up (or adds) the global constant "Light".
    cRILight();

    void SetValues(const cRILightValues& values);
    // The node's per-object constants (as every sub-mesh draw writes them), then "Light" with
    // the block, its position and direction refreshed from the world matrix. `programs`: the
    // vertex and fragment program of the pass being drawn.
    void ApplyConstants(cRIShader* const programs[2], float fade);

    const float* Block() const { return m_block; }
    bool ShadowCaster() const { return m_shadowCaster; }
    uint32_t Priority() const { return m_priority; }

private:
    bool m_shadowCaster = false;
    uint32_t m_priority = 0;
    float m_block[kBlockFloats] = {1.0f, 1.0f, 1.0f, 1.0f};
    int32_t m_lightConstant = -1;
};
