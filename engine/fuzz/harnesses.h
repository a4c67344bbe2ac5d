// Fuzz harnesses: each takes any bytes and must end in an answer or a clear
// refusal, never a crash, a hang, a sanitizer report or an unexpected throw.
// The libFuzzer driver and the corpus replay run in every test pass both call
// them, so a finding stays fixed once its input is in the corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace fuzz {

using Harness = int (*)(const std::uint8_t* data, std::size_t size);

struct NamedHarness {
    std::string_view name;
    Harness run;
};

int line(const std::uint8_t* data, std::size_t size);        // one line read and evaluated
int program(const std::uint8_t* data, std::size_t size);     // lines as one program, edited
int stateRecord(const std::uint8_t* data, std::size_t size); // the stored state record read and written
int tex(const std::uint8_t* data, std::size_t size);         // calculator text to TeX and back
int scene(const std::uint8_t* data, std::size_t size);       // lines drawn and written as SVG, PDF, TikZ

// Every harness by the name its corpus folder has.
std::span<const NamedHarness> harnesses();
const NamedHarness* findHarness(std::string_view name);

// Stops the process when an invariant fails: in a fuzz build the sanitizers
// report it with the input; in the replay the test fails.
[[noreturn]] void fail(const char* what);

} // namespace fuzz
