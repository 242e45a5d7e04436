/*
 * Reads a frame back from the recording device in two ways. TargetBindings walks the device
 * journal once and folds each call binding colour target 0, and a depth-stencil call that follows
 * it, into one binding. ReadRenderSideIds and ReadTextureIds enqueue a probe command that carries
 * a pointer to a local result, then a fence, and return that result once the probe has filled it
 * on the render side. The probes look up each handle cell's render-side twin and write 0 wherever
 * the twin, its surface or its device texture is missing.
 */
#include "tests/frame/frame_journal.h"

#include "engine/render/platform/platform.h"
#include "engine/render/platform/ri_render_target.h"
#include "engine/render/platform/ri_texture.h"
#include "engine/render/programs/program_registry.h"
#include "engine/render/programs/ri_shader.h"
#include "engine/render/queue/rc3d_to_ri.h"

#include <cstdlib>

namespace {

// "#12" gives 12, "null" 0.
uint32_t ObjectId(const std::string& text)
{
    // Everything after the first '#' is read as a decimal number, and strtoul stops at the first
    // non-digit, so the arguments "0, #12" give 12 and text with no '#' gives 0.
    const size_t mark = text.find('#');
    return mark == std::string::npos ? 0u : static_cast<uint32_t>(std::strtoul(text.c_str() + mark + 1, nullptr, 10));
}

struct cProbeRecord {
    std::vector<cRIHandleCell*> targets;
    cString shaderFile;
    cRenderSideIds* ids;   // the waiting test's result, alive until the fence has run
};

// Writes one surface id per target cell, in the cells' order. It then creates the shader file's
// vertex and fragment programs only to read their current variations' shader ids, and releases
// each one; with no current platform both shader ids stay 0.
void ExecProbe(cProbeRecord& record)
{
    for (cRIHandleCell* cell : record.targets) {
        const cRIRenderTarget* target = TwinOf<cRIRenderTarget>(cell);
        const IDirect3DSurface9* surface = target != nullptr ? target->DrawSurface() : nullptr;
        record.ids->surfaces.push_back(surface != nullptr ? surface->HostId() : 0u);
    }
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    if (platform == nullptr)
        return;
    if (cRIVertexProgram* program = CreateVertexProgram(*platform, record.shaderFile, cString("vpmain"))) {
        const cRIShaderVariation* variation = program->CurrentVariation();
        record.ids->vertexShader = variation != nullptr && variation->VertexShader() != nullptr ? variation->VertexShader()->HostId() : 0u;
        program->Release();
    }
    if (cRIFragmentProgram* program = CreateFragmentProgram(*platform, record.shaderFile, cString("fpmain"))) {
        const cRIShaderVariation* variation = program->CurrentVariation();
        record.ids->pixelShader = variation != nullptr && variation->PixelShader() != nullptr ? variation->PixelShader()->HostId() : 0u;
        program->Release();
    }
}

constexpr auto kProbe = MakeRICommand<cProbeRecord, ExecProbe>("frame test: read render-side ids");

struct cTextureProbeRecord {
    std::vector<cRIHandleCell*> textures;
    std::vector<uint32_t>* ids;   // the waiting test's result, alive until the fence has run
};

// One id per texture cell, in order, 0 when the cell has no texture twin or the twin has no device
// texture.
void ExecTextureProbe(cTextureProbeRecord& record)
{
    for (cRIHandleCell* cell : record.textures) {
        const cRITexture* texture = TwinOf<cRITexture>(cell);
        const IDirect3DBaseTexture9* device = texture != nullptr ? texture->DeviceTexture() : nullptr;
        record.ids->push_back(device != nullptr ? device->HostId() : 0u);
    }
}

constexpr auto kTextureProbe = MakeRICommand<cTextureProbeRecord, ExecTextureProbe>("frame test: read texture ids");

}  // namespace

std::vector<cTargetBinding> TargetBindings(const std::vector<d3d9_host::cJournalEntry>& journal)
{
    std::vector<cTargetBinding> bindings;
    // The binding carries over from call to call, so a new colour target keeps the last depth
    // surface and a depth-only change repeats the last colour. Trace: "0, #5", then "#6", then a
    // draw, then "null" gives {5,6} and then {5,0}.
    cTargetBinding bound{0, 0};
    bool open = false;   // the last binding still takes the depth surface that follows
    for (const d3d9_host::cJournalEntry& entry : journal) {
        // Only calls whose arguments start with "0, " count, which means only target index 0 opens
        // a binding.
        if (entry.call == "SetRenderTarget" && entry.arguments.rfind("0, ", 0) == 0) {
            bound.colour = ObjectId(entry.arguments);
            bindings.push_back(bound);
            open = true;
        } else if (entry.call == "SetDepthStencilSurface") {
            bound.depth = ObjectId(entry.arguments);
            if (open)
                bindings.back() = bound;
            else
                bindings.push_back(bound);
            open = true;
        } else if (entry.call != "SetRenderTarget") {
            open = false;
        }
    }
    return bindings;
}

cRenderSideIds ReadRenderSideIds(cRC3DToRI& queue, const std::vector<cRIHandleCell*>& targets, const char* shaderFile)
{
    cRenderSideIds ids;
    // The probe gets the address of the local ids, so the fence that follows must run before they
    // can be returned filled.
    queue.Enqueue(kProbe, targets, cString(shaderFile), &ids);
    queue.EnqueueFence();
    return ids;
}

std::vector<uint32_t> ReadTextureIds(cRC3DToRI& queue, const std::vector<cRIHandleCell*>& textures)
{
    std::vector<uint32_t> ids;
    queue.Enqueue(kTextureProbe, textures, &ids);
    queue.EnqueueFence();
    return ids;
}
