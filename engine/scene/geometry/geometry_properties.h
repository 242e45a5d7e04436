#pragma once
// The property kinds through which vertex and index buffers keep their layout and bytes in
// object files. A buffer class declares each once; the kind reaches the buffer only through the
// access functions it is declared with.
//
// `Format` (cPropertyVertexFormat): an array of the format's elements. Binary: 32-bit count,
// then per element 8-bit type, 8-bit usage; read back into the shared format. Text: "type, usage"
// per element.
// `ElementCount` of a vertex buffer (cPropertyVertexBufferData): an array of vertices. Binary:
// 32-bit count, then every component of every element big-endian (floats as their bits, a
// four-byte element as the little-endian word of its bytes, 16-bit values as 16-bit). Text: one
// entry per vertex, its components joined by ", " (floats "%.8g", halves as floats, integers
// "%d").
// `ElementCount` of an index buffer (cPropertyIndexBufferData): 32-bit count, then 16-bit
// (index format 1) or 32-bit (format 2) big-endian values; text "%d" per index. Index format 0
// buffers hold one byte an index and store them so.
//
// Binary reads refuse a count that cannot fit (more than 16 format elements, data larger than the
// bytes left) before anything is allocated: the loader's error flag is set and the read fails.
// A short read fails the same way and leaves the buffer with what was read.
//
// Text reads keep a load state in the kind (one text load at a time, main thread): reserve links
// the object and opens the buffer, each entry fills the next element, the last closes it.
// Entries beyond the reserved count are ignored; missing numbers read as 0.

#include "engine/core/io/stream.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/reflection/property.h"
#include "engine/scene/geometry/buffer_data_io.h"
#include "engine/scene/geometry/vertex_format.h"

#include <cstdint>

// A vertex buffer's format (the buffer holds one reference).
struct cVertexFormatAccess {
    c3DVertexFormat* (*format)(const cObject* buffer);
    void (*setFormat)(cObject* buffer, c3DVertexFormat* format);
};

class cPropertyVertexFormat : public cProperty {
    BRISOLT_CLASS(cPropertyVertexFormat, cProperty);

public:
    cPropertyVertexFormat(const char* name, cVertexFormatAccess access);

    int32_t GetCount(const cObject* owner) const override;
    int32_t GetCapacity(const cObject* owner) const override;
    // Starts a text load of `count` elements; more than 16 links nothing, so no format is set.
    void Reserve(cObject* owner, int32_t count) const override;
    void InsertFromString(cObject* owner, int32_t index, const cStringW& text) const override;
    cStringW ToString(const cObject* owner, int32_t index) const override;
    uint32_t GetMemoryUsage(const cObject* owner, cObjectSet* visited, uint32_t mode) const override;
    bool Write(const cObject* owner, cObjectSaver& saver) const override;
    bool Read(cObject* owner, cObjectLoader& loader) const override;
    void Copy(const cObject* source, cObject* destination, cObjectCopy& context, int pool) const override;

    // The binary forms, also for tools and benchmarks; the read sets no loader flag.
    bool WriteBinary(const cObject* owner, cStream& stream) const;
    bool ReadBinary(cObject* owner, cStream& stream) const;

private:
    // Stores the shared format of the description in the object.
    void StoreFormat(cObject* owner, const c3DVertexFormatDesc& desc) const;

    cVertexFormatAccess m_access;
    mutable cWPtr m_loading;
    mutable int32_t m_expected = 0;
    mutable c3DVertexFormatDesc m_desc;
};

class cPropertyVertexBufferData : public cProperty {
    BRISOLT_CLASS(cPropertyVertexBufferData, cProperty);

public:
    cPropertyVertexBufferData(const char* name, cBufferDataAccess access,
                              c3DVertexFormat* (*format)(const cObject* buffer));

    int32_t GetCount(const cObject* owner) const override;
    int32_t GetCapacity(const cObject* owner) const override;
    // Without a format nothing is started.
    void Reserve(cObject* owner, int32_t count) const override;
    void InsertFromString(cObject* owner, int32_t index, const cStringW& text) const override;
    cStringW ToString(const cObject* owner, int32_t index) const override;
    uint32_t GetMemoryUsage(const cObject* owner, cObjectSet* visited, uint32_t mode) const override;
    bool Write(const cObject* owner, cObjectSaver& saver) const override;
    bool Read(cObject* owner, cObjectLoader& loader) const override;
    void Copy(const cObject* source, cObject* destination, cObjectCopy& context, int pool) const override;

    // The binary forms, also for tools and benchmarks; the read sets no loader flag.
    bool WriteBinary(const cObject* owner, cStream& stream) const;
    bool ReadBinary(cObject* owner, cStream& stream) const;

private:

    cBufferDataAccess m_access;
    c3DVertexFormat* (*m_format)(const cObject* buffer);
    mutable cBufferTextLoad m_text;
};

class cPropertyIndexBufferData : public cProperty {
    BRISOLT_CLASS(cPropertyIndexBufferData, cProperty);

public:
    // `indexFormat`: 0 for 8-bit indices, 1 for 16-bit ones, 2 for 32-bit ones.
    cPropertyIndexBufferData(const char* name, cBufferDataAccess access, int32_t (*indexFormat)(const cObject* buffer));

    int32_t GetCount(const cObject* owner) const override;
    int32_t GetCapacity(const cObject* owner) const override;
    void Reserve(cObject* owner, int32_t count) const override;
    void InsertFromString(cObject* owner, int32_t index, const cStringW& text) const override;
    cStringW ToString(const cObject* owner, int32_t index) const override;
    uint32_t GetMemoryUsage(const cObject* owner, cObjectSet* visited, uint32_t mode) const override;
    bool Write(const cObject* owner, cObjectSaver& saver) const override;
    bool Read(cObject* owner, cObjectLoader& loader) const override;
    void Copy(const cObject* source, cObject* destination, cObjectCopy& context, int pool) const override;

    // The binary forms, also for tools and benchmarks; the read sets no loader flag.
    bool WriteBinary(const cObject* owner, cStream& stream) const;
    bool ReadBinary(cObject* owner, cStream& stream) const;

private:
    uint32_t IndexBytes(const cObject* owner) const;

    cBufferDataAccess m_access;
    int32_t (*m_indexFormat)(const cObject* buffer);
    mutable cBufferTextLoad m_text;
};
