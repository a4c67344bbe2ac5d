/*
 * Holds the fixed table of harnesses, which findHarness searches by exact name, giving null for an
 * unknown one. The table is static, so pointers and spans into it stay valid throughout the run.
 */
#include "engine/fuzz/harnesses.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {

constexpr NamedHarness kHarnesses[] = {
    {"line", line}, {"program", program}, {"state_record", stateRecord}, {"tex", tex}, {"scene", scene},
};

} // namespace

std::span<const NamedHarness> harnesses() { return kHarnesses; }

const NamedHarness* findHarness(std::string_view name) {
    for (const auto& h : kHarnesses)
        if (h.name == name) return &h;
    return nullptr;
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz invariant failed: %s\n", what);
    std::abort();
}

} // namespace fuzz
