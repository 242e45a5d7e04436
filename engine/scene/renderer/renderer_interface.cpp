/*
 * Implements the scene renderer server and its pipeline implementation. c3DRenderer makes and owns
 * a c3DRendererImplCPP, becomes the single instance and installs DrawWindowScene, so windows draw
 * through that implementation. The implementation changes pass by having SetPhase replace its
 * mapper. Init runs the declare pass once. Render runs an allocation pass for a context not yet
 * allocated or a layer set not yet seen, then queues the frame with the run mapper.
 * AllocatedResource makes a record's texture or render target only when first asked, sizing
 * screen-relative records from the main window. SetUpSplitScreen turns the layout table into
 * counted viewports and queues the split-screen factors.
 */
#include "engine/scene/renderer/renderer_interface.h"

#include "engine/core/object/counted_slot.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/platform/window/window.h"
#include "engine/render/commands/frame_commands.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/render/shaders/shader_const_server.h"
#include "engine/scene/context/three_d_context.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/presets/material_preset.h"
#include "engine/scene/query/three_d_query.h"
#include "engine/scene/renderer/renderer_frame_sequence.h"
#include "engine/scene/renderer/renderer_fullscreen_pass.h"
#include "engine/scene/renderer/renderer_mappers.h"
#include "engine/scene/scene/three_d_render_target.h"
#include "engine/scene/scene/three_d_viewport.h"
#include "engine/scene/texture/three_d_texture.h"

#include <cstring>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DRendererInterface);
BRISOLT_REGISTER_CLASS(c3DRendererImplCPP);
BRISOLT_REGISTER_CLASS(c3DRenderer);

namespace {

constexpr int32_t kEditorLimit = 90;   // the editor's upper limit of a value

// Texture coordinates of screen space: x and y from -1 to 1 map to u and v from 0 to 1.
constexpr float kTextureBias[16] = {
    0.5f, 0.0f, 0.0f, 0.5f,
    0.0f, -0.5f, 0.0f, 0.5f,
    0.0f, 0.0f, 1.0f, 0.0f,
    0.0f, 0.0f, 0.0f, 1.0f,
};

// Rounds up, so a 1281-pixel width over a divisor of 2 gives (1281 + 1) / 2 = 641, not 640. A
// divisor of zero or less leaves the size whole instead of dividing by it.
int32_t CeilDivide(int32_t size, int32_t divisor)
{
    return divisor > 0 ? (size + divisor - 1) / divisor : size;
}

// The texture of the record, one reference for the caller: the engine's texture of that name
// updated from it, else a new one the engine makes. Null without an engine.
c3DTexture* MakeTexture(const c3DRendererResourceDecl& record)
{
    c3DEngine* engine = c3DEngine::Current();
    if (engine == nullptr)
        return nullptr;
    c3DTextureDesc desc;
    desc.name = record.name;
    desc.type = kRendererResourceTexture;
    desc.width = record.width;
    desc.height = record.height;
    desc.mipCount = record.mipCount;
    desc.widthDivisor = record.widthDivisor;
    desc.heightDivisor = record.heightDivisor;
    desc.format = record.format;
    desc.flags = record.flags;
    // A colour view's declaration writes its index into its texture's record, and that index
    // reaches the texture here, in its first user word.
    desc.userWords[0] = static_cast<uint32_t>(record.index);
    // A texture already registered under the name is reloaded from the record instead of
    // duplicated. The AddRef matches the reference a new texture comes with, so either way the
    // caller holds one reference to release.
    if (c3DTexture* texture = engine->GetTexture(record.name)) {
        texture->Reload(desc);
        texture->AddRef();
        return texture;
    }
    return engine->CreateTexture(desc);
}

// A new viewport with one reference for the caller.
c3DViewport* MakeViewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    auto* viewport = new c3DViewport(x, y, width, height);
    if (viewport != nullptr) {
        viewport->AddRef();
        viewport->SetupProperties(0);
    }
    return viewport;
}

// The layer set an output context draws with.
cString ContextLayerSet(cObject* context)
{
    // The context is dereferenced unchecked, so callers must pass non-null. A context that is not
    // a c3DContext gets an empty layer set name.
    return context->IsA(c3DContext::Class()) ? static_cast<c3DContext*>(context)->LayerFile : cString();
}

// A rectangle of a split-screen layout in eighths of the viewport; shadow tiles in pixels of
// the dynamic shadow texture.
struct cSplit {
    int32_t x, y, width, height;
};

