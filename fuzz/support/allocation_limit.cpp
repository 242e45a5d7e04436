// A fuzz target's own allocation limit, set with MALLOC_LIMIT_MB in fuzz/CMakeLists.txt: under
// AddressSanitizer a single allocation above it stops the run with a report, in the replay of
// the corpus and under libFuzzer alike, so that a reader sizing a buffer by a header the bytes
// cannot fill is a finding. The runtime asks for the options before it is ready: a constant text.

#if defined(BRISOLT_SANITIZE)
#define BRISOLT_LIMIT_TEXT(value) #value
#define BRISOLT_LIMIT_OPTION(value) "max_allocation_size_mb=" BRISOLT_LIMIT_TEXT(value)

extern "C" const char* __asan_default_options()
{
    return BRISOLT_LIMIT_OPTION(BRISOLT_FUZZ_MALLOC_LIMIT_MB);
}
#endif
