#pragma once
// Compiled shader variations and the entry layout that shader resources and the shader cache
// share: a big-endian 32-bit key length and the key's bytes, a 32-bit byte-code size and the
// byte code. Entries are read defensively: lengths are checked against the bytes the stream
// still holds before anything is allocated, and the first stream error ends the reading.

#include "engine/core/containers/array.h"
#include "engine/core/text/string.h"

#include <cstdint>

class cStream;

struct cShaderVariation {
    cString key;
    uint8_t* byteCode = nullptr;    // memory pool 5, owned by the list
    uint32_t size = 0;
};

// Owns its records' byte code.
class cShaderVariationList {
public:
    cShaderVariationList() = default;
    cShaderVariationList(const cShaderVariationList&) = delete;
    cShaderVariationList& operator=(const cShaderVariationList&) = delete;
    ~cShaderVariationList() { TruncateTo(0); }

    // Index of the first record with that key, or -1.
    int32_t Find(const cString& key) const;
    // Appends a copy of the byte code, unless the key is already listed; false when the copy
    // cannot be allocated.
    bool Add(const cString& key, const uint8_t* byteCode, uint32_t size);
    // Appends the record, taking over its byte code.
    bool Adopt(const cString& key, uint8_t* byteCode, uint32_t size);
    // Frees the records from `count` on.
    void TruncateTo(int32_t count);

    int32_t Count() const { return m_records.Count(); }
    const cShaderVariation& operator[](int32_t i) const { return m_records[i]; }

private:
    cArray<cShaderVariation> m_records;
};

// The head of an entry: its key and byte-code size. False at a stream error, at the end of the
// data, or when the size is more than the stream still holds.
bool ReadVariationHead(cStream& stream, cString& key, uint32_t& size);
// Reads `size` bytes into a new block from memory pool 5; null on failure (nothing kept).
uint8_t* ReadVariationCode(cStream& stream, uint32_t size);
// Reads and drops `size` bytes; false when fewer were there.
bool SkipVariationCode(cStream& stream, uint32_t size);
