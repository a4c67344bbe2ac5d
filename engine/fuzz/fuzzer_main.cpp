// The libFuzzer driver: one binary for every harness, chosen with
// --harness=NAME (libFuzzer passes flags that start with "--" through).
#include "engine/fuzz/harnesses.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

fuzz::Harness g_harness = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    std::string_view wanted = "line";
    for (int k = 1; k < *argc; ++k) {
        std::string_view arg = (*argv)[k];
        if (arg.rfind("--harness=", 0) == 0) wanted = arg.substr(10);
    }
    const fuzz::NamedHarness* harness = fuzz::findHarness(wanted);
    if (!harness) {
        std::fprintf(stderr, "no harness named %.*s\n", static_cast<int>(wanted.size()), wanted.data());
        std::exit(2);
    }
    g_harness = harness->run;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return g_harness(data, size);
}
