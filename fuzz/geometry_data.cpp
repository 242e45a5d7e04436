// The geometry data of object files: a vertex format followed by its vertex data, or index data
// of 16-bit or 32-bit indices (the first byte chooses), read from the rest of the input; what
// was read is then written back and turned into text and parsed again.

#include "engine/core/io/memory_stream.h"
#include "engine/scene/geometry/geometry_test_buffer.h"
#include "fuzz/support/fuzz_support.h"

#include <cstddef>
#include <cstdint>

namespace {

const cPropertyVertexFormat kFormat("Format", cTestGeometryBuffer::FormatAccess());
const cPropertyVertexBufferData kVertices("ElementCount", cTestGeometryBuffer::DataAccess(),
                                          &cTestGeometryBuffer::FormatOf);
const cPropertyIndexBufferData kIndices("ElementCount", cTestGeometryBuffer::DataAccess(),
                                        &cTestGeometryBuffer::IndexFormatOf);

void WriteAndReparse(const cProperty& kind, cTestGeometryBuffer& buffer, bool (*write)(const cObject*, cStream&))
{
    cMemoryStream out;
    if (out.Open(StreamWrite | StreamNoHeader))
        write(&buffer, out);
    const int32_t count = kind.GetCount(&buffer);
    for (int32_t i = 0; i < count && i < 64; ++i) {
        const cStringW text = kind.ToString(&buffer, i);
        kind.FromString(&buffer, i, text);
    }
    cTestGeometryBuffer again;
    again.indexFormat = buffer.indexFormat;
    cTestGeometryBuffer::FormatAccess().setFormat(&again, buffer.format);
    kind.Reserve(&again, count < 64 ? count : 64);
    for (int32_t i = 0; i < count && i < 65; ++i)
        kind.InsertFromString(&again, -1, kind.ToString(&buffer, i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzClassesReady() || size == 0)
        return 0;
    cFixMemoryStream stream(data + 1, size - 1);
    if (!stream.Open(StreamRead | StreamNoHeader))
        return 0;
    cTestGeometryBuffer buffer;
    if (data[0] % 3 == 0) {
        if (kFormat.ReadBinary(&buffer, stream) && kVertices.ReadBinary(&buffer, stream))
            WriteAndReparse(kVertices, buffer, [](const cObject* b, cStream& s) { return kVertices.WriteBinary(b, s); });
    } else {
        buffer.indexFormat = data[0] % 3;
        if (kIndices.ReadBinary(&buffer, stream))
            WriteAndReparse(kIndices, buffer, [](const cObject* b, cStream& s) { return kIndices.WriteBinary(b, s); });
    }
    return 0;
}
