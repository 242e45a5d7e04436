#include "engine/render/draw/object_constants.h"

#include "engine/render/draw/well_known_constants.h"
#include "engine/render/programs/ri_shader.h"
#include "engine/render/scene/ri_node.h"
#include "engine/render/shaders/shader_const_server.h"

#include <algorithm>
#include <cstring>

void WriteConstantAt(cRIShaderConstServer& server, int32_t index, const float* values, uint32_t floats,
                     cRIShader* const programs[2])
{
    server.SetGlobalValue(index, values, floats);
    for (int p = 0; p < 2; ++p) {
        const cRIShaderVariation* variation = programs[p]->CurrentVariation();
        float* block = programs[p]->ConstantBlock();
        if (variation == nullptr || block == nullptr)
            continue;
        for (const cRIVariationConstant& constant : variation->Constants()) {
            if (constant.globalIndex != index || constant.registerIndex >= uint32_t(cRIShader::kConstantRegisters))
                continue;
            const uint32_t room = (uint32_t(cRIShader::kConstantRegisters) - constant.registerIndex) * 4;
            std::memcpy(block + constant.registerIndex * 4, values, std::min(floats, room) * sizeof(float));
        }
    }
}

void WriteConstant(cRIShaderConstServer& server, int32_t row, const float* values, uint32_t floats,
                   cRIShader* const programs[2])
{
    WriteConstantAt(server, server.WellKnownIndex(row), values, floats, programs);
}

void WriteNodeConstants(cRIShaderConstServer& server, const cRINode& node, float fade, cRIShader* const programs[2])
{
    WriteConstant(server, kConstWorldMatrices, &node.WorldMatrix().m[0][0], 12, programs);
    if (node.HasFlags(kRINodeNoDistanceLimit)) {
        const c3DLocalBox& box = node.WorldBox();
        const float terrain[4] = {1.0f / (box.max.x - box.min.x), -1.0f / (box.max.z - box.min.z),
                                  (box.max.x + box.min.x) / 2, (box.max.z + box.min.z) / 2};
        WriteConstant(server, kConstTerrainSizeOffset, terrain, 4, programs);
    } else {
        const float colour[4] = {1.0f, 1.0f, 1.0f, fade};
        WriteConstant(server, kConstObjectColor, colour, 4, programs);
    }
}