// views is how many entries of main and shadow a mode uses; sizeX and sizeY become the third and
// fourth split-screen factors.
struct cLayout {
    int32_t views;
    float sizeX, sizeY;
    cSplit main[4];      // eighths of the viewport
    cSplit shadow[4];    // pixels
};

// Indexed by layout mode. Main rectangles scale with the viewport: mode 3's first view {2, 0, 4,
// 4} on 1280 by 720 gives x = 1280 * 2 / 8 = 320, width 640 and height 360, centred above the
// other two. Shadow tiles are absolute and ignore the viewport.
constexpr cLayout kLayouts[kRendererLayoutModes] = {
    {1, 1.0f, 1.0f, {{0, 0, 8, 8}}, {{0, 0, 1280, 1280}}},
    {2, 0.5f, 1.0f, {{0, 0, 4, 8}, {4, 0, 4, 8}}, {{0, 0, 640, 1280}, {640, 0, 640, 1280}}},
    {2, 1.0f, 0.5f, {{0, 0, 8, 4}, {0, 4, 8, 4}}, {{0, 0, 1280, 640}, {0, 640, 1280, 640}}},
    {3, 0.5f, 0.5f, {{2, 0, 4, 4}, {0, 4, 4, 4}, {4, 4, 4, 4}}, {{320, 0, 640, 640}, {0, 640, 640, 640}, {640, 640, 640, 640}}},
    {4, 0.5f, 0.5f, {{0, 0, 4, 4}, {4, 0, 4, 4}, {0, 4, 4, 4}, {4, 4, 4, 4}},
     {{0, 0, 640, 640}, {640, 0, 640, 640}, {0, 640, 640, 640}, {640, 640, 640, 640}}},
};

// Windows draw their scenes through the renderer's implementation.
void DrawWindowScene(cObject* scene, cObject* const cameras[4], c3DContextBase* context, int32_t width, int32_t height)
{
    // Does nothing until a renderer server with an implementation exists. The scene is drawn over
    // the window's whole size, from its origin.
    c3DRenderer* renderer = c3DRenderer::Instance();
    if (renderer != nullptr && renderer->Implementation() != nullptr)
        renderer->Implementation()->Render(scene, cameras[0], cameras[1], cameras[2], cameras[3], context,
                                           {0, 0, width, height});
}

}  // namespace

// With a texture, the target takes that texture's render cell and copies its name, format and
// size. Without one, those fields stay at their defaults and the target has no texture cell.
c3DRenderTarget* MakeRendererTarget(const cString& name, const cRIImageDesc& surface, c3DTexture* texture)
{
    c3DRenderTargetDesc desc;
    desc.name = name;
    desc.surface = surface;
    if (texture != nullptr) {
        desc.textureCell = texture->RenderCell();
        desc.texture.name = texture->Desc().name;
        desc.texture.format = texture->Desc().format;
        desc.texture.width = texture->Desc().width;
        desc.texture.height = texture->Desc().height;
    }
    c3DEngine* engine = c3DEngine::Current();
    return engine != nullptr ? engine->CreateRenderTarget(desc) : nullptr;
}

// A main window that is not a cWindow also counts as none. Callers treat a zero width or height as
// no window.
c3DRendererRect MainWindowRect()
{
    cMainTarget* target = cMainTarget::Instance();
    cObject* window = target != nullptr ? target->MainWindow() : nullptr;
    if (window == nullptr || !window->IsA(cWindow::Class()))
        return {};
    const auto* main = static_cast<const cWindow*>(window);
    return {0, 0, main->Width, main->Height};
}

// ---- c3DRendererImplCPP ----

c3DRendererImplCPP::c3DRendererImplCPP()
{
    // Each implementation keeps its own copy, which TextureBias hands to the full-screen passes.
    std::memcpy(m_textureBias, kTextureBias, sizeof m_textureBias);
}

c3DRendererImplCPP::~c3DRendererImplCPP()
{
    ClearViewports();
    m_resources.Clear();
    ReleaseCounted(m_mapper);
    ReleaseCounted(m_quad);
    ReleaseCounted(m_query);
}

void c3DRendererImplCPP::Init()
{
    c3DRendererInterface::Init();
    // The default layer set counts as known from the start. A context that uses it therefore
    // triggers allocation only for being new, not for its layer set.
    m_layerFiles.emplace_back("default.layer");
    // Mode 0 with a view count of zero, so the first Render builds the single-view layout.
    SetLayoutMode(0);
    m_viewCount = 0;
    // The declare mapper must be in place before DeclareBuiltInResources, because the declarations
    // go through it. Switching to the run pass afterwards leaves every record's object null until
    // first use.
    SetPhase(kRendererPhaseDeclare);
    DeclareBuiltInResources(*m_mapper);
    SetPhase(kRendererPhaseRun);
    m_quad = MakeFullScreenQuad();
    // Without a current engine the query stays null, and so does the quad's counterpart test in
    // FullScreenQuad's comment.
    if (c3DEngine* engine = c3DEngine::Current())
        m_query = engine->CreateQuery();
}

