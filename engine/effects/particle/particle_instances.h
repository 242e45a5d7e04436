#pragma once
// The instanced quads of particles: one 48-byte instance vertex per particle, drawn as one
// instance of the effect server's shared quad. An instance holds the position (three floats),
// the colour (four bytes R, G, B, A, premultiplied by the particle's visibility), four floats of
// shape (sprites and ortho quads: roll, width, height; spans: axis x height, width) and the UV
// state's four floats.
//
// cParticleQuads is one instance buffer and the sub-mesh that draws it, made for an emitter or
// for every emitter of a template at once. Main thread only, but for the writes into a mapping
// that Lock handed out.

#include "engine/core/object/weak_ptr.h"

#include <cstdint>

class c3DNode;
class c3DSubMesh;
class c3DVertexBuffer;
class cEffectItemBase;
struct cParticleRecord;

inline constexpr int32_t kParticleInstanceBytes = 48;

// Writes the particle's instance at `out`: the colour scaled by `visibility` (life factor x
// fade, above 0) and clamped to bytes, alpha 0 when additive; spans carry the axis.
void WriteParticleInstance(uint8_t* out, const cParticleRecord& record, bool span, float visibility, bool additive);

class cParticleQuads {
public:
    cParticleQuads() = default;
    cParticleQuads(const cParticleQuads&) = delete;
    cParticleQuads& operator=(const cParticleQuads&) = delete;
    ~cParticleQuads() { Release(); }

    // The buffer for `capacity` instances and the sub-mesh that draws the server's quad once per
    // instance with the item's material, preset and texture, added to `node`, drawing none yet.
    // False (nothing made) without a 3D engine, the server's quad or room.
    bool Create(c3DNode& node, int32_t capacity, const cEffectItemBase& item);
    // Takes the sub-mesh off its node and lets go of both.
    void Release();

    // The mapping of the whole buffer for writing; null when none is made.
    uint8_t* Lock();
    // Sends the first `count` instances and draws that many.
    void Unlock(int32_t count);
    // Draws the first `count` instances of what was sent last.
    void SetInstanceCount(int32_t count);

    c3DVertexBuffer* Instances() const { return m_instances; }
    c3DSubMesh* SubMesh() const { return m_subMesh; }
    int32_t Capacity() const { return m_capacity; }

private:
    cWPtr m_node;                           // the node that holds the sub-mesh
    c3DVertexBuffer* m_instances = nullptr; // counted
    c3DSubMesh* m_subMesh = nullptr;        // counted
    int32_t m_capacity = 0;
};
