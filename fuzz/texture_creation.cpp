// Texture creation: a ".dds" or Targa file is loaded into a render-side texture on the recording
// device (D3DX reads the whole file and fills every level), its top level locked, and a strip
// turned into a volume when it is one. The first byte is the mip skip (0 to 3), the rest the
// file. The render platform is made once; the call journal is emptied after each run.

#include "engine/core/memory/memory_pools.h"
#include "engine/platform/context/three_d_context.h"
#include "engine/render/platform/platform.h"
#include "engine/render/platform/ri_texture.h"
#include "fuzz/support/fuzz_support.h"
#include "host/d3d9/d3d9_journal.h"

#include <cstddef>
#include <cstdint>

namespace {

// The render platform over the recording device, made on the first run and given up at exit.
class cFuzzPlatform {
public:
    cFuzzPlatform()
    {
        c3DContextDesc desc = c3DContextDesc::ForWindow(64, 64, nullptr);
        desc.name = "Main";
        m_platform->SetFlags(kObjectInitialised);
        m_ready = m_platform->CreateDevice(desc);
    }
    ~cFuzzPlatform() { delete m_platform; }

    bool Ready() const { return m_ready; }

private:
    cRIPlatformWDX9* m_platform = new cRIPlatformWDX9();
    bool m_ready = false;
};

bool PlatformReady()
{
    static const cFuzzPlatform platform;
    return platform.Ready();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzClassesReady() || !PlatformReady() || size == 0)
        return 0;
    SetCurrentPoolIndex(5);
    auto* texture = new (5) cRITexture(nullptr, cRITextureDesc{});
    texture->AddRef();
    if (texture->LoadFromMemory(data + 1, uint32_t(size - 1), data[0] % 4)) {
        if (texture->LockRect(0, nullptr, 0).data != nullptr)
            texture->Unlock(0);
        texture->MakeVolumeFromStrip();
    }
    texture->Release();
    d3d9_host::ClearJournal();
    return 0;
}
