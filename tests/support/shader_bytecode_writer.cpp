/*
 * Builds test shader byte code. WriteShaderByteCode first checks every constant against
 * RefusalOf's register rules, and writes nothing if any constant is refused. It then wraps the
 * table built by ConstantTable in a comment token, placed between a version token chosen by shader
 * kind and a fixed tail of instruction tokens. Every word is written little-endian through
 * PutLittleU32.
 */
#include "tests/support/shader_bytecode_writer.h"

#include "tests/support/little_endian_bytes.h"

#include <cstring>

namespace {

constexpr DWORD kClassObject = 4;
constexpr DWORD kFirstSamplerType = 10, kLastSamplerType = 14;
constexpr DWORD kPixelFloatRegisters = 224;
constexpr DWORD kSamplerRegisters = 16;

// The constants of the global register block and their first registers.
struct cGlobalRegister {
    const char* name;
    DWORD firstRegister;
};

// The named constants that RefusalOf requires to start at exactly these registers.
constexpr cGlobalRegister kGlobalRegisters[] = {
    {"ProjMatrix", 0}, {"ViewMatrix", 4}, {"ViewProjMatrix", 7}, {"InvViewProjMatrix", 11}, {"CamPos", 15},
    {"CamDirView", 16}, {"CamDirUp", 17}, {"CamDirRight", 18}, {"CASCADESHADOWINTERVALS", 19},
    {"DynamicShadowMatrix0", 20}, {"DynamicToStaticShadowMul", 24}, {"DynamicToStaticShadowAdd", 25},
    {"SplitScreenOffset_SizeFactor", 26}, {"Time", 27}, {"Gamma", 28}, {"HalfRenderTargetSize", 29},
    {"invRT0Size", 30}, {"cGlobalMeshUVm", 31}, {"DamagePoints", 32}, {"UnitSize", 36}, {"cTerrConsts0", 37},
    {"cTerrConstsEditor0", 38}, {"cTerrConstsEditor1", 39}, {"cTerrConstsEditor2", 40}, {"BrushUV", 41},
    {"BrushRadius", 42}, {"AtmSunColor", 43}, {"AtmGroundColor", 44}, {"AtmSkyColor", 45}, {"AtmFogColor", 46},
    {"AtmFogBounds", 47}, {"AtmSunPosition", 48}, {"AtmSunDirection", 49}, {"AtmFoliageParams", 50},
    {"HDRParams", 51}, {"HDRParticleIntensity", 52}, {"BlurCenter", 53}, {"BlurPercent", 54}, {"ErrorColor", 55},
    {"sourceTexelSize", 56}, {"destTexelSize", 57}, {"gSaturation", 58}, {"StaticShadowMatrix", 59},
    {"StaticShadowVector", 63}, {"AtmLightOcclusionFactors", 64}, {"OceanTintColor", 65}, {"OceanDeepColor", 66},
    {"DOFParams", 67},
};

// A sampler is an object-class constant whose type lies in the closed range 10 to 14.
bool IsSampler(const cShaderConstantSpec& constant) {
    return constant.parameterClass == kClassObject && constant.type >= kFirstSamplerType &&
           constant.type <= kLastSamplerType;
}

const char* RefusalOf(eShaderKind kind, const cShaderConstantSpec& constant) {
    // A sampler is judged only by its register range and skips the global and pixel checks. s14
    // with count 2 ends at 16 and passes; s15 with count 2 reaches 17 and is refused. The sum is
    // taken in 64 bits so large values cannot wrap.
    if (IsSampler(constant)) {
        return uint64_t(constant.registerIndex) + constant.registerCount > kSamplerRegisters
                   ? "a sampler register above s15"
                   : nullptr;
    }
    for (const cGlobalRegister& global : kGlobalRegisters) {
        // Only the first register is checked against the list; the constant's count is not.
        if (constant.name == global.name && constant.registerIndex != global.firstRegister) {
            return "a global constant off its register";
        }
    }
    // This limit applies to pixel shaders alone: a constant at c216 with count 8 ends at 224 and
    // passes, while one at c220 with count 8 is refused.
    if (kind == eShaderKind::Pixel && uint64_t(constant.registerIndex) + constant.registerCount > kPixelFloatRegisters) {
        return "a pixel shader constant at c224 or beyond";
    }
    return nullptr;
}

std::vector<uint8_t> ConstantTable(const std::vector<cShaderConstantSpec>& constants) {
    std::vector<uint8_t> table;
    PutLittleU32(table, MakeFourCC('C', 'T', 'A', 'B'));
    PutLittleU32(table, DWORD(constants.size()));
    for (const cShaderConstantSpec& constant : constants) {
        PutLittleU32(table, DWORD(constant.name.size()));
        table.insert(table.end(), constant.name.begin(), constant.name.end());
        // Names are zero-padded to a multiple of 4 bytes: a 5-byte name gets 3 padding bytes, and
        // a 4-byte name gets none.
        table.resize(table.size() + (4 - constant.name.size() % 4) % 4, 0);
        // Seven u32 fields follow each name, so the table length is always a multiple of 4.
        for (DWORD field : {constant.parameterClass, constant.type, constant.rows, constant.columns,
                            constant.elements, constant.registerIndex, constant.registerCount}) {
            PutLittleU32(table, field);
        }
    }
    return table;
}

}  // namespace

bool WriteShaderByteCode(eShaderKind kind, const std::vector<cShaderConstantSpec>& constants,
                         std::vector<uint8_t>* byteCode, std::string* error) {
    // Every constant is checked before anything is written. On the first refusal *byteCode is left
    // unchanged, and *error, when given, holds the reason and the constant's name.
    for (const cShaderConstantSpec& constant : constants) {
        if (const char* refusal = RefusalOf(kind, constant)) {
            if (error != nullptr) {
                *error = std::string(refusal) + ": " + constant.name;
            }
            return false;
        }
    }
    const std::vector<uint8_t> table = ConstantTable(constants);
    std::vector<uint8_t> out;
    PutLittleU32(out, kind == eShaderKind::Vertex ? 0xFFFE0300 : 0xFFFF0300);
    // The high half holds the table's length in 4-byte words. A single constant named "Time" gives
    // 8 + 4 + 4 + 28 = 44 bytes, which is 11 words, so the token is 0x000BFFFE.
    PutLittleU32(out, 0x0000FFFE | DWORD(table.size() / 4) << 16);
    out.insert(out.end(), table.begin(), table.end());
    PutLittleU32(out, 0x00000001);  // a few instruction tokens, opaque to every reader
    PutLittleU32(out, 0x00000000);
    PutLittleU32(out, 0x0000FFFF);
    *byteCode = std::move(out);
    return true;
}
