/*
 * Direct3D 9 versions of the four state blocks: each constructor translates its description once
 * with the Translate functions and enlists the block on its list in the platform's device-object
 * registry, and each destructor makes the same call with false. Apply writes the stored values as
 * render or sampler states through the platform's state cache without translating again. Settings
 * switched off by their own enable flag are skipped rather than written. The depth-stencil block
 * takes the stencil reference at Apply time and the sampler block the sampler index, so neither is
 * part of the stored values.
 */
#include "engine/render/platform/state_blocks.h"

#include "engine/render/platform/platform.h"

#include <bit>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIBlendStateBlock);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIDepthStencilStateBlock);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIRasterizerStateBlock);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRISamplerStateBlock);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIBlendStateBlockWDX9);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIDepthStencilStateBlockWDX9);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIRasterizerStateBlockWDX9);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRISamplerStateBlockWDX9);

namespace {

// Float states such as depth bias travel as the float's bit pattern in a DWORD, so 1.0f is passed
// as 0x3F800000.
DWORD FloatBits(float value)
{
    return std::bit_cast<DWORD>(value);
}

// With AlphaToCoverageSupported, alpha test enable and the FOURCC_ATOC code in
// D3DRS_ADAPTIVETESS_Y switch the feature, both written as 0 to turn it off; otherwise
// D3DRS_POINTSIZE gets FOURCC_A2M1 to turn it on or FOURCC_A2M0 to turn it off.
void SetAlphaToCoverage(cRIPlatformWDX9& platform, bool on)
{
    cRIDeviceStateCache& cache = platform.StateCache();
    IDirect3DDevice9* device = platform.Device();
    if (platform.AlphaToCoverageSupported()) {
        cache.SetRenderState(device, D3DRS_ALPHATESTENABLE, on ? 1 : 0);
        cache.SetRenderState(device, D3DRS_ADAPTIVETESS_Y, on ? DWORD(FOURCC_ATOC) : 0);
    } else {
        cache.SetRenderState(device, D3DRS_POINTSIZE, on ? DWORD(FOURCC_A2M1) : DWORD(FOURCC_A2M0));
    }
}

}  // namespace

cRIBlendStateBlockWDX9::cRIBlendStateBlockWDX9(const c3DBlendStateDesc& desc)
    : cRIBlendStateBlock(desc), m_values(TranslateBlendState(desc))
{
    // Enlists with true here and with false in the destructor, on the registry's blendBlocks list;
    // the other three block kinds do the same on their own lists.
    EnlistWithPlatform<cRIBlendStateBlockWDX9>(this, &cRIDeviceObjectRegistry::blendBlocks, true);
}

cRIBlendStateBlockWDX9::~cRIBlendStateBlockWDX9()
{
    EnlistWithPlatform<cRIBlendStateBlockWDX9>(this, &cRIDeviceObjectRegistry::blendBlocks, false);
}

void cRIBlendStateBlockWDX9::Apply(cRIPlatformWDX9& platform) const
{
    cRIDeviceStateCache& cache = platform.StateCache();
    IDirect3DDevice9* device = platform.Device();
    // The enable flag is always written; the six factors and operations only when blending is on,
    // so with blending off the device keeps whatever they held before.
    cache.SetRenderState(device, D3DRS_ALPHABLENDENABLE, m_values.blendEnable);
    if (m_values.blendEnable) {
        cache.SetRenderState(device, D3DRS_SRCBLEND, m_values.sourceBlend);
        cache.SetRenderState(device, D3DRS_DESTBLEND, m_values.destinationBlend);
        cache.SetRenderState(device, D3DRS_BLENDOP, m_values.blendOperation);
        cache.SetRenderState(device, D3DRS_SRCBLENDALPHA, m_values.sourceBlendAlpha);
        cache.SetRenderState(device, D3DRS_DESTBLENDALPHA, m_values.destinationBlendAlpha);
        cache.SetRenderState(device, D3DRS_BLENDOPALPHA, m_values.blendOperationAlpha);
    }
    // Alpha-to-coverage is switched on only for a block with blending off that asks for it, and
    // switched off by every other block, so one block's setting never carries over to the next.
    SetAlphaToCoverage(platform, !m_values.blendEnable && m_values.alphaToCoverage);
}

cRIDepthStencilStateBlockWDX9::cRIDepthStencilStateBlockWDX9(const c3DDepthStencilStateDesc& desc)
    : cRIDepthStencilStateBlock(desc), m_values(TranslateDepthStencilState(desc))
{
    EnlistWithPlatform<cRIDepthStencilStateBlockWDX9>(this, &cRIDeviceObjectRegistry::depthStencilBlocks, true);
}

cRIDepthStencilStateBlockWDX9::~cRIDepthStencilStateBlockWDX9()
{
    EnlistWithPlatform<cRIDepthStencilStateBlockWDX9>(this, &cRIDeviceObjectRegistry::depthStencilBlocks, false);
}

