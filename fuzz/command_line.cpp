// SplitCommandLine: the input is the command line.

#include "engine/core/app/stub.h"
#include "fuzz/support/fuzz_support.h"

#include <climits>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One application object for the whole run; each split replaces its arguments.
    static cStub* const application = FuzzClassesReady() ? new cStub : nullptr;
    if (application == nullptr || size > INT32_MAX) {
        return 0;
    }
    application->SplitCommandLine(cString(reinterpret_cast<const char*>(data), static_cast<int32_t>(size)));
    return 0;
}
