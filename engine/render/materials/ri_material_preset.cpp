/*
 * Keeps material presets listed with the platform for their lifetime and applies their values.
 * Apply sends each value either to the current global constant server or, when the server cannot
 * take it, directly into the constant blocks of the given programs through WriteToProgram.
 */
#include "engine/render/materials/ri_material_preset.h"

#include "engine/render/platform/platform.h"
#include "engine/render/programs/ri_shader.h"
#include "engine/render/shaders/shader_const_server.h"

#include <cstring>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIMaterialPreset);

namespace {

// The words into the program's constant block at every register its current variation gives
// the constant.
void WriteToProgram(cRIShader* program, const cRIPresetValue& value, uint32_t words)
{
    // A null program, a program with no current variation, or a program with no constant block
    // gets nothing written.
    const cRIShaderVariation* variation = program != nullptr ? program->CurrentVariation() : nullptr;
    if (variation == nullptr || program->ConstantBlock() == nullptr)
        return;
    for (const cRIVariationConstant& constant : variation->Constants()) {
        // Every variation constant that maps the value's server index to a register inside the
        // block is written, so a constant listed twice is written twice. Register r starts at
        // float r * 4, for example float 400 for register 100.
        if (constant.globalIndex == value.constantIndex && constant.registerIndex < uint32_t(cRIShader::kConstantRegisters))
            std::memcpy(program->ConstantBlock() + constant.registerIndex * 4, value.values, words * sizeof(uint32_t));
    }
}

}  // namespace

cRIMaterialPreset::cRIMaterialPreset(const cString& name)
{
    SetName(name);
    EnlistWithPlatform<cRIMaterialPreset>(this, &cRIDeviceObjectRegistry::materialPresets, true);
}

cRIMaterialPreset::~cRIMaterialPreset()
{
    EnlistWithPlatform<cRIMaterialPreset>(this, &cRIDeviceObjectRegistry::materialPresets, false);
}

void cRIMaterialPreset::Apply(cRIVertexProgram* vertex, cRIFragmentProgram* fragment) const
{
    cRIShaderConstServer* server = cRIShaderConstServer::Current();
    for (const cRIPresetValue* value : m_values) {
        // The kind doubles as the number of words to write. Any kind outside 1 to 4, such as the
        // switch kinds 5 and 6 or the default 7, is skipped.
        if (value->kind < 1 || value->kind > 4)
            continue;
        const uint32_t words = value->kind;
        // The value goes to the global block only when its index is valid in the server and the
        // constant's offset falls inside the global floats. Otherwise it falls through to the
        // programs.
        if (server != nullptr && value->constantIndex >= 0 && value->constantIndex < server->ConstantCount() &&
            server->Constant(value->constantIndex).valueOffset < server->GlobalBlockFloats()) {
            float floats[4];
            // The values are stored as uint32_t words; copying them into floats hands
            // SetGlobalValue the same bits.
            std::memcpy(floats, value->values, sizeof floats);
            server->SetGlobalValue(value->constantIndex, floats, words);
            continue;
        }
        WriteToProgram(vertex, *value, words);
        WriteToProgram(fragment, *value, words);
    }
}
