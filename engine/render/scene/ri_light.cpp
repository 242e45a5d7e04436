/*
 * Fills a light's sixteen-float "Light" block and writes it after the node's per-object constants
 * for the pass being drawn. The layout is: 0-3 colour, 4-5 ranges, 6-7 spot angles, 8-10 position,
 * 11 intensity, 12-14 direction, 15 specular power.
 */
#include "engine/render/scene/ri_light.h"

#include "engine/render/draw/object_constants.h"
#include "engine/render/shaders/shader_const_server.h"

#include <algorithm>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRILight);

cRILight::cRILight()
{
    // Without a current server, the constant index stays -1.
    if (cRIShaderConstServer* server = cRIShaderConstServer::Current())
        m_lightConstant = server->FindOrAddConstant(cString("Light"), kBlockFloats, 1);
}

void cRILight::SetValues(const cRILightValues& values)
{
    std::copy_n(values.colour, 4, m_block);
    m_block[11] = values.intensity;
    m_block[15] = values.specularPower;
    m_block[4] = values.minRange;
    m_block[5] = values.maxRange;
    m_block[6] = values.spotMinAngle;
    m_block[7] = values.spotMaxAngle;
    m_shadowCaster = values.shadowCaster;
    m_priority = values.priority;
}

void cRILight::ApplyConstants(cRIShader* const programs[2], float fade)
{
    cRIShaderConstServer* server = cRIShaderConstServer::Current();
    if (server == nullptr)
        return;
    WriteNodeConstants(*server, *this, fade, programs);
    const mat4x3& world = WorldMatrix();
    // Position (world column 3) and direction (world column 2) are refreshed at every draw,
    // because the world matrix may have changed.
    for (int r = 0; r < 3; ++r) {
        m_block[8 + r] = world.m[r][3];
        m_block[12 + r] = world.m[r][2];
    }
    WriteConstantAt(*server, m_lightConstant, m_block, kBlockFloats, programs);
}
