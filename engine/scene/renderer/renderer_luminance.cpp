/*
 * Measures the scene's average luminance and drives HDR exposure from it. In the run pass, five
 * full-screen reductions shrink the scene texture step by step, each reading the texture of the
 * step before. A final pass then blends that average with the context's previous adapted luminance
 * into one of a pair of 1×1 targets kept per output context. The allocate pass registers the
 * reduction views and recreates that pair, clearing both targets. Separately, exposure adaptation
 * draws the scene through an occlusion material under an occlusion query, feeds the previous
 * query's pixel count to AdaptExposure, and writes the clamped result into the atmosphere's HDR
 * divisor.
 */
#include "engine/scene/renderer/renderer_luminance.h"

#include "engine/core/object/counted_slot.h"
#include "engine/core/object/named_object.h"
#include "engine/render/commands/frame_commands.h"
#include "engine/render/commands/layer_commands.h"
#include "engine/render/commands/query_commands.h"
#include "engine/render/commands/render_target_commands.h"
#include "engine/render/context/window_commands.h"
#include "engine/render/platform/occlusion_query.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/scene/atmosphere/three_d_atmosphere.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/query/three_d_query.h"
#include "engine/scene/renderer/renderer_fullscreen_pass.h"
#include "engine/scene/renderer/renderer_interface.h"
#include "engine/scene/renderer/renderer_mappers.h"
#include "engine/scene/scene/three_d_render_target.h"
#include "engine/scene/scene/three_d_scene.h"
#include "engine/scene/submesh/three_d_sub_mesh.h"
#include "engine/scene/texture/three_d_texture.h"

#include <algorithm>

