/*
 * Mirrors device state so that a call which would change nothing never reaches the device. The
 * mirror covers tracked render and sampler states, the pixel and vertex texture stages, shaders,
 * the declaration, the index buffer, vertex streams, render targets, the viewport and the scissor.
 * Bindings are compared by the engine object that owns the device resource, with a separate
 * default flag that marks an explicit null binding. Setters update the mirror even when the device
 * is null. After a device reset, ResetDeviceState forgets every binding and reads the tracked
 * states back.
 */
#include "engine/render/platform/device_state_cache.h"

#include "engine/render/platform/ri_viewport.h"

#include <algorithm>
#include <array>

namespace {

// Render state numbers that the cache mirrors. Any other state goes to the device on every call.
constexpr std::array<uint8_t, 41> kTrackedStates = {
    7,   8,   9,   14,  15,  19,  20,  22,  23,  27,  52,  53,  54,  55,  56,  57,  58,  59,  154, 161, 162,
    168, 171, 174, 175, 176, 181, 185, 186, 187, 188, 189, 190, 191, 192, 194, 195, 206, 207, 208, 209};

// Builds, at compile time, a table indexed by state number, so IsTracked is a single array read.
constexpr std::array<bool, cRIDeviceStateCache::kRenderStates> TrackedTable()
{
    std::array<bool, cRIDeviceStateCache::kRenderStates> table{};
    for (const uint8_t state : kTrackedStates)
        table[state] = true;
    return table;
}

constexpr std::array<bool, cRIDeviceStateCache::kRenderStates> kTracked = TrackedTable();

constexpr DWORD kTwoSidedStencil = 185;
constexpr DWORD kSeparateAlphaBlend = 206;
// Size in bytes of the managed vertex buffer bound to streams that have been unbound.
constexpr UINT kDefaultVertexBytes = 16;

// True when the mirror entry `bound` (default or an object) already holds `object`.
bool Holds(const cWPtr& bound, bool isDefault, const cObject* object)
{
    // A null object matches only an entry flagged as default. An object matches only a non-default
    // entry pointing at it.
    return object == nullptr ? isDefault : (!isDefault && bound == object);
}

}  // namespace

// Returns true when the slot changed, which tells the caller to forward the call to the device.
bool cRIDeviceStateCache::Rebind(cBinding& slot, cObject* object)
{
    if (Holds(slot.object, slot.isDefault, object))
        return false;
    slot.object = object;
    slot.isDefault = object == nullptr;
    return true;
}

cRIDeviceStateCache::~cRIDeviceStateCache()
{
    ReleaseDefaults();
}

bool cRIDeviceStateCache::IsTracked(DWORD state)
{
    // Numbers at or beyond kRenderStates count as untracked instead of being read out of range.
    return state < DWORD(kRenderStates) && kTracked[state];
}

bool cRIDeviceStateCache::IsTrackedSampler(DWORD type)
{
    // Type 0 is never mirrored; the mirrored types are 1 to kSamplerStates - 1, the same range
    // ResetDeviceState reads.
    return type >= 1 && type < DWORD(kSamplerStates);
}

void cRIDeviceStateCache::ReleaseDefaults()
{
    if (m_defaultVertexBuffer != nullptr)
        m_defaultVertexBuffer->Release();
    m_defaultVertexBuffer = nullptr;
}

