// The device: life, presentation and draws over the state model.
#include "host/d3d9/d3d9.h"
#include "host/d3d9/d3d9_arguments.h"
#include "host/d3d9/d3d9_device_core.h"
#include "host/d3d9/d3d9_faults.h"
#include "host/d3d9/d3d9_journal.h"
#include "host/d3d9/d3d9_little_endian.h"
#include "host/d3d9/d3d9_out_params.h"
#include "host/d3d9/d3d9_strict.h"

#include <algorithm>
#include <cstring>

namespace {

// Any format other than D3DFMT_INDEX32 is read as 16-bit indices, including a format that is not
// an index format at all.
UINT IndexSize(const IDirect3DIndexBuffer9* buffer) { return buffer->HostFormat() == D3DFMT_INDEX32 ? 4 : 2; }

// A null object maps to id 0, which is what snapshots record for an empty binding.
uint32_t IdOf(const cD3D9Object* object) { return object == nullptr ? 0 : object->HostId(); }

// Vertices of stream s that fit in its buffer from the bound offset.
uint64_t StreamCapacity(const cStreamBinding& stream) {
    // An offset past the end leaves room for no vertex, rather than underflowing the subtraction
    // below.
    if (stream.buffer == nullptr || stream.offset > stream.buffer->HostSize()) {
        return 0;
    }
    // A stride of 0 is treated as holding any number of vertices, which also keeps the division
    // below from dividing by zero.
    if (stream.stride == 0) {
        return UINT64_MAX;
    }
    // For example, a 1000-byte buffer bound at offset 40 with stride 32 holds (1000 - 40) / 32 =
    // 30 vertices; a partial last vertex does not count.
    return (stream.buffer->HostSize() - stream.offset) / stream.stride;
}

// Instances an instance-data stream must hold for the draw.
uint64_t InstancesNeeded(const cDeviceState& state, const cStreamBinding& stream) {
    // Stream 0's frequency gives the instance count when it carries INDEXEDDATA; otherwise there
    // is one instance. With INDEXEDDATA|10 on stream 0 and a divider of 3, (10 + 2) / 3 = 4
    // instances are needed. A divider of 0 counts as 1.
    const UINT first = state.streams[0].frequency;
    const uint64_t instances = (first & D3DSTREAMSOURCE_INDEXEDDATA) != 0 ? (first & 0x3FFFFFFF) : 1;
    const uint64_t divider = std::max<uint64_t>(stream.frequency & 0x3FFFFFFF, 1);
    return (instances + divider - 1) / divider;
}

// Whether every stream the declaration reads holds that many vertices (or its instances).
const char* StreamRangeError(const cDeviceState& state, uint64_t verticesNeeded) {
    // Without a declaration no stream is known to be read, so no range is checked.
    if (state.declaration == nullptr) {
        return nullptr;
    }
    for (const D3DVERTEXELEMENT9& element : state.declaration->HostElements()) {
        // Elements that name a stream past the table, such as 0xFF, are skipped rather than
        // indexed.
        if (element.Stream >= kStreamCount) {
            continue;
        }
        const cStreamBinding& stream = state.streams[element.Stream];
        const bool instanced = (stream.frequency & D3DSTREAMSOURCE_INSTANCEDATA) != 0;
        const uint64_t needed = instanced ? InstancesNeeded(state, stream) : verticesNeeded;
        // An unbound stream has capacity 0, so an element that reads it fails whenever at least
        // one vertex or instance is needed.
        if (needed > StreamCapacity(stream)) {
            return "Draw: reads beyond the vertex buffer bound to a stream";
        }
    }
    return nullptr;
}

// Returns the first problem found, in this order: a missing index buffer, indices past the
// buffer's end, an index that lands before vertex 0 once baseVertex is added, and then the stream
// check.
const char* IndexedRangeError(const cDeviceState& state, int baseVertex, UINT startIndex, uint64_t indexCount) {
    const IDirect3DIndexBuffer9* indices = state.indices;
    if (indices == nullptr) {
        return "DrawIndexedPrimitive: no index buffer";
    }
    const UINT size = IndexSize(indices);
    // The sum and the product are taken in 64 bits. For example, 16-bit indices with startIndex 10
    // and 6 indices need (10 + 6) * 2 = 32 bytes.
    if ((uint64_t(startIndex) + indexCount) * size > indices->HostSize()) {
        return "DrawIndexedPrimitive: reads beyond the index buffer";
    }
    int64_t highest = -1;
    // Every index the draw reads is scanned from the buffer's bytes as they are at the time of the
    // draw. minIndex and vertexCount play no part, since DrawIndexedPrimitive only logs them.
    for (uint64_t i = startIndex; i < startIndex + indexCount; ++i) {
        const uint8_t* p = indices->HostBytes() + i * size;
        const int64_t index = size == 4 ? int64_t(ReadLittleU32(p)) : int64_t(ReadLittleU16(p));
        if (index + baseVertex < 0) {
            return "DrawIndexedPrimitive: an index below the first vertex";
        }
        highest = std::max(highest, index + baseVertex);
    }
    // highest + 1 turns the largest vertex index into a count: indices up to 5 with baseVertex 2
    // reach vertex 7, so 8 vertices are needed per stream.
    return StreamRangeError(state, uint64_t(highest + 1));
}

d3d9_host::cDrawSnapshot Snapshot(const cDeviceState& state, const char* call) {
    d3d9_host::cDrawSnapshot snapshot{};
    // Takes the journal's last sequence number, so the snapshot pairs with the draw call recorded
    // just before it.
    snapshot.sequence = d3d9_host::LastSequence();
    snapshot.call = call;
    std::memcpy(snapshot.vertexConstants, state.vertexConstants, sizeof(snapshot.vertexConstants));
    std::memcpy(snapshot.pixelConstants, state.pixelConstants, sizeof(snapshot.pixelConstants));
    for (UINT i = 0; i < kPixelSamplerCount; ++i) {
        snapshot.textures[i] = IdOf(state.textures[i]);
    }
    for (UINT i = 0; i < kVertexSamplerCount; ++i) {
        // Vertex texture slots are found through SamplerSlot, while pixel samplers 0 to 15 index
        // the texture table directly.
        snapshot.vertexTextures[i] = IdOf(state.textures[SamplerSlot(D3DVERTEXTEXTURESAMPLER0 + i)]);
    }
    for (UINT i = 0; i < kRenderTargetCount; ++i) {
        snapshot.renderTargets[i] = IdOf(state.renderTargets[i]);
    }
    snapshot.depthStencil = IdOf(state.depthStencil);
    for (UINT i = 0; i < kStreamCount; ++i) {
        const cStreamBinding& stream = state.streams[i];
        // Bindings are stored as ids, not pointers, so the snapshot holds no pointer to the bound
        // objects.
        snapshot.streams[i] = {IdOf(stream.buffer), stream.offset, stream.stride, stream.frequency};
    }
    snapshot.indices = IdOf(state.indices);
    snapshot.declaration = IdOf(state.declaration);
    snapshot.vertexShader = IdOf(state.vertexShader);
    snapshot.pixelShader = IdOf(state.pixelShader);
    std::memcpy(snapshot.renderStates, state.renderStates.data(), sizeof(snapshot.renderStates));
    return snapshot;
}

}  // namespace

