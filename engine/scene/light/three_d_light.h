#pragma once
// c3DLight: a scene node that carries light values and mirrors them to a render light made in
// place of a plain render node. Its node type is 1. The values are sent once, when the light is
// initialised from its description; writing them through reflection later changes only the
// game-side copy. Game thread only.

#include "engine/render/scene/ri_light.h"
#include "engine/scene/node/three_d_node.h"

#include <cstdint>

// How c3DEngine::CreateLight initialises a light: the node part, then the light values.
struct c3DLightDesc {
    c3DNodeDesc node;
    cRILightValues values;
};

class c3DLight : public c3DNode {
    BRISOLT_CLASS(c3DLight, c3DNode);

public:
    static constexpr int32_t kLightType = 1;

    static void DeclareProperties(cClassRecord& record);

    c3DLight();
    ~c3DLight() override;

    using c3DNode::InitFromDesc;
    // The node part, then the light values, queued at once.
    void InitFromDesc(const c3DLightDesc& desc);

    const float4& DiffuseColor() const { return m_diffuse; }
    float Intensity() const { return m_intensity; }
    float MinRange() const { return m_minRange; }
    float MaxRange() const { return m_maxRange; }
    bool IsShadowCaster() const { return m_shadowCaster; }
    uint32_t Priority() const { return m_priority; }
    cObject* ProjectedTexture() const { return m_projectedTexture; }
    cObject* ShadowCamera() const { return m_shadowCamera; }

protected:
    // A render light in place of a plain render node.
    void QueueCreateTwin(cRC3DToRI& queue, cRIHandleCell* cell) override;

private:
    float4 m_diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    float m_intensity = 0.0f;
    float m_specularPower = 0.0f;
    float m_minRange = 0.0f;
    float m_maxRange = 0.0f;
    float m_spotMinAngle = 0.0f;
    float m_spotMaxAngle = 0.0f;
    cObject* m_projectedTexture = nullptr;      // counted
    cObject* m_shadowCamera = nullptr;          // counted
    bool m_shadowCaster = false;
    uint32_t m_priority = 0;
};
