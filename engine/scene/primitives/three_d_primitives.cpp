/*
 * Makes the primitives holder with its bucket map drawn from memory pool 5 and its LOD preset from
 * the same pool, and releases every reference it holds on destruction.
 */
#include "engine/scene/primitives/three_d_primitives.h"

#include "engine/render/culling/lod_preset.h"

BRISOLT_REGISTER_CLASS(c3DPrimitives);

namespace {

constexpr int kPrimitivesPool = 5;

c3DPrimitives* gCurrentPrimitives = nullptr;

}  // namespace

c3DPrimitives::c3DPrimitives() : m_entries(kBuckets, cMemoryManager::GetPool(kPrimitivesPool))
{
    // The most recently constructed holder becomes current; the destructor clears it only while it
    // is still this one.
    gCurrentPrimitives = this;
    // When the factory returns null, no LOD preset is kept and LODPreset() returns null.
    cObject* preset = cClassRecord::CreateInstance(c3DLODPreset::Class(), kPrimitivesPool);
    if (preset != nullptr) {
        m_lodPreset = static_cast<c3DLODPreset*>(preset);
        m_lodPreset->AddRef();
        m_lodPreset->Drop = 1.0f;
    }
}

c3DPrimitives::~c3DPrimitives()
{
    for (int32_t bucket = 0; bucket < m_entries.BucketCount(); ++bucket) {
        for (const c3DPrimitiveEntry& entry : m_entries.Bucket(bucket)) {
            // Each entry holds a counted reference in both slots; empty slots are skipped.
            for (cObject* held : {entry.first, entry.second}) {
                if (held != nullptr)
                    held->Release();
            }
        }
    }
    if (m_lodPreset != nullptr)
        m_lodPreset->Release();
    if (gCurrentPrimitives == this)
        gCurrentPrimitives = nullptr;
}

c3DPrimitives* c3DPrimitives::Current()
{
    return gCurrentPrimitives;
}
