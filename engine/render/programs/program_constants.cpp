/*
 * Stores one constant for the current draw. The value goes to the constant server's global value,
 * then is copied into both programs' register images at each register where their current
 * variation binds that global index.
 */
#include "engine/render/programs/program_constants.h"

#include "engine/render/programs/ri_shader.h"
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
            // Caps the copy at the block's end. With 1024 registers and registerIndex 1022, room
            // is 8 floats, so a 16-float value is cut to 8.
            const uint32_t room = (uint32_t(cRIShader::kConstantRegisters) - constant.registerIndex) * 4;
            std::memcpy(block + constant.registerIndex * 4, values, std::min(floats, room) * sizeof(float));
        }
    }
}