namespace {

constexpr const char* kFullScreenEffectLayer = "FullScreenEffect";
// Must equal the number of rows in kReductionSteps, since the run pass builds exactly this many
// passes from it.
constexpr int32_t kReductions = 5;

// The band of bright pixels the adaptation leaves alone, and the share above which it aims no
// higher.
constexpr float kBandLow = 0.07f;
constexpr float kBandHigh = 0.13f;
constexpr float kBrightCap = 0.2f;
// A floor on the divisor that holds even when the atmosphere's hdrMin is lower or zero.
constexpr float kLowestDivisor = 0.001f;

// Shared by each adapted-luminance texture and its surface so the two always match in format and
// flags.
constexpr int32_t kR32f = 29;
constexpr uint32_t kAdaptedLuminanceFlags = 0x23;

// One reduction: the view drawn, its material, the record its samplers read ("SceneTexture"
// only, or all four scene samplers for the first) and the texel sizes.
struct cReduction {
    const char* view;
    const char* texture;   // the view's own texture, read by the next reduction
    const char* material;
    cFullScreenTexelSizes sizes;
};

// In each row the first texel-size pair repeats the second pair of the row before. For example,
// row 2 reads at 1/320 × 1/180, which is what row 1 wrote, so the first pair describes the texture
// read and the second the view drawn.
constexpr cReduction kReductionSteps[kReductions] = {
    {"LuminanceRTView320", "LuminanceTexture320", "common/render/materials/fullscreeneffect/luminance_log.mat",
     {{1.0f / 1280.0f, 1.0f / 720.0f}, {1.0f / 320.0f, 1.0f / 180.0f}}},
    {"LuminanceRTView160", "LuminanceTexture160", "common/render/materials/fullscreeneffect/luminance.mat",
     {{1.0f / 320.0f, 1.0f / 180.0f}, {1.0f / 160.0f, 1.0f / 90.0f}}},
    {"LuminanceRTView80", "LuminanceTexture80", "common/render/materials/fullscreeneffect/luminance.mat",
     {{1.0f / 160.0f, 1.0f / 90.0f}, {1.0f / 80.0f, 1.0f / 45.0f}}},
    {"LuminanceRTView20", "LuminanceTexture20", "common/render/materials/fullscreeneffect/luminance4x3.mat",
     {{1.0f / 80.0f, 1.0f / 45.0f}, {1.0f / 20.0f, 1.0f / 15.0f}}},
    {"LuminanceRTView5", "LuminanceTexture5", "common/render/materials/fullscreeneffect/luminance4x3.mat",
     {{1.0f / 20.0f, 1.0f / 15.0f}, {0.2f, 0.2f}}},
};

constexpr const char* kAdaptation = "common/render/materials/fullscreeneffect/luminance_exp.mat";
// Reads the last reduction's 0.2 × 0.2 texels and writes a single texel, matching the 1×1
// adapted-luminance surfaces.
constexpr cFullScreenTexelSizes kAdaptationSizes{{0.2f, 0.2f}, {1.0f, 1.0f}};
constexpr const char* kOcclusion = "common/render/materials/fullscreeneffect/luminance_occ.mat";

// Reduction i reads the scene texture (the first, through all four scene samplers) or the
// texture of the reduction before.
cFullScreenPass ReductionPass(int32_t i, const cString& sceneTexture)
{
    // The caller keeps i below kReductions, because this indexes the table without a check.
    const cReduction& step = kReductionSteps[i];
    cFullScreenPass pass;
    pass.layer = kFullScreenEffectLayer;
    pass.material = step.material;
    pass.target = step.view;
    pass.texelSizes = &step.sizes;
    // Later reductions fill only sampler 0 and leave the other sampler slots at their defaults.
    if (i > 0) {
        pass.samplers[0] = {"SceneTexture", kReductionSteps[i - 1].texture};
        return pass;
    }
    const char* const sceneSamplers[] = {"SceneTexture", "SceneTexture2", "SceneTexture3", "SceneTexture4"};
    // The first reduction binds the same scene texture to every sampler slot.
    for (int32_t k = 0; k < cFullScreenPass::kMaxSamplers; ++k)
        pass.samplers[k] = {sceneSamplers[k], sceneTexture};
    return pass;
}

// Yields a default cString when the context is null or not a named object, so every context-less
// pair shares the same names.
cString ContextName(cObject* context)
{
    return context != nullptr && context->IsA(cNamedObject::Class()) ? static_cast<cNamedObject*>(context)->GetName()
                                                                      : cString();
}

// "<prefix><digit k + 1><context name>".
cString PairName(const char* prefix, int32_t k, const cString& context)
{
    cString name;
    name.Format("%s%d", prefix, k + 1);
    name.Append(context);
    return name;
}

// The two adapted-luminance textures and their targets of the context, made through the
// engine's texture factory; null without an engine.
c3DContextLuminance* MakeContextLuminance(c3DRendererImplCPP& renderer, cObject* context)
{
    // With no current engine nothing is created, and the context's previous entry is kept.
    c3DEngine* engine = c3DEngine::Current();
    if (engine == nullptr)
        return nullptr;
    // Replace discards any old entry for this context before the new textures exist.
    c3DContextLuminance& luminance = renderer.ContextLuminance().Replace(context);
    const cString contextName = ContextName(context);
    // k = 0 and 1 name the pair with suffix digits 1 and 2. For example, prefix "AvgLumRT" with
    // context "Main" gives "AvgLumRT1Main" and "AvgLumRT2Main".
    for (int32_t k = 0; k < 2; ++k) {
        c3DTextureDesc desc;
        desc.name = PairName("AverageLuminance", k, contextName);
        desc.type = kRendererResourceTexture;
        desc.format = kR32f;
        desc.flags = kAdaptedLuminanceFlags;
        c3DTexture* texture = engine->CreateTexture(desc);
        cRIImageDesc surface;
        surface.name = PairName("AvgLumRTImage", k, contextName);
        surface.width = 1;
        surface.height = 1;
        surface.format = kR32f;
        surface.flags = kAdaptedLuminanceFlags;
        c3DRenderTarget* target = MakeRendererTarget(PairName("AvgLumRT", k, contextName), surface, texture);
        luminance.SetPair(k, texture, target);
        // A texture or target that failed to create is stored as null, and only non-null ones are
        // released here.
        if (texture != nullptr)
            texture->Release();
        if (target != nullptr)
            target->Release();
    }
    return &luminance;
}

// The target drawn alone, no depth surface.
void BindTarget(cRC3DToRI& queue, const c3DRenderTarget* target)
{
    // A null target still issues the call, with every colour slot null.
    cRIHandleCell* const colour[4] = {target != nullptr ? target->RenderCell() : nullptr, nullptr, nullptr, nullptr};
    EnqueueSetRenderTargets(queue, colour, nullptr);
}

// The pixels the query last counted: 0 before its render twin exists, kExposurePending while
// its answer is pending.
uint32_t LastQueryCount(const c3DQuery* query)
{
    const auto* twin = query != nullptr ? PublishedTwinOf<cRIOcclusionQuery>(query->RenderCell()) : nullptr;
    return twin != nullptr ? twin->PixelCount() : 0;
}

// Any object that is not a c3DScene counts as having no atmosphere, which makes the callers skip
// their work.
c3DAtmosphere* AtmosphereOf(cObject* scene)
{
    return scene != nullptr && scene->IsA(c3DScene::Class()) ? static_cast<c3DScene*>(scene)->Atmosphere() : nullptr;
}

}  // namespace

// ---- Exposure adaptation ----

