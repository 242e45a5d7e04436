#pragma once
// Immutable blocks of fixed-function device state, made from a material's state descriptions.
// Each keeps a copy of its description; its Direct3D 9 form translates it once, when made, and
// applies it through the platform's state mirror, so only changed states reach the device. The
// platform makes the blocks (sharing equal ones) and lists them while they live.

#include "engine/core/object/object.h"
#include "engine/render/desc/state_descs.h"
#include "engine/render/platform/state_block_values.h"

#include <cstdint>

class cRIPlatformWDX9;

class cRIBlendStateBlock : public cObject {
    BRISOLT_CLASS(cRIBlendStateBlock, cObject);

public:
    explicit cRIBlendStateBlock(const c3DBlendStateDesc& desc) : m_desc(desc) {}
    const c3DBlendStateDesc& Desc() const { return m_desc; }

protected:
    c3DBlendStateDesc m_desc;
};

class cRIDepthStencilStateBlock : public cObject {
    BRISOLT_CLASS(cRIDepthStencilStateBlock, cObject);

public:
    explicit cRIDepthStencilStateBlock(const c3DDepthStencilStateDesc& desc) : m_desc(desc) {}
    const c3DDepthStencilStateDesc& Desc() const { return m_desc; }

protected:
    c3DDepthStencilStateDesc m_desc;
};

class cRIRasterizerStateBlock : public cObject {
    BRISOLT_CLASS(cRIRasterizerStateBlock, cObject);

public:
    explicit cRIRasterizerStateBlock(const c3DRasterizerStateDesc& desc) : m_desc(desc) {}
    const c3DRasterizerStateDesc& Desc() const { return m_desc; }

protected:
    c3DRasterizerStateDesc m_desc;
};

class cRISamplerStateBlock : public cObject {
    BRISOLT_CLASS(cRISamplerStateBlock, cObject);

public:
    explicit cRISamplerStateBlock(const c3DSamplerStateDesc& desc) : m_desc(desc) {}
    const c3DSamplerStateDesc& Desc() const { return m_desc; }

protected:
    c3DSamplerStateDesc m_desc;
};

// The Direct3D 9 forms enter the platform's lists when made, with their values already
// translated (another thread may find and compare a block as soon as it is listed), and leave
// them when destroyed.
class cRIBlendStateBlockWDX9 : public cRIBlendStateBlock {
    BRISOLT_CLASS(cRIBlendStateBlockWDX9, cRIBlendStateBlock);

public:
    explicit cRIBlendStateBlockWDX9(const c3DBlendStateDesc& desc);
    ~cRIBlendStateBlockWDX9() override;
    // Blending, then alpha to coverage in the form the platform detected; write masks are not
    // applied here.
    void Apply(cRIPlatformWDX9& platform) const;
    const cRIBlendStateValues& Values() const { return m_values; }

private:
    cRIBlendStateValues m_values;
};

class cRIDepthStencilStateBlockWDX9 : public cRIDepthStencilStateBlock {
    BRISOLT_CLASS(cRIDepthStencilStateBlockWDX9, cRIDepthStencilStateBlock);

public:
    explicit cRIDepthStencilStateBlockWDX9(const c3DDepthStencilStateDesc& desc);
    ~cRIDepthStencilStateBlockWDX9() override;
    void Apply(cRIPlatformWDX9& platform, uint32_t stencilReference) const;
    const cRIDepthStencilStateValues& Values() const { return m_values; }

private:
    cRIDepthStencilStateValues m_values;
};

class cRIRasterizerStateBlockWDX9 : public cRIRasterizerStateBlock {
    BRISOLT_CLASS(cRIRasterizerStateBlockWDX9, cRIRasterizerStateBlock);

public:
    explicit cRIRasterizerStateBlockWDX9(const c3DRasterizerStateDesc& desc);
    ~cRIRasterizerStateBlockWDX9() override;
    void Apply(cRIPlatformWDX9& platform) const;
    const cRIRasterizerStateValues& Values() const { return m_values; }

private:
    cRIRasterizerStateValues m_values;
};

class cRISamplerStateBlockWDX9 : public cRISamplerStateBlock {
    BRISOLT_CLASS(cRISamplerStateBlockWDX9, cRISamplerStateBlock);

public:
    explicit cRISamplerStateBlockWDX9(const c3DSamplerStateDesc& desc);
    ~cRISamplerStateBlockWDX9() override;
    void Apply(cRIPlatformWDX9& platform, uint32_t sampler) const;
    const cRISamplerStateValues& Values() const { return m_values; }

private:
    cRISamplerStateValues m_values;
};
