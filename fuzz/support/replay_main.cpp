// Replays fuzz inputs without libFuzzer: feeds the empty input (libFuzzer's first), then every
// file named on the command line, or found in a folder named there, to the target once, in name
// order. Under the sanitizers each input
// then runs several times more, and the run fails when the bytes still allocated grow on every
// repetition (memory the target keeps reachable but never gives back); LeakSanitizer reports
// unreachable memory at exit.
//
//     fuzz_<name> fuzz/corpus/<name> [more files or folders]

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#if defined(BRISOLT_SANITIZE)
// The sanitizer runtime's count of bytes allocated and not freed (not every compiler ships the
// header that declares it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::filesystem::path> InputFiles(int argc, char** argv)
{
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path)) {
                if (entry.is_regular_file()) {
                    files.push_back(entry.path());
                }
            }
        } else {
            files.push_back(path);
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool ReadFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

void Run(const std::vector<uint8_t>& bytes)
{
    // A copy of exactly the input's size, so that AddressSanitizer sees any read past its end;
    // as libFuzzer's, its pointer is not null even for the empty input.
    const std::unique_ptr<uint8_t[]> input(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), input.get());
    LLVMFuzzerTestOneInput(input.get(), bytes.size());
}

#if defined(BRISOLT_SANITIZE)
// Two runs warm up what the target keeps for good (registries, pools of texts, lazily made
// servers); after that, allocated bytes that rise on each of three more runs are a leak.
constexpr int kWarmUpRuns = 2;
constexpr int kCheckedRuns = 3;

bool KeepsGrowing(const std::vector<uint8_t>& bytes)
{
    for (int i = 0; i < kWarmUpRuns; ++i) {
        Run(bytes);
    }
    std::size_t before = __sanitizer_get_current_allocated_bytes();
    for (int i = 0; i < kCheckedRuns; ++i) {
        Run(bytes);
        const std::size_t after = __sanitizer_get_current_allocated_bytes();
        if (after <= before) {
            return false;
        }
        before = after;
    }
    return true;
}
#endif

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::filesystem::path> files = InputFiles(argc, argv);
    if (files.empty()) {
        std::fprintf(stderr, "%s: no inputs\n", argc > 0 ? argv[0] : "replay");
        return 2;
    }
    int failures = 0;
    const auto replay = [&failures](const std::vector<uint8_t>& bytes, [[maybe_unused]] const char* name) {
        Run(bytes);
#if defined(BRISOLT_SANITIZE)
        if (KeepsGrowing(bytes)) {
            std::fprintf(stderr, "memory grows on every run of %s\n", name);
            ++failures;
        }
#endif
    };
    replay({}, "the empty input");
    for (const std::filesystem::path& file : files) {
        std::vector<uint8_t> bytes;
        if (!ReadFile(file, bytes)) {
            std::fprintf(stderr, "cannot read %s\n", file.c_str());
            ++failures;
            continue;
        }
        replay(bytes, file.c_str());
    }
    std::printf("%zu inputs and the empty one replayed, %d failed\n", files.size(), failures);
    return failures == 0 ? 0 : 1;
}