void cRIDeviceStateCache::ResetDeviceState(IDirect3DDevice9* device)
{
    // A reset has dropped the device's bindings. Clearing the mirrors lets the next set of each
    // binding through to the device.
    for (cWPtr& target : m_colourTargets)
        target = nullptr;
    m_depthTarget = nullptr;
    m_viewport = nullptr;
    std::fill(std::begin(m_scissor), std::end(m_scissor), 0u);
    m_declaration = nullptr;
    m_declarationDefault = false;
    m_indexBuffer = nullptr;
    m_indicesDefault = false;
    for (cStream& stream : m_streams)
        stream = cStream{};
    for (cBinding& stage : m_stages)
        stage = cBinding{};
    m_vertexShader = cBinding{};
    m_pixelShader = cBinding{};
    // Without a device, only the bindings are forgotten and the mirrored state values are kept.
    if (device == nullptr)
        return;
    // The values are read back from the device, so the mirror matches whatever the reset left.
    for (const uint8_t state : kTrackedStates)
        device->GetRenderState(state, &m_renderStates[state]);
    for (int32_t stage = 0; stage < kStages; ++stage)
        for (DWORD type = 1; type < DWORD(kSamplerStates); ++type)
            device->GetSamplerState(DWORD(stage), type, &m_samplerStates[stage][type]);
    // Two-sided stencil and separate alpha blend are then switched on. Going through
    // SetRenderState updates the mirror and the device together.
    SetRenderState(device, kTwoSidedStencil, 1);
    SetRenderState(device, kSeparateAlphaBlend, 1);
}

void cRIDeviceStateCache::SetRenderState(IDirect3DDevice9* device, DWORD state, DWORD value)
{
    // An untracked state skips the comparison and always goes to the device. A tracked state equal
    // to its mirror is dropped.
    if (IsTracked(state)) {
        if (m_renderStates[state] == value)
            return;
        m_renderStates[state] = value;
    }
    if (device != nullptr)
        device->SetRenderState(state, value);
}

void cRIDeviceStateCache::SetSamplerState(IDirect3DDevice9* device, DWORD stage, DWORD type, DWORD value)
{
    // Stages outside 0..kStages-1 and untracked types are not mirrored and always reach the
    // device.
    if (stage < DWORD(kStages) && IsTrackedSampler(type)) {
        if (m_samplerStates[stage][type] == value)
            return;
        m_samplerStates[stage][type] = value;
    }
    if (device != nullptr)
        device->SetSamplerState(stage, type, value);
}

// Pixel stages 0..kStages-1 map to themselves. D3DVERTEXTEXTURESAMPLER0 + n maps to kStages + n
// when n is below kVertexStages, and anything else maps to -1.
int32_t cRIDeviceStateCache::SlotOf(int32_t stage)
{
    if (stage >= 0 && stage < kStages)
        return stage;
    const int32_t vertexStage = stage - int32_t(D3DVERTEXTEXTURESAMPLER0);
    return vertexStage >= 0 && vertexStage < kVertexStages ? kStages + vertexStage : -1;
}

cObject* cRIDeviceStateCache::Texture(int32_t stage) const
{
    const int32_t slot = SlotOf(stage);
    return slot >= 0 ? m_stages[slot].object.Get() : nullptr;
}

void cRIDeviceStateCache::SetTexture(IDirect3DDevice9* device, int32_t stage, cObject* object,
                                     IDirect3DBaseTexture9* texture)
{
    const int32_t slot = SlotOf(stage);
    // A stage with no slot is ignored and never reaches the device.
    if (slot < 0)
        return;
    // Only the engine object is compared, so the device texture passed alongside is not looked at
    // when that object is already bound.
    if (Rebind(m_stages[slot], object) && device != nullptr)
        device->SetTexture(DWORD(stage), texture);
}

void cRIDeviceStateCache::SetVertexShader(IDirect3DDevice9* device, cObject* variation,
                                          IDirect3DVertexShader9* shader)
{
    if (Rebind(m_vertexShader, variation) && device != nullptr)
        device->SetVertexShader(shader);
}

void cRIDeviceStateCache::SetPixelShader(IDirect3DDevice9* device, cObject* variation, IDirect3DPixelShader9* shader)
{
    if (Rebind(m_pixelShader, variation) && device != nullptr)
        device->SetPixelShader(shader);
}

void cRIDeviceStateCache::SetVertexDeclaration(IDirect3DDevice9* device, cObject* object,
                                               IDirect3DVertexDeclaration9* declaration)
{
    // Follows the same rule as Rebind, with the declaration's mirror kept in its own fields.
    if (Holds(m_declaration, m_declarationDefault, object))
        return;
    m_declaration = object;
    m_declarationDefault = object == nullptr;
    if (device != nullptr)
        device->SetVertexDeclaration(declaration);
}

