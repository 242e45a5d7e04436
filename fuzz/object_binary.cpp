// Binary object files, loaded into the fuzz classes. The first byte chooses how the rest is
// opened (the stream envelope is not read):
//   bit 0  no class table (StreamCompactObjects)
//   bit 1  no root header (StreamNoRootHeader; read into the target)
//   bit 2  load into a target, a cFuzzRecord (with bit 4 a cFuzzDerivedRecord)
//   bit 3  a stream that cannot tell its size

#include "engine/core/io/memory_stream.h"
#include "fuzz/support/fuzz_classes.h"
#include "fuzz/support/fuzz_support.h"
#include "tests/support/unsized_stream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// An unsized stream holding binary objects.
class cUnsizedObjects : public cUnsizedStream {
public:
    cUnsizedObjects(const std::vector<uint8_t>& bytes, uint32_t mode) : cUnsizedStream(bytes) { SetMode(mode); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzClassesReady() || size == 0) {
        return 0;
    }
    const uint8_t choice = data[0];
    uint32_t mode = StreamRead | StreamBinaryObjects;
    if (choice & 0x01) {
        mode |= StreamCompactObjects;
    }
    if (choice & 0x02) {
        mode |= StreamNoRootHeader;
    }
    const uint8_t* body = data + 1;
    const std::size_t bodySize = size - 1;

    std::unique_ptr<cStream> stream;
    if (choice & 0x08) {
        stream = std::make_unique<cUnsizedObjects>(std::vector<uint8_t>(body, body + bodySize), mode);
    } else {
        auto fixed = std::make_unique<cFixMemoryStream>(body, bodySize);
        if (!fixed->Open(mode | StreamNoHeader)) {
            return 0;
        }
        stream = std::move(fixed);
    }

    const cClassRecord* targetClass = nullptr;
    if (choice & 0x04) {
        targetClass = (choice & 0x10) ? cFuzzDerivedRecord::Class() : cFuzzRecord::Class();
    }
    LoadAndRelease(*stream, targetClass);
    return 0;
}