// The core is shared through a shared pointer with the implicit swap chain built from it, so it
// can outlive the device object.
IDirect3DDevice9::IDirect3DDevice9(bool strict, const D3DPRESENT_PARAMETERS& parameters)
    : cD3D9Object(eD3D9Kind::Device), m_core(std::make_shared<cD3D9DeviceCore>(strict)) {
    m_core->parameters = parameters;
    // The swap chain must exist before state.Reset, which takes its back buffer and that buffer's
    // size as the defaults.
    m_core->implicitSwapChain = new IDirect3DSwapChain9(m_core, parameters, true);
    IDirect3DSurface9* backBuffer = m_core->implicitSwapChain->HostBackBuffer();
    m_core->state.Reset(backBuffer, backBuffer->HostLevel().width, backBuffer->HostLevel().height);
}

// Releases the implicit swap chain and clears the state under the mutex, which drops the pointer
// bindings the state held.
IDirect3DDevice9::~IDirect3DDevice9() {
    std::lock_guard lock(m_core->mutex);
    m_core->implicitSwapChain->Release();
    m_core->implicitSwapChain = nullptr;
    m_core->state = cDeviceState{};
}

// Device life.

HRESULT IDirect3DDevice9::TestCooperativeLevel() {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("TestCooperativeLevel", "", true);
    HRESULT answer = S_OK;
    // When NextScriptedCooperativeLevel supplies an answer, that answer is returned in place of
    // the lost flag; a lost device otherwise reports DEVICENOTRESET.
    if (d3d9_host::NextScriptedCooperativeLevel(&answer)) {
        return answer;
    }
    return m_core->lost ? D3DERR_DEVICENOTRESET : S_OK;
}

