// The stream envelope and the codec chain it builds: the input is opened as a read stream with
// its "BRIS" header (whose flags choose zlib, LZ4 or no codec) and read to its end.

#include "engine/core/io/memory_stream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cFixMemoryStream stream(data, size);
    if (!stream.Open(StreamRead)) {
        return 0;
    }
    uint8_t buffer[4096];
    while (stream.Read(sizeof buffer, buffer) == sizeof buffer) {
    }
    stream.Close();
    return 0;
}
