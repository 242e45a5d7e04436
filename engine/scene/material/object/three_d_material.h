#pragma once
// c3DMaterial: the game side of a material, built once from a material description: its
// samplers with their default textures (a placeholder texture of the name when no texture has
// it), and a render twin made from a copy of the description. The description belongs to its
// owner (the material resource, or the 3D engine for its error material), which keeps it while
// the material lives. Materials are shared by name through the 3D engine. Game thread only.

#include "engine/core/containers/array.h"
#include "engine/platform/context/named_resource.h"
#include "engine/render/commands/handle_cell.h"
#include "engine/render/desc/material_desc.h"

#include <cstdint>

class c3DTexture;
class cRC3DToRI;

// Dimension 0 1D, 1 2D, 2 3D, 3 cube, 4 not set.
struct c3DMaterialSampler {
    uint32_t dimension = 4;
    cString name{"UNINITIALIZED"};
    c3DSamplerStateDesc state;
    c3DTexture* texture = nullptr;   // counted
    int32_t argument = 7;
    bool flag = false;
};

// The placeholder of a default texture no texture has: flags 3, format 34 (no device object),
// size 0 x 0.
inline constexpr uint32_t kPlaceholderTextureFlags = 3;
inline constexpr int32_t kPlaceholderTextureFormat = 34;

class c3DMaterial : public c3DNamedResource {
    BRISOLT_CLASS(c3DMaterial, c3DNamedResource);

public:
    explicit c3DMaterial(const c3DMaterialDesc& desc);
    // Queues the twin's release and lets go of the sampler textures.
    ~c3DMaterial() override;

    // Makes the handle cell, then builds: name, samplers and textures from the description; the
    // twin's creation and name queued; the material entered in the engine's material map.
    void SetupProperties(int flag) override;

    const c3DMaterialDesc& Desc() const { return *m_desc; }
    const cArray<c3DMaterialSampler>& Samplers() const { return m_samplers; }
    cRIHandleCell* RenderCell() const { return m_cell; }

private:
    void Build();
    // A reference to the sampler's default texture: none without a name, else the engine's
    // texture of the name, else a new placeholder.
    static c3DTexture* DefaultTexture(const c3DMaterialSamplerDesc& sampler);
    // The samplers to the render twin, each with its texture's twin (the command carries copies).
    void SendSamplers(cRC3DToRI& queue) const;

    cArray<c3DMaterialSampler> m_samplers;
    cRIHandleCell* m_cell = nullptr;
    const c3DMaterialDesc* m_desc;   // not owned
};
