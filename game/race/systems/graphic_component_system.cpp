/*
 * Drives the race's rendering each frame. BeginFrame checks that the main window can be drawn,
 * waits for the render thread and opens a scene on its 3D context. Render draws the main target's
 * scene through its player cameras, or else enqueues a clear. EndFrame flushes 2D drawing, closes
 * the scene and ends the batch. The effect server is stepped in BeginFrame and again in Render,
 * and only Render may finish its frame. RenderViewports updates every race camera controller, then
 * writes the shown view into viewport 0 with shake and into the other viewports as follow cameras
 * leave it. The constructor registers the graphic model data cache and a hashed table of named
 * materials, which the destructor releases.
 */
#include "game/race/systems/graphic_component_system.h"

#include "engine/core/math/mat4x3.h"
#include "engine/effects/effect_server.h"
#include "engine/platform/context/three_d_context.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/platform/string_hash.h"
#include "engine/platform/window/window.h"
#include "engine/platform/window/window_desc.h"
#include "engine/platform/window/window_manager.h"
#include "engine/render/commands/camera_commands.h"
#include "engine/render/commands/context_commands.h"
#include "engine/render/commands/frame_commands.h"
#include "engine/render/context/window_commands.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/scene/camera/three_d_camera.h"
#include "engine/scene/context/three_d_context.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/material/object/three_d_material.h"
#include "engine/scene/r2d/r2d_render.h"
#include "engine/scene/renderer/renderer_interface.h"
#include "game/app/component_data_cache.h"
#include "game/app/pr_game.h"
#include "game/race/camera_manager.h"
#include "game/race/follow_camera.h"
#include "game/ui/base/string_ids.h"
#include "host/win32/windows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr std::size_t kGraphicModelRecordSize = 4;
constexpr uint32_t kClearColour = 1;

// The main window when a frame may be drawn into it: it exists, has not been asked to close, is
// not minimised and the application is active.
cWindow* DrawableMainWindow()
{
    cWindowManager* windows = cWindowManager::Instance();
    cWindow* window = windows != nullptr ? windows->GetMainWindow() : nullptr;
    if (window == nullptr || window->CloseRequested != 0)
        return nullptr;
    const cWindowDesc* desc = window->Desc();
    // Only a Win32 window description is checked for minimising; any other description passes.
    if (desc != nullptr && desc->IsA(cWindowDescWin32::Class()) &&
        IsIconic(static_cast<const cWindowDescWin32*>(desc)->Native))
        return nullptr;
    // Without application focus no window is returned, so the frame is skipped.
    return windows->HasFocus() ? window : nullptr;
}

c3DContext* OutputContext(const cWindow* window)
{
    c3DContextBase* context = window != nullptr ? window->Context() : nullptr;
    return context != nullptr && context->IsA(c3DContext::Class()) ? static_cast<c3DContext*>(context) : nullptr;
}

c3DCamera* ViewportCamera(const cMainTarget& target, int32_t viewport)
{
    // The viewport index is not checked here; RenderViewports keeps it below
    // kMainTargetPlayerCameras.
    cObject* camera = target.PlayerCameras[viewport].Get();
    return camera != nullptr && camera->IsA(c3DCamera::Class()) ? static_cast<c3DCamera*>(camera) : nullptr;
}

float Distance(const float3& a, const float3& b)
{
    return Length(b - a);
}

// A state still empty holds no camera: its default eye stands straight above its target, along
// the up vector, which gives no view matrix.
void ApplyWrittenState(const CameraState& state, c3DCamera* camera)
{
    if (camera != nullptr && state.empty == 0)
        ApplyCameraState(state, *camera);
}

// The shown view through the first viewport's camera, moved by the camera shake held for it; the
// view's own state stays as its controller wrote it.
void ApplyShownState(const CameraState& state, CameraManager& cameras, c3DCamera* camera)
{
    if (camera == nullptr || state.empty != 0)
        return;
    CameraState drawn = state;
    cameras.ShakeView(drawn);
    ApplyCameraState(drawn, *camera);
}

}  // namespace

