// A target that leaks an engine object on every input: its replay must report the leak (a check
// that LeakSanitizer sees pool memory and that the replay fails on it).

#include "fuzz/support/fuzz_classes.h"
#include "fuzz/support/fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t)
{
    if (FuzzClassesReady()) {
        cClassRecord::CreateInstance(cFuzzPart::Class(), 0)->AddRef();
    }
    return 0;
}
