#pragma once
// cRIDeviceStateCache: the platform's mirror of the render and sampler states it has sent to the
// device. A mirrored state is sent only when its value differs from the last one sent; a state
// never sent since the mirror was last forgotten (device creation, reset) is always sent.

#include "host/d3d9/d3d9.h"

#include <cstdint>

class cRIDeviceStateCache {
public:
    static constexpr int32_t kRenderStates = 256;
    static constexpr int32_t kStages = 16;
    static constexpr int32_t kSamplerStates = 14;   // D3DSAMPLERSTATETYPE 1 to 13

    // One of the 41 mirrored render states.
    static bool IsTracked(DWORD state);

    // Sends the state unless the mirror already holds that value.
    void SetRenderState(IDirect3DDevice9* device, DWORD state, DWORD value);
    // Stages 0 to 15 are mirrored; other samplers (vertex texture samplers) are always sent.
    void SetSamplerState(IDirect3DDevice9* device, DWORD stage, DWORD type, DWORD value);
    // Nothing is known of the device any more.
    void Forget();

private:
    DWORD m_renderStates[kRenderStates] = {};
    bool m_renderKnown[kRenderStates] = {};
    DWORD m_samplerStates[kStages][kSamplerStates] = {};
    bool m_samplerKnown[kStages][kSamplerStates] = {};
};
