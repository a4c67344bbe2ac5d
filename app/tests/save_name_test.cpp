// The save dialog's file-type filter: which suggested names get one, and
// which (no dot, a leading dot, broken text) get none.
#include "app/files/save_name.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(SaveName, ExtensionAfterTheLastDotBecomesOneFilter) {
    struct Row {
        const char* name;
        const char* label;
        const char* extension;
    };
    const Row rows[] = {
        {"graph.png", "PNG", "png"},
        {"Algebra 1.mathloom", "MATHLOOM", "mathloom"},
        {"figure.tar.gz", "GZ", "gz"}, // only the last dot counts
        {"..svg", "SVG", "svg"},       // a later dot is not the leading one
        {"a.TeX", "TEX", "TeX"},       // the extension keeps its case
        {"worksheets/week.3.pdf", "PDF", "pdf"},
        {"dir.v2/notes.svg", "SVG", "svg"}, // dots in a folder part do not count
        {"그래프.한글", "한글", "한글"},    // non-Latin text passes unchanged
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto filter = fileTypeFilter(row.name);
        ASSERT_TRUE(filter.has_value());
        EXPECT_EQ(*filter, (FileTypeFilter{row.label, row.extension}));
    }
}

TEST(SaveName, NamesWithoutAnExtensionGetNoFilter) {
    const char* rows[] = {
        "notes",            // no dot
        ".mathloom",        // the only dot starts the name
        "projects/.hidden", // ... also after a folder part
        "graph.",           // nothing after the dot
        "",
        "dir.v2/notes", // the dot belongs to the folder
    };
    for (const char* name : rows) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(fileTypeFilter(name).has_value());
    }
}

TEST(SaveName, ExtensionsThatAreNotCleanTextGetNoFilter) {
    const std::string rows[] = {
        std::string("a.p\xffng"),      // not UTF-8
        std::string("a.\xc3"),         // cut inside a character
        std::string("a.\xc0\xae"),     // overlong form
        std::string("a.\xed\xa0\x80"), // a lone surrogate
        "a.png)",
        "a.p*g",
        "a.png;x",
        "a.p g",
        std::string("a.p\tg"), // would break the filter text
    };
    for (const std::string& name : rows) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(fileTypeFilter(name).has_value());
    }
}

} // namespace
} // namespace app
