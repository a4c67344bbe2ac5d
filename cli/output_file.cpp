#include "cli/output_file.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace cli {

int writeOutput(const std::string& bytes, const std::string& out) {
    if (out == "-") {
        std::cout << bytes;
        return std::cout ? 0 : 1;
    }
    // Written beside the target and renamed, so a failed write never leaves
    // a half-written file in its place.
    std::filesystem::path target(out);
    std::filesystem::path temp = target;
    temp += ".partial";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file.flush()) {
            std::cerr << "mathloom-cli: can't write " << out << "\n";
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::cerr << "mathloom-cli: can't write " << out << "\n";
        std::filesystem::remove(temp, ec);
        return 1;
    }
    return 0;
}

} // namespace cli
