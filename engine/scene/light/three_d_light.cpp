/*
 * Registers c3DLight with reflection and implements how it is mirrored to the renderer. Its
 * properties expose each light field by name, the destructor releases the two counted object
 * pointers, and the twin hook creates a render light in place of a plain render node. InitFromDesc
 * fills the base node first, then copies the light values and queues them to the render light only
 * when a current queue and the node's render cell both exist.
 */
#include "engine/scene/light/three_d_light.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/render/commands/node_commands.h"
#include "engine/render/queue/rc3d_to_ri.h"

BRISOLT_REGISTER_CLASS(c3DLight);

void c3DLight::DeclareProperties(cClassRecord& record)
{
    using C = c3DLight;
    // Declaration order fixes property order, and each entry binds a name to a member, so a
    // reflection write changes only that field of this object and queues nothing.
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat4>("DiffuseColor", &C::m_diffuse);
    declare.Add<cPropertyFloat>("Intensity", &C::m_intensity);
    declare.Add<cPropertyFloat>("SpecularPower", &C::m_specularPower);
    declare.Add<cPropertyFloat>("MinRange", &C::m_minRange);
    declare.Add<cPropertyFloat>("MaxRange", &C::m_maxRange);
    declare.Add<cPropertyFloat>("SpotMinAngle", &C::m_spotMinAngle);
    declare.Add<cPropertyFloat>("SpotMaxAngle", &C::m_spotMaxAngle);
    declare.Add<cPropertySPtr>("ProjectedTexture", &C::m_projectedTexture);
    declare.Add<cPropertySPtr>("ShadowCamera", &C::m_shadowCamera);
    declare.Add<cPropertyBool>("ShadowCaster", &C::m_shadowCaster);
    declare.Add<cPropertyU32>("Priority", &C::m_priority);
}

c3DLight::c3DLight()
{
    // The base InitFromDesc can replace this value; the test shows the type becoming 4 once a
    // description is applied.
    m_type = kLightType;
}

c3DLight::~c3DLight()
{
    // Each pointer holds a reference and may still be null if it was never set, so it is released
    // only when present.
    if (m_projectedTexture != nullptr)
        m_projectedTexture->Release();
    if (m_shadowCamera != nullptr)
        m_shadowCamera->Release();
}

void c3DLight::QueueCreateTwin(cRC3DToRI& queue, cRIHandleCell* cell)
{
    // The object's address is passed as an integer tag, which lets the render side identify which
    // game light the render light belongs to.
    EnqueueCreateLight(queue, cell, reinterpret_cast<uintptr_t>(this));
}

void c3DLight::InitFromDesc(const c3DLightDesc& desc)
{
    // The node part comes first so that the base fields, including the type, are in place before
    // the light fields are written.
    c3DNode::InitFromDesc(desc.node);
    const cRILightValues& v = desc.values;
    m_diffuse = {v.colour[0], v.colour[1], v.colour[2], v.colour[3]};
    m_intensity = v.intensity;
    m_specularPower = v.specularPower;
    m_minRange = v.minRange;
    m_maxRange = v.maxRange;
    m_spotMinAngle = v.spotMinAngle;
    m_spotMaxAngle = v.spotMaxAngle;
    m_shadowCaster = v.shadowCaster;
    m_priority = v.priority;
    // With no current queue or no render cell the values stay game-side only, and nothing in this
    // class sends them again later.
    if (cRC3DToRI* queue = cRC3DToRI::Current(); queue != nullptr && RenderCell() != nullptr)
        EnqueueSetLightValues(*queue, RenderCell(), v);
}
