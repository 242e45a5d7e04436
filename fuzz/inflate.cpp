// Raw inflate through the zlib codec: the first byte chooses the read size, the rest is the
// compressed content.

#include "engine/core/io/stream.h"
#include "fuzz/codec_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadThroughCodec(data, size, StreamZLib);
    return 0;
}