void cRIDeviceStateCache::SetStreamSource(IDirect3DDevice9* device, int32_t stream, cObject* buffer, cObject* holder,
                                          IDirect3DVertexBuffer9* deviceBuffer, uint32_t offset, uint32_t stride,
                                          uint32_t frequency)
{
    if (stream < 0 || stream >= kStreams)
        return;
    cStream& entry = m_streams[stream];
    // The frequency is compared and sent separately from the buffer, so a change to one never
    // resends the other.
    if (entry.frequency != frequency) {
        entry.frequency = frequency;
        if (device != nullptr)
            device->SetStreamSourceFreq(UINT(stream), frequency);
    }
    // The source is resent when the object, holder, offset or stride differs.
    if (Holds(entry.buffer, entry.isDefault, buffer) && entry.holder == holder && entry.offset == offset &&
        entry.stride == stride)
        return;
    entry.buffer = buffer;
    entry.holder = holder;
    entry.isDefault = buffer == nullptr;
    entry.offset = offset;
    entry.stride = stride;
    if (device != nullptr)
        device->SetStreamSource(UINT(stream), deviceBuffer, offset, stride);
}

void cRIDeviceStateCache::SetDefaultStream(IDirect3DDevice9* device, int32_t stream)
{
    // The default buffer is made on first use and kept until ReleaseDefaults. If creation fails,
    // it stays null and is bound as null.
    if (m_defaultVertexBuffer == nullptr && device != nullptr)
        device->CreateVertexBuffer(kDefaultVertexBytes, 0, 0, D3DPOOL_MANAGED, &m_defaultVertexBuffer, nullptr);
    // A null object marks the entry as default, with offset 0, stride 0 and frequency 1.
    SetStreamSource(device, stream, nullptr, nullptr, m_defaultVertexBuffer, 0, 0, 1);
}

void cRIDeviceStateCache::SetIndices(IDirect3DDevice9* device, cObject* buffer, IDirect3DIndexBuffer9* deviceBuffer)
{
    if (Holds(m_indexBuffer, m_indicesDefault, buffer))
        return;
    m_indexBuffer = buffer;
    m_indicesDefault = buffer == nullptr;
    if (device != nullptr)
        device->SetIndices(deviceBuffer);
}

void cRIDeviceStateCache::SetViewport(IDirect3DDevice9* device, cRIViewport* viewport)
{
    // A null viewport is ignored and leaves the previous one in place. Viewports are compared by
    // pointer.
    if (viewport == nullptr || m_viewport == viewport)
        return;
    m_viewport = viewport;
    if (device == nullptr)
        return;
    const D3DVIEWPORT9 rect{DWORD(viewport->x), DWORD(viewport->y), DWORD(viewport->width), DWORD(viewport->height),
                            viewport->minDepth, viewport->maxDepth};
    device->SetViewport(&rect);
}

cRIViewport* cRIDeviceStateCache::Viewport() const
{
    return static_cast<cRIViewport*>(m_viewport.Get());
}

void cRIDeviceStateCache::SetScissorRect(IDirect3DDevice9* device, uint32_t x, uint32_t y, uint32_t width,
                                         uint32_t height)
{
    const uint32_t rect[4] = {x, y, width, height};
    // Nothing is stored or sent until a viewport has been bound, so after ResetDeviceState the
    // scissor stays zero until SetViewport.
    if (!m_viewport || std::equal(rect, rect + 4, m_scissor))
        return;
    std::copy_n(rect, 4, m_scissor);
    if (device == nullptr)
        return;
    // The device takes right and bottom edges: x 10 with width 100 gives right 110.
    const RECT deviceRect{LONG(x), LONG(y), LONG(x + width), LONG(y + height)};
    device->SetScissorRect(&deviceRect);
}

