// LZ4 blocks through the LZ4 codec: the first byte chooses the read size, the rest is the
// content (block headers and blocks).

#include "engine/core/io/stream.h"
#include "fuzz/codec_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadThroughCodec(data, size, StreamLZ4);
    return 0;
}