void c3DRendererImplCPP::SetPhase(int32_t phase)
{
    // Every call makes a fresh mapper, even for the phase already set, so anything a mapper stores
    // lasts only until the next SetPhase.
    m_phase = phase;
    CreateMapper();
}

void c3DRendererImplCPP::CreateMapper()
{
    c3DRendererFunctionMapperInterface* mapper = nullptr;
    switch (m_phase) {
    // An unknown phase passes null in place of a mapper.
    case kRendererPhaseDeclare: mapper = new c3DRendererFunctionMapperDeclare(this); break;
    case kRendererPhaseAllocate: mapper = new c3DRendererFunctionMapperAllocate(this); break;
    case kRendererPhaseRun: mapper = new c3DRendererFunctionMapperRun(this); break;
    default: break;
    }
    ReplaceCounted(m_mapper, mapper);
}

bool c3DRendererImplCPP::ContextAllocated(cObject* context) const
{
    // Entries whose context has died read as null, so they never match a live context.
    for (const cWPtr& allocated : m_allocatedContexts) {
        if (allocated.Get() == context)
            return true;
    }
    return false;
}

void c3DRendererImplCPP::RunAllocationPass(cObject* context)
{
    // OnAllocatePass runs with the allocate mapper in place. Only the context parameter is set,
    // and the sequence is always the single-view one, whatever the layout mode.
    SetPhase(kRendererPhaseAllocate);
    OnAllocatePass();
    m_mapper->SetParameters(nullptr, nullptr, context, nullptr);
    RunSingleViewSequence(*this, *m_mapper);
    // Contexts destroyed since leave the list, so it does not grow as windows come and go.
    for (int32_t i = m_allocatedContexts.Count() - 1; i >= 0; --i) {
        // Walking from back to front keeps the indices valid across RemoveAt. For example, with
        // three contexts each drawn once and then released, each allocation removes the previous
        // dead entry, so one entry is left.
        if (m_allocatedContexts[i].Get() == nullptr)
            m_allocatedContexts.RemoveAt(i);
    }
    if (!ContextAllocated(context))
        m_allocatedContexts.PushBack(cWPtr(context));
    // SetPhase makes a new run mapper with no parameters, which is why Render sets them only after
    // this call returns.
    SetPhase(kRendererPhaseRun);
}

void c3DRendererImplCPP::Render(cObject* scene, cObject* camera0, cObject* camera1, cObject* camera2,
                                cObject* camera3, cObject* context, const c3DRendererRect& rect)
{
    // No context means nothing is drawn and nothing is queued.
    if (context == nullptr)
        return;
    const cString layerSet = ContextLayerSet(context);
    bool known = false;
    // A layer set seen for the first time is recorded and forces an allocation, even for a context
    // already allocated. A context not yet allocated forces one even with a known set.
    for (const cString& name : m_layerFiles)
        known = known || name == layerSet;
    if (!known)
        m_layerFiles.push_back(layerSet);
    if (!known || !ContextAllocated(context))
        RunAllocationPass(context);
    // The viewport covers the whole rectangle. Its creation reference is dropped once the sequence
    // has run.
    c3DViewport* viewport = MakeViewport(rect.x, rect.y, rect.width, rect.height);
    m_mapper->SetParameters(scene, camera0, context, viewport);
    m_mapper->SetExtraCameras(camera1, camera2, camera3);
    // The layout is rebuilt only while the view count is zero, that is after Init or
    // SetLayoutMode. Later calls keep the viewports built for the first rectangle.
    if (m_viewCount == 0)
        SetUpSplitScreen(rect);
    // Mode 0 draws one view; every other mode runs the split-screen sequence over the viewports
    // just built.
    if (m_layoutMode == 0)
        RunSingleViewSequence(*this, *m_mapper);
    else
        RunSplitScreenSequence(*this, *m_mapper);
    if (viewport != nullptr)
        viewport->Release();
}

