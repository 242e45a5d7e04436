// Camera scheme files: binary object files holding a cCameraScheme with its embedded drift,
// tracking and duck settings and its two curves. The first byte chooses how the rest is opened
// (the stream envelope is not read):
//   bit 0  no class table (StreamCompactObjects)
//   bit 1  loaded into an existing scheme, as an editor reloads one

#include "engine/core/io/memory_stream.h"
#include "engine/world/camera/camera_scheme.h"
#include "fuzz/support/fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzClassesReady() || size == 0) {
        return 0;
    }
    const uint8_t choice = data[0];
    uint32_t mode = StreamRead | StreamNoHeader | StreamBinaryObjects;
    if (choice & 0x01) {
        mode |= StreamCompactObjects;
    }
    cFixMemoryStream stream(data + 1, size - 1);
    if (!stream.Open(mode)) {
        return 0;
    }
    LoadAndRelease(stream, (choice & 0x02) ? cCameraScheme::Class() : nullptr);
    return 0;
}