void ApplyCameraState(const CameraState& state, c3DCamera& camera)
{
    // z is negated for both points before the view matrix is built, so an eye at z 5 is placed at
    // z -5.
    const float3 eye = {state.eye.x, state.eye.y, -state.eye.z};
    const float3 target = {state.target.x, state.target.y, -state.target.z};
    camera.SetViewMatrix(Mat4x3ViewMatrix(target, eye, kWorldUp));

    mat4x4 projection = camera.Projection();
    // fov is a full angle in degrees, and pi/360 turns it into the half angle in radians. So fov
    // 90 gives tan 45° = 1 and a scale of 1.
    const float scale = 1.0f / std::tan(state.fov * std::numbers::pi_v<float> / 360.0f);
    // m[1][1] keeps its ratio to m[0][0], so the aspect survives the new horizontal scale. With
    // m[0][0] at 2, m[1][1] at 3 and a scale of 1, m[1][1] becomes 1.5. A zero m[0][0] leaves
    // m[1][1] as it was.
    if (projection.m[0][0] != 0.0f)
        projection.m[1][1] = projection.m[1][1] * scale / projection.m[0][0];
    projection.m[0][0] = scale;
    camera.SetProjectionMatrix(projection);

    const float depth = projection.m[2][2];
    const float depthOffset = projection.m[2][3];
    // Near and far are read back from the depth terms. Depth 2 with offset -2 gives near 1 and far
    // 2. A depth of 0, or of 1, gives 0 for that distance instead of dividing by zero.
    const float nearDistance = depth != 0.0f ? -depthOffset / depth : 0.0f;
    const float farDistance = depth != 1.0f ? depthOffset / (1.0f - depth) : 0.0f;
    // The post parameters are, in order, the eye-to-target distance, the focus distance, near and
    // far. The eye distance uses the state's unflipped points.
    const float params[4] = {Distance(state.eye, state.target), state.focusDistance, nearDistance, farDistance};
    cRC3DToRI* queue = cRC3DToRI::Current();
    // Without a current queue or a camera render cell, the projection is still set but no
    // parameters are sent.
    if (queue != nullptr && camera.RenderCell() != nullptr)
        EnqueueSetCameraPostParams(*queue, camera.RenderCell(), params);
}

GraphicComponentSystem::GraphicComponentSystem()
{
    // This slot of the shared cache table gets a new cache, replacing any cache already there.
    ComponentDataCaches()[kGraphicModelComponentDataId] = std::make_shared<ComponentDataCache>(kGraphicModelRecordSize);
    c3DEngine* engine = c3DEngine::Current();
    // Each name's hash is its key and MaterialFile gives its file. Without a current engine the
    // entry holds null.
    for (const char* name : MaterialNames())
        AddMaterialEntry(StringHash(name), engine != nullptr ? engine->GetMaterial(cString(MaterialFile(name))) : nullptr);
}

GraphicComponentSystem::~GraphicComponentSystem()
{
    // The whole shared cache table is cleared, not only the entry the constructor set, and every
    // held material is released.
    ComponentDataCaches().clear();
    for (std::vector<MaterialEntry>& bucket : m_materials)
        for (const MaterialEntry& entry : bucket)
            if (entry.material != nullptr)
                entry.material->Release();
}