float AdaptExposure(cExposureState& state, const cExposureFrame& frame)
{
    // A frame inside the band aims at no step without forgetting the last target stored
    // outside it, which pending frames keep applying.
    float target = state.lastTarget;
    // A pending query or an unknown screen size leaves target at lastTarget and changes nothing
    // but the smoothing below.
    if (frame.visible != kExposurePending && frame.pixels != 0) {
        const float ratio = static_cast<float>(frame.visible) / static_cast<float>(frame.pixels);
        // Example: 92160 visible of 921600 pixels is a ratio of 0.1, inside the band, so the
        // smoothed offset snaps to 0 and stays 0 after the blend.
        if (ratio > kBandLow && ratio < kBandHigh) {
            state.smoothed = 0.0f;
            target = 0.0f;
        } else {
            // Ratios are capped at 0.2, so with scale 1 the target runs from -0.005 at ratio 0 to
            // +0.005 at the cap. For example, ratio 0.02 gives 0.001 − 0.005 = −0.004.
            target = (std::min(ratio, kBrightCap) * 0.05f - 0.005f) * frame.scale;
            state.lastTarget = target;
        }
    }
    // inertia sets the share of the gap closed per call. At 0.1, a smoothed offset of 0 moves to
    // −0.0004 toward −0.004.
    state.smoothed += (target - state.smoothed) * frame.inertia;
    float divisor = frame.divisor + state.smoothed;
    // The offset is added to the atmosphere's current divisor, which the caller writes back each
    // frame, so the changes add up across frames.
    divisor = std::max(divisor, std::max(frame.hdrMin, kLowestDivisor));
    // The cap is applied last, so hdrMax wins when it is below the floor.
    return std::min(divisor, frame.hdrMax);
}

// ---- Adapted luminance of output contexts ----

c3DContextLuminance::~c3DContextLuminance()
{
    // Storing nulls through SetPair lets ReplaceCounted drop whatever the pair held.
    for (int32_t k = 0; k < 2; ++k)
        SetPair(k, nullptr, nullptr);
}

void c3DContextLuminance::SetPair(int32_t k, c3DTexture* texture, c3DRenderTarget* target)
{
    ReplaceCounted(m_textures[k], texture);
    ReplaceCounted(m_targets[k], target);
}

c3DContextLuminance* c3DContextLuminanceTable::Find(const cObject* context) const
{
    // A null context never matches, even if an entry holds a null context.
    for (const std::unique_ptr<c3DContextLuminance>& entry : m_entries) {
        if (context != nullptr && entry->Context() == context)
            return entry.get();
    }
    return nullptr;
}

c3DContextLuminance& c3DContextLuminanceTable::Replace(cObject* context)
{
    // Entries for this context and entries with a null context are both dropped, so each non-null
    // context has at most one entry after the append.
    std::erase_if(m_entries, [context](const std::unique_ptr<c3DContextLuminance>& entry) {
        return entry->Context() == nullptr || entry->Context() == context;
    });
    return *m_entries.emplace_back(std::make_unique<c3DContextLuminance>(context));
}

// ---- Allocate pass ----

void c3DRendererFunctionMapperAllocate::LuminanceChain(const cString&, uint32_t)
{
    // The queue is optional: the reduction views are still registered without it.
    c3DRendererImplCPP* renderer = Renderer();
    cRC3DToRI* queue = cRC3DToRI::Current();
    if (renderer == nullptr)
        return;
    for (const cReduction& step : kReductionSteps)
        renderer->AllocatedResource(cString(step.view));
    if (queue != nullptr)
        EnqueueResetLayerBounds(*queue, cString(kFullScreenEffectLayer));
    cObject* context = renderer->GetParameter("Context");
    // A context is recreated on every allocate pass, which replaces its textures and targets.
    c3DContextLuminance* luminance = context != nullptr ? MakeContextLuminance(*renderer, context) : nullptr;
    if (luminance == nullptr || queue == nullptr)
        return;
    // Both targets are cleared so the first run reads a defined previous value rather than
    // leftover contents.
    for (int32_t k = 0; k < 2; ++k) {
        BindTarget(*queue, luminance->Target(k));
        EnqueueClear(*queue, 1, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 0);
    }
}

// ---- Run pass ----

