// Writing a command's output: standard output for "-", else a file that is
// replaced only once every byte has been written.
#pragma once

#include <string>

namespace cli {

// 0, or 1 after saying on standard error that OUT could not be written.
int writeOutput(const std::string& bytes, const std::string& out);

} // namespace cli
