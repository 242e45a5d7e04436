#pragma once
// Scene brightness. The luminance chain reduces the scene to an average luminance through five
// ever smaller targets ("LuminanceRTView320" to "LuminanceRTView5") and blends it with the
// previous frame's into a one-texel target of each output context. The exposure adaptation
// counts with an occlusion query how many pixels pass a luminance test and moves the scene
// atmosphere's HDR divisor towards a band of 7 % to 13 % bright pixels, within the atmosphere's
// HDR_Min and HDR_Max. The steps are run-mapper operations (renderer_mappers.h); no built-in
// sequence declares the luminance targets, and a step that names a record the table lacks draws
// nothing. Game thread only.

#include "engine/core/object/weak_ptr.h"

#include <cstdint>
#include <memory>
#include <vector>

class c3DRenderTarget;
class c3DTexture;

// ---- Exposure adaptation ----

// The query's count while its answer is pending.
inline constexpr uint32_t kExposurePending = 0x7FFFFFFF;

// Carried from frame to frame.
struct cExposureState {
    float smoothed = 0.0f;     // the step added to the divisor
    float lastTarget = 0.0f;   // the step last aimed at outside the band, reused while the query's
                               // answer is pending
};

struct cExposureFrame {
    float divisor;     // the HDR divisor before the frame
    uint32_t visible;  // pixels that passed the luminance test, or kExposurePending
    uint32_t pixels;   // pixels of the screen; 0 counts as no answer
    float scale;       // AdaptationScale
    float inertia;     // AdaptationInertia
    float hdrMin;
    float hdrMax;
};

// The HDR divisor after the frame: inside the band the step drops to 0; outside it aims at
// (min(bright share, 0.2) x 0.05 - 0.005) x scale, smoothed by the inertia; the result stays
// at or above max(hdrMin, 0.001), then at or below hdrMax.
float AdaptExposure(cExposureState& state, const cExposureFrame& frame);

// ---- Adapted luminance of output contexts ----

// Two 1 x 1 R32f textures, each drawn by a render target of its own. A frame draws into one
// pair's target and reads the other's texture, as the selector says: target 1 and texture 2
// when set, target 2 and texture 1 when clear (nothing flips it yet).
class c3DContextLuminance {
public:
    explicit c3DContextLuminance(cObject* context) : m_context(context) {}
    c3DContextLuminance(const c3DContextLuminance&) = delete;
    c3DContextLuminance& operator=(const c3DContextLuminance&) = delete;
    ~c3DContextLuminance();

    cObject* Context() const { return m_context.Get(); }
    // Pair k (0 or 1) takes a reference to each.
    void SetPair(int32_t k, c3DTexture* texture, c3DRenderTarget* target);
    c3DTexture* Texture(int32_t k) const { return m_textures[k]; }
    c3DRenderTarget* Target(int32_t k) const { return m_targets[k]; }
    c3DRenderTarget* WrittenTarget() const { return m_targets[selector ? 0 : 1]; }
    c3DTexture* ReadTexture() const { return m_textures[selector ? 1 : 0]; }

    bool selector = false;

private:
    cWPtr m_context;
    c3DTexture* m_textures[2] = {};        // counted
    c3DRenderTarget* m_targets[2] = {};    // counted
};

class c3DContextLuminanceTable {
public:
    // Null when none was made for the context.
    c3DContextLuminance* Find(const cObject* context) const;
    // An empty entry for the context in place of the one it had; entries of destroyed contexts
    // go with their textures and targets.
    c3DContextLuminance& Replace(cObject* context);

private:
    std::vector<std::unique_ptr<c3DContextLuminance>> m_entries;
};