void c3DRendererFunctionMapperRun::LuminanceChain(const cString& sceneTexture, uint32_t)
{
    c3DRendererImplCPP* renderer = Renderer();
    if (renderer == nullptr)
        return;
    // Every reduction and the adaptation pass are checked before any layer changes, so a missing
    // resource means nothing at all is drawn.
    cFullScreenPass passes[kReductions];
    for (int32_t i = 0; i < kReductions; ++i) {
        passes[i] = ReductionPass(i, sceneTexture);
        if (!CanRunFullScreenPass(*renderer, passes[i]))
            return;
    }
    // This pass gets no layer or target of its own; it draws into the context target bound through
    // the queue.
    cFullScreenPass adaptation;
    adaptation.material = kAdaptation;
    adaptation.samplers[0] = {"SceneTexture", kReductionSteps[kReductions - 1].texture};
    if (!CanRunFullScreenPass(*renderer, adaptation))
        return;
    const cString layer(kFullScreenEffectLayer);
    const cString none("null");
    DeactivateAllLayers();
    ActivateLayer(layer);
    // The order matters because each pass samples the view the pass before just drew.
    for (const cFullScreenPass& pass : passes) {
        SetRenderTargets(pass.target, none, none, none, none);
        DressFullScreenQuad(*renderer, pass);
        SendTexelSizes(*pass.texelSizes);
        DrawFullScreenQuad(*this);
        ClearLayer(layer);
    }

    // The average blended with the previous frame's into the context's adapted luminance.
    const c3DContextLuminance* luminance = renderer->ContextLuminance().Find(renderer->GetParameter("Context"));
    cRC3DToRI* queue = cRC3DToRI::Current();
    // Without a luminance entry or a queue, only the adaptation draw is skipped; the layer is
    // still cleared and deactivated below.
    if (luminance != nullptr && queue != nullptr) {
        BindTarget(*queue, luminance->WrittenTarget());
        DressFullScreenQuad(*renderer, adaptation);
        // Feeds the previous adapted value, read from a texture other than the one whose target is
        // being written.
        FullScreenQuadSubMesh(*renderer)->SetTexture(cString("AdaptedLuminance"), luminance->ReadTexture());
        SendTexelSizes(kAdaptationSizes);
        DrawFullScreenQuad(*this);
    }
    ClearLayer(layer);
    DeactivateLayer(layer);
}

void c3DRendererFunctionMapperRun::ExposureAdaptation(const cString& texture, cObject* scene)
{
    c3DRendererImplCPP* renderer = Renderer();
    c3DAtmosphere* atmosphere = AtmosphereOf(scene);
    cRC3DToRI* queue = cRC3DToRI::Current();
    cFullScreenPass pass;
    pass.layer = kFullScreenEffectLayer;
    pass.material = kOcclusion;
    pass.samplers[0] = {"SceneTexture", texture};
    if (renderer == nullptr || atmosphere == nullptr || queue == nullptr || renderer->OcclusionQuery() == nullptr ||
        !CanRunFullScreenPass(*renderer, pass))
        return;

    const c3DRendererResourceDecl* screen = renderer->FindResource("DefaultRTView");
    const c3DRenderer* settings = c3DRenderer::Instance();
    cExposureFrame frame;
    frame.divisor = atmosphere->HdrDivisor();
    // The count comes from the query issued on an earlier run, because the new one is only issued
    // below.
    frame.visible = LastQueryCount(renderer->OcclusionQuery());
    // A missing default view gives 0 pixels, which AdaptExposure treats like a pending answer.
    frame.pixels = screen != nullptr ? static_cast<uint32_t>(screen->width) * static_cast<uint32_t>(screen->height) : 0;
    frame.scale = settings != nullptr ? settings->AdaptationScale : c3DRenderer::kDefaultAdaptationScale;
    frame.inertia = settings != nullptr ? settings->AdaptationInertia : c3DRenderer::kDefaultAdaptationInertia;
    frame.hdrMin = atmosphere->HdrMin();
    frame.hdrMax = atmosphere->HdrMax();
    // The new divisor is computed from the atmosphere's current one and submitted before the
    // occlusion draw.
    atmosphere->SetHdrDivisor(AdaptExposure(renderer->Exposure(), frame));
    atmosphere->SubmitValues();

    cRIHandleCell* query = renderer->OcclusionQuery()->RenderCell();
    // Colour writes are off so the occlusion draw only feeds the query and leaves the target's
    // pixels untouched.
    EnqueueSetColorWriteEnable(*queue, 0);
    EnqueueBeginQuery(*queue, query);
    DeactivateAllLayers();
    ActivateLayer(cString(kFullScreenEffectLayer));
    DressFullScreenQuad(*renderer, pass);
    DrawFullScreenQuad(*this);
    EnqueueReadQuery(*queue, query);
    ClearLayer(cString(kFullScreenEffectLayer));
    DeactivateLayer(cString(kFullScreenEffectLayer));
    // Colour writes are turned back on after the query has been read.
    EnqueueSetColorWriteEnable(*queue, 15);
}

void c3DRendererFunctionMapperRun::SetExposure(cObject* scene, float value)
{
    // Sets the divisor directly, bypassing AdaptExposure and leaving the renderer's exposure state
    // as it was.
    if (c3DAtmosphere* atmosphere = AtmosphereOf(scene)) {
        atmosphere->SetHdrDivisor(value);
        atmosphere->SubmitValues();
    }
}
