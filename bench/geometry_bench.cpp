// Binary load of a 100,000-vertex buffer property (position, normal, two texture coordinates
// and a colour: 36 bytes a vertex) beside its baseline in the same run (bench_ratio.h): a plain
// loop that reads the same big-endian bytes component by component into the same layout.

#include "bench/bench_ratio.h"
#include "engine/core/io/memory_stream.h"
#include "engine/scene/geometry/geometry_test_buffer.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kVertices = 100000;
constexpr uint32_t kStride = 12 + 12 + 8 + 4;

const cPropertyVertexBufferData kData("ElementCount", cTestGeometryBuffer::DataAccess(), &cTestGeometryBuffer::FormatOf);

// The stored form: the count, then every component big-endian.
std::vector<uint8_t> StoredVertices()
{
    std::vector<uint8_t> bytes(4 + static_cast<size_t>(kVertices) * kStride);
    const uint32_t count = __builtin_bswap32(kVertices);
    std::memcpy(bytes.data(), &count, 4);
    for (size_t i = 4; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 131 + 7);
    return bytes;
}

// The baseline: eight 32-bit words a vertex (floats) swapped one by one, then the colour.
void PlainLoad(const std::vector<uint8_t>& stored, std::vector<uint8_t>& vertices)
{
    vertices.resize(static_cast<size_t>(kVertices) * kStride);
    const uint8_t* from = stored.data() + 4;
    for (int32_t v = 0; v < kVertices; ++v) {
        uint8_t* to = vertices.data() + static_cast<size_t>(v) * kStride;
        for (uint32_t offset = 0; offset < kStride; offset += 4) {
            uint32_t word;
            std::memcpy(&word, from + offset, 4);
            word = __builtin_bswap32(word);
            std::memcpy(to + offset, &word, 4);
        }
        from += kStride;
    }
}

void BM_VertexDataLoad(benchmark::State& state)
{
    const std::vector<uint8_t> stored = StoredVertices();
    c3DVertexFormatDesc desc;
    desc.AddElement(3, 1);
    desc.AddElement(3, 4);
    desc.AddElement(2, 6);
    desc.AddElement(5, 11);
    cTestGeometryBuffer buffer;
    buffer.format = c3DVertexFormat::Shared(desc);
    std::vector<uint8_t> plain;
    MeasureRatio(
        state,
        [&] {
            cFixMemoryStream stream(stored.data(), stored.size());
            stream.Open(StreamRead | StreamNoHeader);
            kData.ReadBinary(&buffer, stream);
        },
        [&] { PlainLoad(stored, plain); }, [&] { return buffer.bytes == plain; });
}

}  // namespace

BENCHMARK(BM_VertexDataLoad)->Unit(benchmark::kMicrosecond);