void cRIDepthStencilStateBlockWDX9::Apply(cRIPlatformWDX9& platform, uint32_t stencilReference) const
{
    cRIDeviceStateCache& cache = platform.StateCache();
    IDirect3DDevice9* device = platform.Device();
    cache.SetRenderState(device, D3DRS_ZENABLE, m_values.depthEnable);
    // Depth write and function are sent only with depth on.
    if (m_values.depthEnable) {
        cache.SetRenderState(device, D3DRS_ZWRITEENABLE, m_values.depthWriteEnable);
        cache.SetRenderState(device, D3DRS_ZFUNC, m_values.depthFunction);
    }
    cache.SetRenderState(device, D3DRS_STENCILENABLE, m_values.stencilEnable);
    // With stencil off only the enable is written; reference, masks and operations keep whatever
    // they held before.
    if (!m_values.stencilEnable)
        return;
    // The reference comes from the caller rather than the values, so blocks that differ only in
    // reference are one shared block.
    cache.SetRenderState(device, D3DRS_STENCILREF, stencilReference);
    cache.SetRenderState(device, D3DRS_STENCILMASK, m_values.readMask);
    cache.SetRenderState(device, D3DRS_STENCILWRITEMASK, m_values.writeMask);
    // Front-face values go to the plain stencil states and back-face values to the CCW states,
    // both in the fail, depth-fail, pass, function order of the values.
    static constexpr DWORD kFront[4] = {D3DRS_STENCILFAIL, D3DRS_STENCILZFAIL, D3DRS_STENCILPASS, D3DRS_STENCILFUNC};
    static constexpr DWORD kBack[4] = {D3DRS_CCW_STENCILFAIL, D3DRS_CCW_STENCILZFAIL, D3DRS_CCW_STENCILPASS,
                                       D3DRS_CCW_STENCILFUNC};
    for (int i = 0; i < 4; ++i)
        cache.SetRenderState(device, kFront[i], m_values.front[i]);
    for (int i = 0; i < 4; ++i)
        cache.SetRenderState(device, kBack[i], m_values.back[i]);
}

cRIRasterizerStateBlockWDX9::cRIRasterizerStateBlockWDX9(const c3DRasterizerStateDesc& desc)
    : cRIRasterizerStateBlock(desc), m_values(TranslateRasterizerState(desc))
{
    EnlistWithPlatform<cRIRasterizerStateBlockWDX9>(this, &cRIDeviceObjectRegistry::rasterizerBlocks, true);
}

cRIRasterizerStateBlockWDX9::~cRIRasterizerStateBlockWDX9()
{
    EnlistWithPlatform<cRIRasterizerStateBlockWDX9>(this, &cRIDeviceObjectRegistry::rasterizerBlocks, false);
}

void cRIRasterizerStateBlockWDX9::Apply(cRIPlatformWDX9& platform) const
{
    cRIDeviceStateCache& cache = platform.StateCache();
    IDirect3DDevice9* device = platform.Device();
    cache.SetRenderState(device, D3DRS_FILLMODE, m_values.fillMode);
    cache.SetRenderState(device, D3DRS_CULLMODE, m_values.cullMode);
    // Both depth biases are floats and so are passed as their bits through FloatBits.
    cache.SetRenderState(device, D3DRS_DEPTHBIAS, FloatBits(m_values.depthBias));
    cache.SetRenderState(device, D3DRS_SLOPESCALEDEPTHBIAS, FloatBits(m_values.slopeScaledDepthBias));
    cache.SetRenderState(device, D3DRS_SCISSORTESTENABLE, m_values.scissorEnable);
    cache.SetRenderState(device, D3DRS_MULTISAMPLEANTIALIAS, m_values.multisampleEnable);
    cache.SetRenderState(device, D3DRS_ANTIALIASEDLINEENABLE, m_values.antialiasedLineEnable);
}

cRISamplerStateBlockWDX9::cRISamplerStateBlockWDX9(const c3DSamplerStateDesc& desc)
    : cRISamplerStateBlock(desc), m_values(TranslateSamplerState(desc))
{
    EnlistWithPlatform<cRISamplerStateBlockWDX9>(this, &cRIDeviceObjectRegistry::samplerBlocks, true);
}

cRISamplerStateBlockWDX9::~cRISamplerStateBlockWDX9()
{
    EnlistWithPlatform<cRISamplerStateBlockWDX9>(this, &cRIDeviceObjectRegistry::samplerBlocks, false);
}

void cRISamplerStateBlockWDX9::Apply(cRIPlatformWDX9& platform, uint32_t sampler) const
{
    cRIDeviceStateCache& cache = platform.StateCache();
    IDirect3DDevice9* device = platform.Device();
    cache.SetSamplerState(device, sampler, D3DSAMP_MINFILTER, m_values.minFilter);
    cache.SetSamplerState(device, sampler, D3DSAMP_MAGFILTER, m_values.magFilter);
    cache.SetSamplerState(device, sampler, D3DSAMP_MIPFILTER, m_values.mipFilter);
    // Max anisotropy is written only for anisotropic filtering, and the border colour below only
    // when an address mode is border.
    if (m_values.anisotropic)
        cache.SetSamplerState(device, sampler, D3DSAMP_MAXANISOTROPY, m_values.maxAnisotropy);
    // The LOD bias is a float and so is passed as its bits.
    cache.SetSamplerState(device, sampler, D3DSAMP_MIPMAPLODBIAS, FloatBits(m_values.mipLodBias));
    cache.SetSamplerState(device, sampler, D3DSAMP_MAXMIPLEVEL, m_values.maxMipLevel);
    cache.SetSamplerState(device, sampler, D3DSAMP_ADDRESSU, m_values.address[0]);
    cache.SetSamplerState(device, sampler, D3DSAMP_ADDRESSV, m_values.address[1]);
    cache.SetSamplerState(device, sampler, D3DSAMP_ADDRESSW, m_values.address[2]);
    if (m_values.border)
        cache.SetSamplerState(device, sampler, D3DSAMP_BORDERCOLOR, m_values.borderColour);
    // The stored sRGB float becomes 0 or 1: any nonzero value turns the sRGB texture state on.
    cache.SetSamplerState(device, sampler, D3DSAMP_SRGBTEXTURE, m_values.srgb != 0.0f ? 1 : 0);
}
