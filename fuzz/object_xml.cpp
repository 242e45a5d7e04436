// XML object files, loaded into the fuzz classes. The first byte chooses a target: bit 0 loads
// into a cFuzzRecord (with bit 1 a cFuzzDerivedRecord); the rest is the file.

#include "engine/core/io/memory_stream.h"
#include "fuzz/support/fuzz_classes.h"
#include "fuzz/support/fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzClassesReady() || size == 0) {
        return 0;
    }
    const uint8_t choice = data[0];
    cFixMemoryStream stream(data + 1, size - 1);
    if (!stream.Open(StreamRead | StreamNoHeader)) {
        return 0;
    }
    const cClassRecord* targetClass = nullptr;
    if (choice & 0x01) {
        targetClass = (choice & 0x02) ? cFuzzDerivedRecord::Class() : cFuzzRecord::Class();
    }
    LoadAndRelease(stream, targetClass);
    return 0;
}
