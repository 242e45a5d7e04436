#include "engine/scene/renderer/renderer_interface.h"

#include "engine/scene/presets/material_preset.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DRendererInterface);
BRISOLT_REGISTER_CLASS(c3DRendererImplCPP);
BRISOLT_REGISTER_CLASS(c3DRenderer);

c3DRendererInterface::c3DRendererInterface() = default;

c3DRendererInterface::~c3DRendererInterface()
{
    m_resources.Clear();
    if (m_mapper != nullptr)
        m_mapper->Release();
    m_names.Clear();
    m_layerFiles.clear();
}

void c3DRendererInterface::SetPhase(int32_t phase)
{
    if (m_mapper != nullptr)
        m_mapper->Release();
    m_mapper = nullptr;
    m_phase = phase;
    switch (phase) {
    case kRendererPhaseDeclare: m_mapper = new c3DRendererFunctionMapperDeclare(this); break;
    case kRendererPhaseAllocate: m_mapper = new c3DRendererFunctionMapperAllocate(this); break;
    case kRendererPhaseRun: m_mapper = new c3DRendererFunctionMapperRun(this); break;
    default: return;
    }
    if (m_mapper != nullptr)
        m_mapper->AddRef();
}

void c3DRendererInterface::SetSplitScreenLayout(int32_t layout)
{
    m_splitScreenLayout = layout;
    ::SetSplitScreenLayout(layout);
}

void c3DRendererImplCPP::Init()
{
    c3DRendererInterface::Init();
    m_layerFiles.emplace_back("default.layer");
    SetSplitScreenLayout(0);
    m_viewCount = 0;
    SetPhase(kRendererPhaseDeclare);
}

c3DRenderer::c3DRenderer()
{
    m_implementation = new c3DRendererImplCPP();
    if (m_implementation != nullptr)
        m_implementation->AddRef();
}

c3DRenderer::~c3DRenderer()
{
    if (m_implementation != nullptr)
        m_implementation->Release();
}
