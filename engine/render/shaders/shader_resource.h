#pragma once
// cShaderResource: an "hlsl" file resource, the compiled variations of one shader source file.
// Its payload is a 32-bit count and that many variation entries (shader_variations.h). A key
// already listed keeps its first byte code; a reload adds only new keys. It also keeps the
// source text (for includes) and a map of the render-side shaders built from the file.

#include "engine/core/object/weak_ptr.h"
#include "engine/core/resources/resource.h"
#include "engine/render/shaders/shader_variations.h"

class cShaderResource : public cFileResource {
    BRISOLT_CLASS(cShaderResource, cFileResource);

public:
    static void DeclareProperties(cClassRecord& record);
    static constexpr int32_t kShaderMapBuckets = 29;

    // Reads the variations. Stops at the first stream error or at the end of the data; false
    // then, with the records read before kept and one record of an empty key and no byte code
    // standing for the cut-short entry (added once: an empty key already listed stays alone).
    bool Load(cStream& stream) override;
    // Empties the source text and the shader map; the variations stay.
    void Unload() override;

    int32_t FindVariation(const cString& key) const { return m_variations.Find(key); }
    const cShaderVariationList& Variations() const { return m_variations; }
    cShaderVariationList& MutableVariations() { return m_variations; }
    cString SourceText;

    // The shader map: (shader name, main function name) -> render-side shader, weak.
    void AddShaderRef(cObject* shader, const cString& name, const cString& function);
    int32_t RemoveShaderRef(const cString& name, const cString& function);
    cObject* FindShaderRef(const cString& name, const cString& function) const;
    // Hands every live shader of the map, in bucket order, to `shader`'s AddIncludeRef (the
    // render-side shader class, which holds its includes in a map of its own).
    template <typename Shader>
    void CollectShaderRefs(Shader& shader) const
    {
        for (const cArray<cShaderRef>& bucket : m_shaderMap) {
            for (const cShaderRef& entry : bucket) {
                if (cObject* include = entry.shader.Get())
                    shader.AddIncludeRef(static_cast<Shader*>(include));
            }
        }
    }

    // The engine's string hash: h = h * 31 + byte over the unsigned bytes.
    static uint32_t HashOf(const cString& text);

private:
    struct cShaderRef {
        uint32_t hash;
        cString name;
        cString function;
        cWPtr shader;
    };
    cArray<cShaderRef>& BucketOf(uint32_t hash) { return m_shaderMap[hash % kShaderMapBuckets]; }

    cShaderVariationList m_variations;
    cArray<cShaderRef> m_shaderMap[kShaderMapBuckets];
};