HRESULT IDirect3DDevice9::Reset(D3DPRESENT_PARAMETERS* parameters) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("Reset", Arguments(static_cast<const D3DPRESENT_PARAMETERS*>(parameters)));
    if (parameters == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    IDirect3DSwapChain9* implicit = m_core->implicitSwapChain;
    // Reset goes ahead only if every blocker is the implicit swap chain or its back buffer, held
    // by a single reference. An application still holding the back buffer raises its count to 2,
    // and the Reset fails.
    for (cD3D9Object* blocker : m_core->resetBlockers) {
        const bool heldOnlyByDevice = (blocker == implicit || blocker == implicit->HostBackBuffer()) &&
                                      blocker->HostReferences() == 1;
        if (!heldOnlyByDevice) {
            m_core->RefuseAlways(
                "Reset: a default-pool resource, additional swap chain, query or held back buffer still lives");
            return D3DERR_INVALIDCALL;
        }
    }
    // The old implicit swap chain is released before a new one is built from the new parameters;
    // the state is then reset to the new back buffer, and the lost flag is cleared.
    implicit->Release();
    m_core->implicitSwapChain = new IDirect3DSwapChain9(m_core, *parameters, true);
    m_core->parameters = *parameters;
    IDirect3DSurface9* backBuffer = m_core->implicitSwapChain->HostBackBuffer();
    m_core->state.Reset(backBuffer, backBuffer->HostLevel().width, backBuffer->HostLevel().height);
    m_core->lost = false;
    return S_OK;
}

// Records before taking the mutex and reads only the interval under it, so PresentFrame is called
// without the device mutex held.
HRESULT IDirect3DDevice9::Present(const RECT* source, const RECT* destination, HWND window, const void* dirtyRegion) {
    m_core->Record("Present", Arguments(source, destination, window, dirtyRegion), true);
    UINT interval = 0;
    {
        std::lock_guard lock(m_core->mutex);
        interval = m_core->parameters.PresentationInterval;
    }
    return m_core->PresentFrame(interval);
}

HRESULT IDirect3DDevice9::BeginScene() {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("BeginScene", "");
    return S_OK;
}

HRESULT IDirect3DDevice9::EndScene() {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("EndScene", "");
    return S_OK;
}

HRESULT IDirect3DDevice9::Clear(DWORD rectCount, const D3DRECT* rects, DWORD flags, DWORD colour, float z,
                                DWORD stencil) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("Clear", Arguments(rectCount, static_cast<const void*>(rects), flags, colour, z, stencil));
    IDirect3DSurface9* depth = m_core->state.depthStencil;
    // ClearError receives the bound depth surface's level, or null when none is bound, so flags
    // that ask for depth or stencil can be judged against it.
    if (m_core->Refuse(ClearError(flags, depth != nullptr ? &depth->HostLevel() : nullptr))) {
        return D3DERR_INVALIDCALL;
    }
    return S_OK;
}

