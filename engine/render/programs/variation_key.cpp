/*
 * Composes the lookup key for a variation's byte code from the shader file's base name, the
 * function and the switch names the mask selects. The key is lower-cased.
 */
#include "engine/render/programs/variation_key.h"

#include "engine/render/materials/ri_material.h"

namespace {

constexpr int32_t kExtensionLength = 5;   // ".hlsl"

}  // namespace

cString BuildVariationKey(const cString& shaderName, const cString& function, const cRIMaterial* material,
                          uint32_t mask)
{
    cString key;
    const int32_t slash = shaderName.FindLastChar('/');
    // With no slash, FindLastChar gives -1 and start is 0, as "noslash12345" shows.
    const int32_t start = slash + 1;
    const int32_t rest = shaderName.Length() - start;
    // The last five characters are dropped whatever they are. A name of five or fewer gives no
    // base, e.g. "shaders/.hlsl" gives "_main.bin".
    if (rest > kExtensionLength)
        key.AppendChars(shaderName.Text() + start, rest - kExtensionLength);
    key.AppendCStr("_");
    key.Append(function);
    if (material != nullptr && mask != 0 && material->TakesVariations()) {
        uint32_t bit = 0;
        for (const cRIMaterialConstant& constant : material->Constants()) {
            if (constant.kind != kMaterialConstantVariation && constant.kind != kMaterialConstantManualVariation)
                continue;
            // Switches past bit 31 take no name, and the guard also keeps the shift below 32.
            if (bit < 32 && (mask & (1u << bit)) != 0)
                key.Append(constant.name);
            ++bit;
        }
    }
    key.AppendCStr(".bin");
    key.ToLower();
    return key;
}
