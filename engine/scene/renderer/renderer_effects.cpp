// The full-screen effect steps of the run mapper: each is a full-screen pass with a material of
// "common/render/materials/fullscreeneffect/" and the input textures it names.

#include "engine/render/commands/frame_commands.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/scene/renderer/renderer_fullscreen_pass.h"
#include "engine/scene/renderer/renderer_interface.h"
#include "engine/scene/renderer/renderer_mappers.h"

namespace {

// Layer every effect pass is drawn on unless the step sets its own, as Bloom's second pass and
// Downsample do.
constexpr const char* kLayer = "FullScreenEffect";

// Material paths; the tracing tests see only the file name in each Draw step.
constexpr const char* kBlur = "common/render/materials/fullscreeneffect/blur.mat";
constexpr const char* kFinal = "common/render/materials/fullscreeneffect/final.mat";
constexpr const char* kFXAA = "common/render/materials/fullscreeneffect/fxaa.mat";
constexpr const char* kHiPass = "common/render/materials/fullscreeneffect/hipass.mat";
constexpr const char* kLightAccumulation = "common/render/materials/fullscreeneffect/lightaccumulation.mat";
constexpr const char* kDownsample = "common/render/materials/fullscreeneffect/downsampleaaps3.mat";
constexpr const char* kGamma = "common/render/materials/fullscreeneffect/gamma.mat";
constexpr const char* kClearQuad = "common/render/materials/fullscreeneffect/clearquad.mat";

// A pass on the common layer with one sampler (none for a null sampler name).
cFullScreenPass EffectPass(const char* material, const char* sampler, const cString& record)
{
    cFullScreenPass pass;
    pass.layer = kLayer;
    pass.material = material;
    // Only slot 0 is filled here; LightAccumulation fills slot 1 itself.
    if (sampler != nullptr)
        pass.samplers[0] = {sampler, record};
    return pass;
}

}  // namespace

// The scene blurred into BloomTexture, that blurred into HiPassTexture, where Final reads it.
void c3DRendererFunctionMapperRun::Bloom()
{
    c3DRendererImplCPP* renderer = Renderer();
    float scene[2];
    float bloom[2];
    // Nothing is queued without a renderer or when either record's texel size cannot be read.
    if (renderer == nullptr || !RecordTexelSize(*renderer, "SceneTexture", scene) ||
        !RecordTexelSize(*renderer, "BloomTexture", bloom))
        return;
    // The first pass reads the scene and writes bloom, and the second does the reverse; on a 1280
    // x 720 window both records give 1/1280 and 1/720.
    const cFullScreenTexelSizes toBloom{{scene[0], scene[1]}, {bloom[0], bloom[1]}};
    const cFullScreenTexelSizes fromBloom{{bloom[0], bloom[1]}, {scene[0], scene[1]}};

    cFullScreenPass first = EffectPass(kBlur, "Scene", "SceneTexture");
    first.target = "BloomRTView";
    first.texelSizes = &toBloom;
    // The tracing test shows the layer switched on again after the target is bound.
    first.layerOnAfterTarget = true;
    RunFullScreenPass(*this, first);

    cFullScreenPass second = EffectPass(kBlur, "Scene", "BloomTexture");
    second.layer = "FullScreenEffect_PASS2";
    second.target = "HiPassRTView";
    second.texelSizes = &fromBloom;
    // Leaves the first pass's layers as they are, so no AllOff precedes the second pass.
    second.keepOtherLayers = true;
    RunFullScreenPass(*this, second);
}

void c3DRendererFunctionMapperRun::LightAccumulation(const cString& normal, const cString& depth)
{
    cFullScreenPass pass = EffectPass(kLightAccumulation, "Normal", normal);
    // With either record undeclared, the test expects no steps at all.
    pass.samplers[1] = {"Depth", depth};
    RunFullScreenPass(*this, pass);
}

void c3DRendererFunctionMapperRun::HiPass()
{
    cFullScreenPass pass = EffectPass(kHiPass, "SceneTexture", "SceneTexture");
    pass.target = "HiPassRTView";
    RunFullScreenPass(*this, pass);
}

void c3DRendererFunctionMapperRun::Final(const cString&)
{
    c3DRendererImplCPP* renderer = Renderer();
    if (renderer == nullptr)
        return;
    cFullScreenPass pass = EffectPass(kFinal, "BloomTexture", "HiPassTexture");
    // One or two views get DefaultPreset; three or four get NoDOFPreset.
    pass.preset = renderer->ViewCount() <= 2 ? "DefaultPreset" : "NoDOFPreset";
    RunFullScreenPass(*this, pass);
}

void c3DRendererFunctionMapperRun::FXAA(const cString&)
{
    RunFullScreenPass(*this, EffectPass(kFXAA, "FinalTexture", "FinalTexture"));
}

void c3DRendererFunctionMapperRun::Downsample()
{
    // With no sampler, the pass reads no record and draws into FinalRTView on its own layer.
    cFullScreenPass pass = EffectPass(kDownsample, nullptr, cString());
    pass.layer = "FullScreenEffect_Downsample";
    pass.target = "FinalRTView";
    RunFullScreenPass(*this, pass);
}

void c3DRendererFunctionMapperRun::Gamma(const cString& texture)
{
    RunFullScreenPass(*this, EffectPass(kGamma, "SceneTexture", texture));
}

void c3DRendererFunctionMapperRun::ClearQuad()
{
    c3DRendererImplCPP* renderer = Renderer();
    cRC3DToRI* queue = cRC3DToRI::Current();
    cFullScreenPass pass = EffectPass(kClearQuad, nullptr, cString());
    // Layers already on stay on through the pass.
    pass.keepOtherLayers = true;
    // Checked before anything is queued, so the layout is not changed for a pass that would not
    // run.
    if (renderer == nullptr || queue == nullptr || !CanRunFullScreenPass(*renderer, pass))
        return;
    // One view with the current factors for the draw, then the renderer's view count is restored
    // with the same factors.
    EnqueueSetSplitScreenLayout(*queue, 1, renderer->SplitScreenFactors());
    RunFullScreenPass(*this, pass);
    EnqueueSetSplitScreenLayout(*queue, renderer->ViewCount(), renderer->SplitScreenFactors());
}