void IDirect3DDevice9::SetGammaRamp(UINT swapChain, DWORD flags, const D3DGAMMARAMP* ramp) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("SetGammaRamp", Arguments(swapChain, flags, static_cast<const void*>(ramp)));
    // Only swap chain 0 keeps a ramp; other indices and null ramps are logged and then ignored.
    if (swapChain == 0 && ramp != nullptr) {
        m_core->gamma = *ramp;
    }
}

void IDirect3DDevice9::GetGammaRamp(UINT swapChain, D3DGAMMARAMP* ramp) {
    std::lock_guard lock(m_core->mutex);
    if (swapChain == 0 && ramp != nullptr) {
        *ramp = m_core->gamma;
    }
}

HRESULT IDirect3DDevice9::GetSwapChain(UINT index, IDirect3DSwapChain9** swapChain) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("GetSwapChain", Arguments(index));
    // HandOut still runs, with null, for indices other than 0, but its result is replaced by
    // D3DERR_INVALIDCALL.
    const HRESULT result = HandOut(index == 0 ? m_core->implicitSwapChain : nullptr, swapChain);
    return index == 0 ? result : D3DERR_INVALIDCALL;
}
HRESULT IDirect3DDevice9::GetBackBuffer(UINT swapChain, UINT index, DWORD type, IDirect3DSurface9** surface) {
    std::lock_guard lock(m_core->mutex);
    if (swapChain != 0) {
        return D3DERR_INVALIDCALL;
    }
    // Delegates to the implicit swap chain while the device mutex is held.
    return m_core->implicitSwapChain->GetBackBuffer(index, type, surface);
}

HRESULT IDirect3DDevice9::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect,
                                      IDirect3DSurface9* destination, const RECT* destinationRect, DWORD filter) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("StretchRect", Arguments(source, sourceRect, destination, destinationRect, filter));
    // Only null surfaces are rejected; no pixels are copied, and the rectangles and the filter are
    // only logged.
    return source != nullptr && destination != nullptr ? S_OK : D3DERR_INVALIDCALL;
}

// Drawing.

HRESULT IDirect3DDevice9::DrawPrimitive(DWORD type, UINT startVertex, UINT primitiveCount) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("DrawPrimitive", Arguments(type, startVertex, primitiveCount));
    // A count of 0 fails on any device, but the stream range check runs only on a strict device.
    // Each non-instanced stream must then hold startVertex plus the draw's vertex count, for
    // example 10 + 6 = 16.
    const uint64_t vertices = VerticesOfDraw(type, primitiveCount);
    if (vertices == 0 || (m_core->strict && m_core->Refuse(StreamRangeError(m_core->state, startVertex + vertices)))) {
        return D3DERR_INVALIDCALL;
    }
    // The snapshot, which copies every shader constant, is built only while the journal records.
    if (d3d9_host::IsJournalRecording()) {
        d3d9_host::RecordDraw(Snapshot(m_core->state, "DrawPrimitive"));
    }
    return S_OK;
}

HRESULT IDirect3DDevice9::DrawIndexedPrimitive(DWORD type, int baseVertex, UINT minIndex, UINT vertexCount,
                                               UINT startIndex, UINT primitiveCount) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("DrawIndexedPrimitive",
                   Arguments(type, baseVertex, minIndex, vertexCount, startIndex, primitiveCount));
    // The count from VerticesOfDraw is used here as the number of indices read, starting at
    // startIndex.
    const uint64_t indices = VerticesOfDraw(type, primitiveCount);
    if (indices == 0 ||
        (m_core->strict && m_core->Refuse(IndexedRangeError(m_core->state, baseVertex, startIndex, indices)))) {
        return D3DERR_INVALIDCALL;
    }
    if (d3d9_host::IsJournalRecording()) {
        d3d9_host::RecordDraw(Snapshot(m_core->state, "DrawIndexedPrimitive"));
    }
    return S_OK;
}