// Intersects the stored scissor with the bound viewport in the mirror only, with no device call.
// Sums use 64 bits, and an empty overlap gives a size of 0. For example, scissor {0, 0, 2000, 50}
// against a 640 x 480 viewport at (100, 0) becomes {100, 0, 640, 50}.
void cRIDeviceStateCache::ClampScissorToViewport()
{
    const cRIViewport* viewport = Viewport();
    if (viewport == nullptr)
        return;
    const int64_t left = std::max<int64_t>(m_scissor[0], viewport->x);
    const int64_t top = std::max<int64_t>(m_scissor[1], viewport->y);
    const int64_t right = std::min<int64_t>(int64_t(m_scissor[0]) + m_scissor[2], int64_t(viewport->x) + viewport->width);
    const int64_t bottom =
        std::min<int64_t>(int64_t(m_scissor[1]) + m_scissor[3], int64_t(viewport->y) + viewport->height);
    m_scissor[0] = uint32_t(std::max<int64_t>(left, 0));
    m_scissor[1] = uint32_t(std::max<int64_t>(top, 0));
    m_scissor[2] = uint32_t(std::max<int64_t>(right - left, 0));
    m_scissor[3] = uint32_t(std::max<int64_t>(bottom - top, 0));
}

void cRIDeviceStateCache::SetRenderTarget(IDirect3DDevice9* device, int32_t index, cObject* target,
                                          IDirect3DSurface9* surface)
{
    // Out-of-range indices and the target that is already bound are ignored.
    if (index < 0 || index >= kColourTargets || m_colourTargets[index] == target)
        return;
    m_colourTargets[index] = target;
    if (device != nullptr)
        device->SetRenderTarget(DWORD(index), target != nullptr ? surface : nullptr);
}

void cRIDeviceStateCache::SetDepthTarget(IDirect3DDevice9* device, cObject* target, IDirect3DSurface9* surface)
{
    if (m_depthTarget == target)
        return;
    m_depthTarget = target;
    if (device != nullptr)
        device->SetDepthStencilSurface(target != nullptr ? surface : nullptr);
}

void cRIDeviceStateCache::UnbindTexture(IDirect3DDevice9* device, const cObject* texture)
{
    for (int32_t slot = 0; slot < kStages + kVertexStages; ++slot) {
        // Turns a slot back into the device's sampler number, the inverse of SlotOf.
        const int32_t stage = slot < kStages ? slot : int32_t(D3DVERTEXTEXTURESAMPLER0) + slot - kStages;
        if (texture != nullptr && m_stages[slot].object == texture)
            SetTexture(device, stage, nullptr, nullptr);
    }
}

// Clears the matching stage mirrors without a device call, so the next SetTexture of an object on
// those stages goes to the device.
void cRIDeviceStateCache::ForgetTexture(const cObject* texture)
{
    for (cBinding& stage : m_stages)
        if (texture != nullptr && stage.object == texture)
            stage = cBinding{};
}

void cRIDeviceStateCache::UnbindVertexBuffer(IDirect3DDevice9* device, const cObject* buffer)
{
    // Streams that held the buffer are given the default buffer rather than a null one.
    for (int32_t stream = 0; stream < kStreams; ++stream)
        if (buffer != nullptr && m_streams[stream].buffer == buffer)
            SetDefaultStream(device, stream);
}

void cRIDeviceStateCache::UnbindIndexBuffer(IDirect3DDevice9* device, const cObject* buffer)
{
    // A null argument never matches, so it leaves a default binding alone.
    if (buffer != nullptr && m_indexBuffer == buffer)
        SetIndices(device, nullptr, nullptr);
}

void cRIDeviceStateCache::UnbindVertexDeclaration(IDirect3DDevice9* device, const cObject* declaration)
{
    if (declaration != nullptr && m_declaration == declaration)
        SetVertexDeclaration(device, nullptr, nullptr);
}

void cRIDeviceStateCache::UnbindShaderVariation(IDirect3DDevice9* device, const cObject* variation)
{
    // A variation bound as both the vertex and the pixel shader is cleared from both.
    if (variation == nullptr)
        return;
    if (m_vertexShader.object == variation)
        SetVertexShader(device, nullptr, nullptr);
    if (m_pixelShader.object == variation)
        SetPixelShader(device, nullptr, nullptr);
}