const std::vector<const char*>& GraphicComponentSystem::MaterialNames()
{
    static const std::vector<const char*> names = {
        "error", "basic_shader", "basic_shader_alpha_blend", "specularmask_shadow", "basic_specularmask",
        "ticker_bar_shader_hash", "shadow", "shadow_night", "specularmask_shadow_night", "sprite",
        "font_basic_shader_hash", "modelViewInverse", "shadow_alpha_blend", "Default_Particle_Behaviour",
        "Amber_Flash_Particle_Behaviour", "Blob_Shadow_Particle_Behaviour", "Blossom_Particle_Behaviour",
        "Blue_Flash_Particle_Behaviour", "Brakelight_Particle_Behaviour", "Brakelight_Sparkle_Particle_Behaviour",
        "Collision_Sparks_Particle_Behaviour", "Collision_Flash_Particle_Behaviour", "Confetti_Particle_Behaviour",
        "Damage_Fire_Particle_Behaviour", "Explosion_Particle_Behaviour", "Explosion_Smoke_Particle_Behaviour",
        "Headlight_Particle_Behaviour", "Headlight_Sparkle_Particle_Behaviour", "Kick_Up_Mud_Particle_Behaviour",
        "Kick_Up_Sand_Particle_Behaviour", "Kick_Up_Snow_Particle_Behaviour", "Kick_Up_Water_Particle_Behaviour",
        "Leaf_Particle_Behaviour", "Oil_Barrel_Oil_Particle_Behaviour", "Oil_Explosion_Particle_Behaviour",
        "Red_Flash_Particle_Behaviour", "Sandstorm_Particle_Behaviour", "Skid_Mark_Particle_Behaviour",
        "Smoke_Damage_High_Particle_Behaviour", "Smoke_Damage_Low_Particle_Behaviour",
        "Smoke_Damage_Medium_Particle_Behaviour", "Snow_Particle_Behaviour", "Snow_Vortex_Particle_Behaviour",
        "Tractor_Smoke_Particle_Behaviour", "Tyre_Smoke_Particle_Behaviour", "Waterfall_Mist_Offset_Particle_Behaviour",
        "Waterfall_Mist_Particle_Behaviour", "Water_Barrel_Water_Particle_Behaviour",
        "Water_Explosion_Particle_Behaviour", "Firework_Explosion_Particle_Behaviour",
        "Firework_Position_Particle_Behaviour", "animated_texture_shader", "boat_shader", "bobble_head",
        "car_paint_shader", "car_window_shader", "helicopter_blade_rotation_shader", "randomNumber", "sky_box",
        "vertical_flag_shader", "Waterfall_Foam_Particle_Behaviour", "lake_shader", "sea_shader", "running_water_shader",
        "running_water_blend_shader", "sea_wash_shader", "Smoke_Black_Particle_Behaviour",
        "Smoke_White_Particle_Behaviour", "Pit_Effect_Ground_Plane", "Hot_Spot_Indicator_Shader", "Hot_Spot_Shader",
        "post_blur_horizontal", "post_blur_vertical", "post_final",
    };
    return names;
}

const char* GraphicComponentSystem::MaterialFile(const char* name)
{
    // Three names have their own files; every other name, including unknown ones, falls back to
    // simple.mat.
    if (std::strcmp(name, "error") == 0)
        return "common/render/materials/system/error.mat";
    if (std::strcmp(name, "basic_shader_alpha_blend") == 0)
        return "common/render/materials/simple_alphablend.mat";
    if (std::strcmp(name, "sky_box") == 0)
        return "common/render/materials/skybox.mat";
    return "common/render/materials/simple.mat";
}

void GraphicComponentSystem::AddMaterialEntry(uint32_t key, c3DMaterial* material)
{
    // Keys are spread over kMaterialBuckets buckets by remainder.
    std::vector<MaterialEntry>& bucket = m_materials[key % kMaterialBuckets];
    for (MaterialEntry& entry : bucket) {
        // An entry matches only when both stored keys equal the key.
        if (entry.key == key && entry.keyAgain == key) {
            // A repeated key releases the old material and takes the new one, so the entry count
            // does not grow.
            if (entry.material != nullptr)
                entry.material->Release();
            entry.material = material;
            return;
        }
    }
    // m_materialCount counts distinct keys only.
    ++m_materialCount;
    bucket.push_back({key, key, material});
}

c3DMaterial* GraphicComponentSystem::FindMaterial(uint32_t key) const
{
    for (const MaterialEntry& entry : m_materials[key % kMaterialBuckets])
        if (entry.key == key && entry.keyAgain == key)
            return entry.material;
    return nullptr;
}

void GraphicComponentSystem::RenderViewports()
{
    CameraManager* cameras = CameraManager::Instance();
    if (cameras == nullptr || cameras->Views().empty())
        return;
    // Every view's controller updates its state, not only the shown view's.
    for (RaceCameraSet::View& view : cameras->Views())
        view.controller->Update(view.state);
    // currentView picks the shown view; an unknown one falls back to the first view.
    RaceCameraSet::View* shown = cameras->FindView(currentView);
    if (shown == nullptr)
        shown = &cameras->Views().front();

    const cMainTarget* target = cMainTarget::Instance();
    if (target == nullptr)
        return;
    ApplyShownState(shown->state, *cameras, ViewportCamera(*target, 0));
    const cPRGame* game = cPRGame::Instance();
    // The extra viewports run up to the lower of the target's view count and the player camera
    // count. With one view, only viewport 0 is set.
    for (int32_t viewport = 1; viewport < std::min(target->ViewCount, kMainTargetPlayerCameras); ++viewport) {
        // A follow camera writes into the shown view's state, which then goes to its viewport
        // without shake. Later viewports see what earlier follow cameras wrote, while viewport 0
        // was set before any of them.
        if (FollowCamera* follow = game != nullptr ? game->GetFollowCamera(viewport) : nullptr)
            follow->Update(shown->state);
        ApplyWrittenState(shown->state, ViewportCamera(*target, viewport));
    }
}

