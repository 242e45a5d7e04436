// A target that keeps a copy of every input it is given: nothing leaks, but its memory grows on
// every run, which the replay must report.

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::vector<std::vector<uint8_t>> kept;
    kept.emplace_back(data, data + size);
    kept.back().push_back(0);
    return 0;
}
