/*
 * Writes the per-object shader constants of a drawn node into the constant server for the pass's
 * vertex and fragment programs. The node's storage (or the defaults) is written first, then its
 * world matrix, then either terrain placement or a tinted, faded object colour.
 */
#include "engine/render/draw/object_constants.h"

#include "engine/core/math/color.h"
#include "engine/render/draw/well_known_constants.h"
#include "engine/render/meshes/ri_storage.h"
#include "engine/render/programs/ri_shader.h"
#include "engine/render/scene/ri_node.h"
#include "engine/render/shaders/shader_const_server.h"
#include "engine/render/storage/storage_property_table.h"

namespace {

constexpr int32_t kStorageObjectColor = 1;   // row of the "ObjectColor" storage property

}  // namespace

void WriteConstant(cRIShaderConstServer& server, int32_t row, const float* values, uint32_t floats,
                   cRIShader* const programs[2])
{
    WriteConstantAt(server, server.WellKnownIndex(row), values, floats, programs);
}

void WriteNodeConstants(cRIShaderConstServer& server, const cRINode& node, float fade, cRIShader* const programs[2])
{
    // A node without storage still writes the defaults, so no values are left over from the
    // previously drawn node.
    const cRIStorage* storage = node.Storage();
    if (storage != nullptr)
        storage->Upload(server, programs);
    else
        cRIStorage::ApplyDefaults(server, programs);
    // Twelve floats: the node's 4x3 world matrix.
    WriteConstant(server, kConstWorldMatrices, &node.WorldMatrix().m[0][0], 12, programs);
    if (node.HasFlags(kRINodeNoDistanceLimit)) {
        const c3DLocalBox& box = node.WorldBox();
        // The reciprocal width in x, the negated reciprocal depth in z, and the box centre. For x
        // in 0 to 200 and z in 0 to 100 this gives {0.005, -0.01, 100, 50}.
        const float terrain[4] = {1.0f / (box.max.x - box.min.x), -1.0f / (box.max.z - box.min.z),
                                  (box.max.x + box.min.x) / 2, (box.max.z + box.min.z) / 2};
        WriteConstant(server, kConstTerrainSizeOffset, terrain, 4, programs);
    } else {
        // Without storage, or without a stored "ObjectColor" value, a default cColorF is used.
        // Only the alpha is scaled by `fade`; for example, a stored alpha of 1 at fade 0.25 gives
        // 0.25.
        const void* stored = storage != nullptr ? storage->Value(kStorageObjectColor) : nullptr;
        const cColorF tint = stored != nullptr ? *static_cast<const cColorF*>(stored) : cColorF{};
        const float colour[4] = {tint.r, tint.g, tint.b, fade * tint.a};
        WriteConstant(server, kConstObjectColor, colour, 4, programs);
    }
}