void GraphicComponentSystem::DriveEffects(bool closing)
{
    cEffectServer* effects = cEffectServer::Instance();
    if (effects == nullptr)
        return;
    // Update runs on every call. Visible effects update only in frame phase 1, and only a closing
    // call finishes the frame in phase 2.
    effects->Update();
    if (effects->FramePhase() == 1)
        effects->UpdateVisible();
    if (closing && effects->FramePhase() == 2)
        effects->FinishFrame();
}

void GraphicComponentSystem::BeginFrame()
{
    DriveEffects(false);
    // The flag is cleared each frame, so one skipped frame does not skip the next.
    m_skipFrame = false;
    cWindow* window = DrawableMainWindow();
    cRC3DToRI* queue = cRC3DToRI::Current();
    // Without a drawable window or a render queue the frame is marked skipped, and Render then
    // draws nothing.
    if (window == nullptr || queue == nullptr) {
        m_skipFrame = true;
        return;
    }
    // The wait comes before the frame marker, so the render thread has caught up before the new
    // frame is queued.
    queue->WaitForRenderThread();
    queue->EnqueueFrameMarker();
    c3DContext* context = OutputContext(window);
    // A window without a 3D context still gets its frame marker, but no scene is begun and the
    // frame is not marked skipped.
    if (context == nullptr)
        return;
    EnqueueSetContext(*queue, context->RenderCell());
    EnqueueUpdateTime(*queue);
    EnqueueBeginScene(*queue);
    if (cR2DRender* r2d = cR2DRender::Instance()) {
        r2d->SetContext(context);
        r2d->ResetRenderTarget();
    }
}

void GraphicComponentSystem::Render()
{
    DriveEffects(true);
    // Effects are stepped before the skip check, so they still run and finish their frame when the
    // frame is skipped.
    if (m_skipFrame)
        return;
    cWindowManager* windows = cWindowManager::Instance();
    c3DContext* context = OutputContext(windows != nullptr ? windows->GetMainWindow() : nullptr);
    cRC3DToRI* queue = cRC3DToRI::Current();
    if (context == nullptr || queue == nullptr)
        return;
    const int32_t width = context->Desc.width;
    const int32_t height = context->Desc.height;
    // The 2D viewport covers the whole context, with its size cast to 16 bits.
    if (cR2DRender* r2d = cR2DRender::Instance())
        r2d->SetViewport(0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height));

    const cMainTarget* target = cMainTarget::Instance();
    c3DRenderer* renderer = c3DRenderer::Instance();
    // The scene is drawn only when there is a scene, a 3D camera in viewport 0 and a renderer
    // implementation. Cameras 1 to 3 are passed with whatever they hold.
    if (target != nullptr && target->Scene() != nullptr && ViewportCamera(*target, 0) != nullptr &&
        renderer != nullptr && renderer->Implementation() != nullptr) {
        renderer->Implementation()->Render(target->Scene(), target->PlayerCameras[0].Get(),
                                           target->PlayerCameras[1].Get(), target->PlayerCameras[2].Get(),
                                           target->PlayerCameras[3].Get(), context, {0, 0, width, height});
        return;
    }
    // Otherwise a clear is enqueued in place of the scene.
    EnqueueClear(*queue, kClearColour, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0);
}

void GraphicComponentSystem::EndFrame()
{
    cRC3DToRI* queue = cRC3DToRI::Current();
    if (queue == nullptr)
        return;
    cWindowManager* windows = cWindowManager::Instance();
    cWindow* window = windows != nullptr ? windows->GetMainWindow() : nullptr;
    // The 2D flush, frame stats and end of scene need a 3D context on the main window.
    if (OutputContext(window) != nullptr) {
        if (cR2DRender* r2d = cR2DRender::Instance())
            r2d->Flush();
        EnqueueUpdateFrameStats(*queue);
        EnqueueEndScene(*queue);
        queue->Flush();
    }
    // The end of batch is queued whenever there is a render queue, whether or not a context was
    // found.
    queue->EnqueueEndOfBatch();
}
