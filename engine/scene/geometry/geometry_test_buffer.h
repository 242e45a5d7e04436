/*
 * Lets geometry property tests drive the properties against a buffer whose fields are public, then
 * inspect what the properties did to it. Every table entry casts its cObject pointer back to this
 * class and works on those fields: allocation counts the call and replaces the storage with zeroed
 * bytes, each lock records its mode, and each unlock is counted. The object owns one reference to
 * its vertex format, taken by the format setter and given back in the destructor.
 */
#pragma once
// A stand-in buffer for the geometry property tests: its count, bytes, vertex format and index
// format, reached through the access functions a real buffer class gives the kinds.

#include "engine/scene/geometry/geometry_properties.h"

#include <cstdint>
#include <vector>

class cTestGeometryBuffer : public cObject {
public:
    ~cTestGeometryBuffer() override
    {
        if (format != nullptr)
            format->Release();
    }

    // Vertex buffers use the format's stride; without a format, indexFormat 2 gives 4 bytes, 1
    // (the default) gives 2, and any other value gives 1.
    uint32_t ElementBytes() const
    {
        if (format != nullptr)
            return format->Stride();
        return indexFormat == 2 ? 4 : indexFormat == 1 ? 2 : 1;
    }

    static cBufferDataAccess DataAccess()
    {
        return {
            [](const cObject* b) { return Of(b).count; },
            [](cObject* b, int32_t n) {
                auto& buffer = Of(b);
                ++buffer.allocations;
                buffer.count = n;
                buffer.bytes.assign(static_cast<size_t>(n) * buffer.ElementBytes(), 0);
                return true;
            },
            [](cObject* b, uint32_t mode, int32_t first, int32_t) -> uint8_t* {
                auto& buffer = Of(b);
                buffer.lockModes.push_back(mode);
                // The count argument is ignored; with no storage, as after allocating zero
                // elements, the lock returns null.
                return buffer.bytes.empty() ? nullptr : buffer.bytes.data() + static_cast<size_t>(first) * buffer.ElementBytes();
            },
            [](cObject* b) { ++Of(b).unlocks; },
        };
    }
    static cVertexFormatAccess FormatAccess()
    {
        return {[](const cObject* b) { return Of(b).format; },
                [](cObject* b, c3DVertexFormat* f) {
                    auto& buffer = Of(b);
                    // The new reference is taken before the old one is dropped, so setting the
                    // same format again cannot free it.
                    if (f != nullptr)
                        f->AddRef();
                    if (buffer.format != nullptr)
                        buffer.format->Release();
                    buffer.format = f;
                }};
    }
    static c3DVertexFormat* FormatOf(const cObject* b) { return Of(b).format; }
    static int32_t IndexFormatOf(const cObject* b) { return Of(b).indexFormat; }

    c3DVertexFormat* format = nullptr;   // one reference held
    int32_t indexFormat = 1;
    int32_t count = 0;
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> lockModes;
    int32_t unlocks = 0;
    int32_t allocations = 0;

private:
    static cTestGeometryBuffer& Of(const cObject* b)
    {
        return *static_cast<cTestGeometryBuffer*>(const_cast<cObject*>(b));
    }
};
