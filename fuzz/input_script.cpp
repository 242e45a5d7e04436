// The scripted-input reader of the input stand-in.
#include "host/input/input_script.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<input_host::cInputScriptEvent> events;
    std::string error;
    // The whole input is read as the script text; the parsed events, the error text and any return
    // value are all dropped.
    input_host::ParseInputScript(std::string_view(reinterpret_cast<const char*>(data), size), &events, &error);
    return 0;
}
