// The save dialog's file-type filter, read from the suggested file name:
// one filter labelled with the extension in capitals, or none.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app {

struct FileTypeFilter {
    std::string label;     // "PNG"
    std::string extension; // "png", without the dot

    bool operator==(const FileTypeFilter&) const = default;
};

// The extension is what follows the last dot of the file name (after any
// folder part), unless that dot starts the name: "graph.png" gives PNG,
// "notes" and ".mathloom" give none. An extension that is not valid UTF-8,
// is empty, or holds characters a dialog filter cannot carry gives none.
std::optional<FileTypeFilter> fileTypeFilter(std::string_view name);

} // namespace app