void c3DRendererImplCPP::Prepare(cObject* scene, cObject* camera, cObject*, const cString& layerSet,
                                 const c3DRendererRect& rect)
{
    // The layer set is appended even when it is already listed, and the third argument is not
    // used.
    m_layerFiles.push_back(layerSet);
    // OnAllocatePass runs under the allocate mapper, but no sequence does, so no layers are made.
    // The run mapper then gets parameters with no context.
    SetPhase(kRendererPhaseAllocate);
    OnAllocatePass();
    SetPhase(kRendererPhaseRun);
    c3DViewport* viewport = MakeViewport(rect.x, rect.y, rect.width, rect.height);
    m_mapper->SetParameters(scene, camera, nullptr, viewport);
    // Without a current queue nothing is queued. With one, an empty scene is queued: its begin
    // followed directly by its end.
    if (cRC3DToRI* queue = cRC3DToRI::Current()) {
        EnqueueBeginScene(*queue);
        EnqueueEndScene(*queue);
    }
    if (viewport != nullptr)
        viewport->Release();
}

c3DRendererResourceDecl* c3DRendererImplCPP::AllocatedResource(const cString& name)
{
    // The name "null" and unknown names both give null.
    if (IsNoResourceName(name))
        return nullptr;
    c3DRendererResourceDecl* record = m_resources.Find(name);
    // Records already made, and records marked as coming from a context, come back as they are. A
    // record whose making failed, for lack of an engine, keeps a null object and is tried again on
    // the next call.
    if (record == nullptr || record->object != nullptr || (record->flags & kRendererResourceFromContext) != 0)
        return record;
    // Screen-relative sizes are recomputed from the main window on each attempt: 1281 by 721 with
    // divisors of 2 gives 641 by 361. With no window, the declared numbers stay.
    if ((record->flags & kRendererResourceScreenRelative) != 0) {
        const c3DRendererRect window = MainWindowRect();
        if (window.width > 0 && window.height > 0) {
            record->width = CeilDivide(window.width, record->widthDivisor);
            record->height = CeilDivide(window.height, record->heightDivisor);
        }
    }
    if (record->kind == kRendererResourceTexture) {
        c3DTexture* texture = MakeTexture(*record);
        // The record takes its own reference through SetObject before MakeTexture's reference is
        // released, so the record's is the only one kept here. m_names maps the name to the
        // texture.
        record->SetObject(texture);
        if (texture != nullptr) {
            m_names.Set(record->name, texture);
            texture->Release();
        }
        return record;
    }
    // A view draws into a texture record: any other source (a view, itself) gives no texture.
    c3DRendererResourceDecl* source = m_resources.Find(record->baseName);
    c3DTexture* texture = nullptr;
    // The kind test comes before the recursive AllocatedResource call, so a view naming itself or
    // another view never recurses. A texture source that is still missing is made first.
    if (source != nullptr && source->kind == kRendererResourceTexture && AllocatedResource(source->name) != nullptr &&
        source->object != nullptr && source->object->IsA(c3DTexture::Class()))
        texture = static_cast<c3DTexture*>(source->object);
    cRIImageDesc surface;
    surface.name = record->name;
    surface.width = record->width;
    surface.height = record->height;
    surface.format = record->format;
    surface.flags = record->flags;
    // The target is made even when no texture is found; it then has no texture cell.
    c3DRenderTarget* target = MakeRendererTarget(record->name, surface, texture);
    record->SetObject(target);
    // As with textures, the record keeps its own reference and the creation reference is dropped.
    if (target != nullptr)
        target->Release();
    return record;
}

void c3DRendererImplCPP::SetLayoutMode(int32_t mode)
{
    // Zeroing the view count makes the next Render rebuild the layout. The global call passes the
    // mode on to the material presets.
    m_layoutMode = mode;
    m_viewCount = 0;
    ::SetSplitScreenLayout(mode);
}

void c3DRendererImplCPP::ClearViewports()
{
    // Every slot is released, including those the next layout will not fill, so views past the
    // view count read null.
    for (c3DViewport*& viewport : m_viewports)
        ReleaseCounted(viewport);
}

void c3DRendererImplCPP::SetViewport(int32_t slot, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // MakeViewport's reference is dropped after ReplaceCounted has taken the slot's own. The slot
    // index is not range-checked, so it must be below 3 * kMaxViews.
    c3DViewport* viewport = MakeViewport(x, y, width, height);
    ReplaceCounted(m_viewports[slot], viewport);
    if (viewport != nullptr)
        viewport->Release();
}

