/*
 * Reads a count and that many variation entries from a stream into the variation list, keeping the
 * first byte code of each key. It also keeps a 29-bucket map from a (shader name, function name)
 * pair to a weakly held shader. A pair's bucket is the XOR of both names' hashes modulo 29. Add,
 * Remove and Find all compare the hash and both strings, so pairs with equal hashes, such as a
 * name and function swapped, stay apart.
 */
#include "engine/render/shaders/shader_resource.h"

#include "engine/core/io/stream.h"
#include "engine/core/reflection/attribute.h"

BRISOLT_REGISTER_CLASS(cShaderResource);

void cShaderResource::DeclareProperties(cClassRecord& record)
{
    // Static, so the pointer inserted into the record stays valid after this call returns.
    static cAttributeString extensions("hlsl", kClassAttrFileExtensions);
    record.Attributes().Insert(&extensions);
}

bool cShaderResource::Load(cStream& stream)
{
    uint32_t count = 0;
    // A missing count fails before any record is added, so no empty key is listed in that case.
    if (!stream.ReadU32(count))
        return false;
    // Every entry takes at least eight bytes, so a count beyond the data ends at the data.
    for (uint32_t i = 0; i < count; ++i) {
        cString key;
        uint32_t size = 0;
        bool read = ReadVariationHead(stream, key, size);
        if (read && m_variations.Find(key) >= 0) {
            // A key already listed still has its code read past, which keeps the stream at the
            // next entry's head.
            read = SkipVariationCode(stream, size);
        } else if (read) {
            uint8_t* code = ReadVariationCode(stream, size);
            // Adopt frees the block itself when it cannot append, so nothing leaks here.
            read = code != nullptr && m_variations.Adopt(key, code, size);
        }
        if (!read) {
            // What a cut-short entry reads as: an empty key without byte code, listed once.
            const cString empty;
            if (m_variations.Find(empty) < 0)
                m_variations.Adopt(empty, nullptr, 0);
            return false;
        }
    }
    return true;
}

void cShaderResource::Unload()
{
    SourceText.Clear();
    for (cArray<cShaderRef>& bucket : m_shaderMap)
        bucket.Clear();
}

uint32_t cShaderResource::HashOf(const cString& text)
{
    return text.Hash();
}

void cShaderResource::AddShaderRef(cObject* shader, const cString& name, const cString& function)
{
    const uint32_t hash = HashOf(name) ^ HashOf(function);
    for (cShaderRef& entry : BucketOf(hash)) {
        if (entry.hash == hash && entry.name == name && entry.function == function) {
            entry.shader = shader;
            return;
        }
    }
    cShaderRef* entry = BucketOf(hash).EmplaceBack();
    if (entry == nullptr)
        return;
    entry->hash = hash;
    entry->name = name;
    entry->function = function;
    entry->shader = shader;
}

int32_t cShaderResource::RemoveShaderRef(const cString& name, const cString& function)
{
    const uint32_t hash = HashOf(name) ^ HashOf(function);
    cArray<cShaderRef>& bucket = BucketOf(hash);
    int32_t removed = 0;
    // i advances only when the entry stays, so whatever RemoveAt leaves in slot i is checked next.
    for (int32_t i = 0; i < bucket.Count();) {
        const cShaderRef& entry = bucket[i];
        if (entry.hash == hash && entry.name == name && entry.function == function) {
            bucket.RemoveAt(i);
            ++removed;
        } else {
            ++i;
        }
    }
    return removed;
}

cObject* cShaderResource::FindShaderRef(const cString& name, const cString& function) const
{
    const uint32_t hash = HashOf(name) ^ HashOf(function);
    for (const cShaderRef& entry : m_shaderMap[hash % kShaderMapBuckets]) {
        if (entry.hash == hash && entry.name == name && entry.function == function)
            return entry.shader.Get();
    }
    return nullptr;
}
