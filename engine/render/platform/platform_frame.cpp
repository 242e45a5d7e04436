// The platform's frame work: scene begin and end, clear, gamma, statistics, present, split-screen
// views, display modes and stretch copies.

#include "engine/core/app/elapsed_time.h"
#include "engine/core/app/synchronised_clock.h"
#include "engine/render/commands/handle_cell.h"
#include "engine/render/platform/debug_text_line.h"
#include "engine/render/platform/diagnostic_resources.h"
#include "engine/render/platform/platform.h"
#include "engine/render/platform/ri_context.h"
#include "engine/render/platform/texture_formats.h"
#include "engine/render/shaders/shader_const_server.h"

#include <algorithm>
#include <cmath>

namespace {

DWORD PackedColour(const float colour[4])
{
    auto channel = [](float value) { return DWORD(std::clamp(value * 255.0f, 0.0f, 255.0f)); };
    return channel(colour[3]) << 24 | channel(colour[0]) << 16 | channel(colour[1]) << 8 | channel(colour[2]);
}

// Turns an origin-and-size rectangle into D3D's left, top, right, bottom form: {1, 2, 10, 20}
// becomes {1, 2, 11, 22}.
RECT CornersOf(const cRIRect& rect)
{
    return RECT{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

}  // namespace

// Writes each view's offset into its split-screen register, with factor[2] and factor[3] beside
// it; factor[0] and factor[1] are not read. Views go top-left, top-right, bottom-left,
// bottom-right, except that three views put the first at x 0.25 above the other two.
void cRIPlatformDX9::SetSplitScreenLayout(int32_t count, const float factor[4])
{
    // The count is stored as given, while the loop writes at most kMaxViews registers.
    m_viewCount = count;
    for (int32_t view = 0; view < count && view < kMaxViews; ++view) {
        float x = view == 1 || view == 3 ? 0.5f : 0.0f;
        float y = view == 2 || view == 3 ? 0.5f : 0.0f;
        if (count == 3) {
            constexpr float kThreeViews[3][2] = {{0.25f, 0.0f}, {0.0f, 0.5f}, {0.5f, 0.5f}};
            x = kThreeViews[view][0];
            y = kThreeViews[view][1];
        }
        float* reg = m_viewConstants[view][kSplitScreenRegister];
        reg[0] = x;
        reg[1] = y;
        reg[2] = factor[2];
        reg[3] = factor[3];
    }
}

// Adds to each record the X8R8G8B8 modes of at least 1024 x 720 from every adapter on the record's
// monitor, and returns the record count. An entry is added only when a run of one size starts with
// a size not yet listed; each mode's refresh rate goes onto the last entry, so a later run of a
// listed size adds its rates to whichever entry is last. Resolutions already in a record are kept.
int32_t cRIPlatformDX9::EnumerateDisplayModes(cArray<cDisplayModeRecord>& records)
{
    // Without the Direct3D object the records come back unchanged.
    if (m_d3d == nullptr)
        return records.Count();
    const UINT adapters = m_d3d->GetAdapterCount();
    for (cDisplayModeRecord& record : records) {
        for (UINT adapter = 0; adapter < adapters; ++adapter) {
            if (m_d3d->GetAdapterMonitor(adapter) != static_cast<void*>(record.monitor))
                continue;
            const UINT modes = m_d3d->GetAdapterModeCount(adapter, D3DFMT_X8R8G8B8);
            bool haveRun = false;
            UINT runWidth = 0;
            UINT runHeight = 0;
            for (UINT i = 0; i < modes; ++i) {
                D3DDISPLAYMODE mode{};
                if (m_d3d->EnumAdapterModes(adapter, D3DFMT_X8R8G8B8, i, &mode) != S_OK)
                    continue;
                if (mode.Width <= 1023 || mode.Height <= 719)
                    continue;
                if (!haveRun || mode.Width != runWidth || mode.Height != runHeight) {
                    const bool seen = std::any_of(record.resolutions.begin(), record.resolutions.end(),
                                                  [&](const cDisplayResolution& r) {
                                                      return r.width == int32_t(mode.Width) &&
                                                             r.height == int32_t(mode.Height);
                                                  });
                    haveRun = true;
                    runWidth = mode.Width;
                    runHeight = mode.Height;
                    if (!seen) {
                        cDisplayResolution resolution{int32_t(mode.Width), int32_t(mode.Height), cArray<int32_t>()};
                        record.resolutions.PushBack(std::move(resolution));
                    }
                }
                if (!record.resolutions.IsEmpty())
                    record.resolutions.Back().refreshRates.PushBack(int32_t(mode.RefreshRate));
            }
        }
    }
    return records.Count();
}

void cRIPlatformDX9::StretchRect(const cRIRect& source, const cRIRect& destination, cRIImage* sourceImage,
                                 cRIImage* destinationImage)
{
    // Does nothing unless the device, both images and both of their surfaces exist.
    if (m_device == nullptr || sourceImage == nullptr || destinationImage == nullptr ||
        sourceImage->Surface() == nullptr || destinationImage->Surface() == nullptr)
        return;
    const RECT from = CornersOf(source);
    const RECT to = CornersOf(destination);
    m_device->StretchRect(sourceImage->Surface(), &from, destinationImage->Surface(), &to, D3DTEXF_POINT);
}

void cRIPlatformWDX9::BeginScene()
{
    if (m_device != nullptr)
        m_device->BeginScene();
}

void cRIPlatformWDX9::EndScene()
{
    if (m_device == nullptr)
        return;
    // The debug text is drawn before EndScene, while the scene is still open.
    if (cRIDebugTextLine* line = cRIDebugTextLine::Current()) {
        line->CreateFont(m_device);
        line->Draw();
    }
    m_device->EndScene();
}

void cRIPlatformWDX9::Clear(const cRIClearRecord& clear)
{
    DWORD flags = clear.flags;
    if (flags == 0 || m_device == nullptr)
        return;
    // GetDepthStencilSurface returns a counted reference, released once the format has been read.
    IDirect3DSurface9* depth = nullptr;
    m_device->GetDepthStencilSurface(&depth);
    // With no depth target bound, depth and stencil clears are dropped; any format other than
    // D24S8 is treated as having no stencil, so a D24X8 target keeps only the target and depth
    // clears.
    if (depth == nullptr) {
        flags &= ~DWORD(D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
    } else {
        D3DSURFACE_DESC desc{};
        depth->GetDesc(&desc);
        if (desc.Format != D3DFMT_D24S8)
            flags &= ~DWORD(D3DCLEAR_STENCIL);
        depth->Release();
    }
    m_device->Clear(0, nullptr, flags, PackedColour(clear.colour), clear.depth, clear.stencil);
}

void cRIPlatformWDX9::SetContextSize(cRIHandleCell* context, int32_t width, int32_t height)
{
    if (cRIContextWDX9* twin = TwinOf<cRIContextWDX9>(context))
        twin->SetSize(width, height);
}

// Builds one ramp shared by red, green and blue and sets it only when the device supports
// full-screen gamma; a gamma of zero or below is ignored.
void cRIPlatformWDX9::SetGamma(float gamma)
{
    if (m_device == nullptr || (m_caps.Caps2 & D3DCAPS2_FULLSCREENGAMMA) == 0 || gamma <= 0.0f)
        return;
    D3DGAMMARAMP ramp{};
    // x steps by about 1/255, so entry i uses roughly i/255 raised to 1/gamma; with gamma 2.2,
    // entry 128 comes to about 0.73 of 65535 and entry 255 to the full 65535.
    float x = 0.0f;
    for (int i = 0; i < 256; ++i) {
        const WORD value = WORD(std::pow(x, 1.0f / gamma) * 65535.0f);
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = value;
        x += 0.003921569f;
    }
    // Calibration is requested only when the device reports that it can calibrate.
    const DWORD flags = m_caps.Caps2 & D3DCAPS2_CANCALIBRATEGAMMA ? D3DSGR_CALIBRATE : D3DSGR_NO_CALIBRATION;
    m_device->SetGammaRamp(0, flags, &ramp);
}

void cRIPlatformWDX9::UpdateFrameStats()
{
    if (m_currentContext != nullptr)
        FrameStats::Update(m_currentContext->Stats(), GetElapsedMilliseconds());
}

void cRIPlatformWDX9::UpdateTimeConstant()
{
    cRIShaderConstServer* constants = cRIShaderConstServer::Current();
    if (constants == nullptr)
        return;
    // Shaders get two values: the synchronised time and the current context's last frame time, 0
    // when no context is current.
    const float time[2] = {float(GetSynchronisedTime()),
                           m_currentContext != nullptr ? m_currentContext->Stats().frameTime : 0.0f};
    constants->SetGlobalValue(cRIShaderConstServer::kTime, time, 2);
}

void cRIPlatformWDX9::Present()
{
    // The present time is recorded first, so it is updated even when the frame is skipped below.
    m_lastPresent = GetElapsedMilliseconds();
    if (cRIDiagnosticResources::Current() != nullptr)
        cRIDiagnosticResources::UpdateErrorColor();
    // A recovery left pending from an earlier frame is retried; while it stays pending nothing is
    // presented.
    if (m_recoveryPending) {
        RecoverLostDevice();
        if (m_recoveryPending)
            return;
    }
    // A failed present starts device recovery.
    if (m_currentContext != nullptr && !m_currentContext->Present())
        RecoverLostDevice();
}