void c3DRendererImplCPP::SetUpSplitScreen(const c3DRendererRect& rect)
{
    ClearViewports();
    // An out-of-range mode builds layout 0's rectangles, while m_layoutMode keeps its value.
    const cLayout& layout = kLayouts[m_layoutMode >= 0 && m_layoutMode < kRendererLayoutModes ? m_layoutMode : 0];
    m_factors[0] = 0.0f;
    m_factors[1] = 0.0f;
    m_factors[2] = layout.sizeX;
    m_factors[3] = layout.sizeY;
    // In mode 0, dividing by 8 makes the half viewport equal the main one. Otherwise dividing by
    // 16 halves each number: mode 1's second view becomes x = 1280 * 4 / 16 = 320, y 0, 320 by
    // 360.
    const int32_t halfParts = m_layoutMode == 0 ? 8 : 16;   // a single view keeps its whole viewport
    for (int32_t view = 0; view < layout.views; ++view) {
        const cSplit& split = layout.main[view];
        // Multiplying before dividing keeps integer precision: mode 2's second view gets y = 720 *
        // 4 / 8 = 360.
        SetViewport(view, rect.x + rect.width * split.x / 8, rect.y + rect.height * split.y / 8,
                    rect.width * split.width / 8, rect.height * split.height / 8);
        SetViewport(kMaxViews + view, rect.x + rect.width * split.x / halfParts,
                    rect.y + rect.height * split.y / halfParts, rect.width * split.width / halfParts,
                    rect.height * split.height / halfParts);
        const cSplit& tile = layout.shadow[view];
        // Shadow tiles fill the third block of slots and take the table's pixels unscaled.
        SetViewport(2 * kMaxViews + view, tile.x, tile.y, tile.width, tile.height);
    }
    // A nonzero count stops Render from rebuilding until SetLayoutMode runs again.
    m_viewCount = layout.views;
    cRC3DToRI* queue = cRC3DToRI::Current();
    // Without a queue, the viewports and factors are still kept; only the commands are skipped.
    if (queue == nullptr)
        return;
    if (cRIShaderConstServer* constants = cRIShaderConstServer::Current()) {
        const int32_t constant = constants->FindOrAddConstant(cString("SplitScreenOffset_SizeFactor"), 4, 1);
        // The factors go out twice: once as this global shader constant and once in the layout
        // command below.
        EnqueueSetGlobalConstant(*queue, constant, m_factors, 4);
    }
    EnqueueSetSplitScreenLayout(*queue, m_viewCount, m_factors);
}

// ---- c3DRenderer ----

void c3DRenderer::DeclareProperties(cClassRecord& record)
{
    using C = c3DRenderer;
    cPropertyDeclaration declare(record.Properties());
    // Switches are declared through their accessors, so setting one as a property also copies it
    // into the implementation through Store.
    declare.Add<cPropertyMPtr>("Implementation", &C::m_implementation);
    declare.Add<cPropertyBool>("RenderShadow", &C::GetRenderShadow, &C::SetRenderShadow);
    declare.Add<cPropertyBool>("BlurShadow", &C::GetBlurShadow, &C::SetBlurShadow);
    declare.Add<cPropertyBool>("SelfShadow", &C::GetSelfShadow, &C::SetSelfShadow);
    declare.Add<cPropertyBool>("BorderBlurShadow", &C::GetBorderBlurShadow, &C::SetBorderBlurShadow);
    declare.Add<cPropertyBool>("EnableDepthRender", &C::GetEnableDepthRender, &C::SetEnableDepthRender);
    declare.Add<cPropertyFloat>("AdaptationScale", &C::AdaptationScale).Attribute<cAttributeFloat>(kEditorLimit, 5.0f);
    declare.Add<cPropertyFloat>("AdaptationInertia", &C::AdaptationInertia).Attribute<cAttributeFloat>(kEditorLimit, 1.0f);
}

c3DRenderer::c3DRenderer()
{
    // Init is not run here. The implementation's switch defaults equal the server's, so nothing
    // has to be copied at construction.
    m_implementation = new c3DRendererImplCPP();
    if (m_implementation != nullptr)
        m_implementation->MarkMemberOwned();
    // The server constructed last becomes both the instance and the source of the window scene
    // renderer.
    s_instance = this;
    SetWindowSceneRenderer(DrawWindowScene);
}

c3DRenderer::~c3DRenderer()
{
    // Only the current instance clears the global hooks, so destroying an older server leaves a
    // newer one's hooks in place.
    if (s_instance == this) {
        s_instance = nullptr;
        SetWindowSceneRenderer(nullptr);
    }
    if (m_implementation != nullptr)
        m_implementation->Destroy();
}

void c3DRenderer::Store(eRendererSwitch which, bool on)
{
    // which indexes both switch arrays unchecked, so it must be below kRendererSwitchCount.
    m_switches[which] = on;
    if (m_implementation != nullptr)
        m_implementation->SetSwitch(which, on);
}
