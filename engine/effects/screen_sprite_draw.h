#pragma once
// The instanced draw of a screen-space sprite effect: an instance buffer with room for the
// effect's maximum of 48-byte instance vertices (three four-float elements: a position and two
// texture coordinates) and a sub-mesh on the effect server's screen node that draws the
// server's screen quad once per instance. Without a 3D engine or the server's screen quad
// nothing is made and drawing does nothing. Main thread only.

#include "engine/core/text/string.h"

#include <cstdint>

class c3DSubMesh;
class c3DTexture;
class c3DVertexBuffer;

// Elements 0 (x, y, width, height) and 2 (left, top, right, bottom) of a sprite's instance vertex.
template <typename Record>
void WriteSpritePlacement(float* vertex, const Record& r)
{
    vertex[0] = r.x;
    vertex[1] = r.y;
    vertex[2] = r.width;
    vertex[3] = r.height;
    vertex[8] = r.left;
    vertex[9] = r.top;
    vertex[10] = r.right;
    vertex[11] = r.bottom;
}

// 1 - age / life: 1 at the spawn, 0 or less once expired; 0 for a sprite without life.
template <typename Record>
float SpriteFade(const Record& r)
{
    return r.life > 0.0f ? 1.0f - r.age / r.life : 0.0f;
}

class cScreenSpriteDraw {
public:
    static constexpr int32_t kVertexFloats = 12;

    cScreenSpriteDraw() = default;
    cScreenSpriteDraw(const cScreenSpriteDraw&) = delete;
    cScreenSpriteDraw& operator=(const cScreenSpriteDraw&) = delete;
    // Releases the sub-mesh and the instance buffer.
    ~cScreenSpriteDraw();

    // The buffer and the sub-mesh named `subMeshName` with the material of that file, the
    // texture bound to "Diffuse" when there is one, and 0 instances.
    void Create(const char* subMeshName, const char* materialName, int32_t maxCount, c3DTexture* texture);
    void SetPresetName(const cString& presetName);
    // Writes `count` vertices from the start of the buffer, vertex i through write(i, floats),
    // then draws that many instances; 0, or more than the buffer holds, draws none.
    template <typename Write>
    void Draw(int32_t count, Write write)
    {
        float* vertices = count > 0 ? Lock(count) : nullptr;
        if (vertices != nullptr) {
            for (int32_t i = 0; i < count; ++i) {
                write(i, vertices + i * kVertexFloats);
            }
            Unlock(count);
        }
        SetInstanceCount(vertices != nullptr ? count : 0);
    }

    c3DVertexBuffer* InstanceBuffer() const { return m_instanceBuffer; }
    c3DSubMesh* SubMesh() const { return m_subMesh; }

private:
    float* Lock(int32_t count);
    void Unlock(int32_t count);
    void SetInstanceCount(int32_t count);

    c3DVertexBuffer* m_instanceBuffer = nullptr;   // counted
    c3DSubMesh* m_subMesh = nullptr;               // counted
};
