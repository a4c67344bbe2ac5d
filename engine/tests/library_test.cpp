/*
 * Checks which names are reserved, how a logarithm's base is read out of its name, where certain
 * entries sit in the scalar function table, and how a wrong number of arguments is worded for
 * exact, open-ended and bounded ranges.
 */
#include "engine/library/function_table.h"
#include "engine/library/library_names.h"
#include "engine/library/scalar_library.h"
#include "engine/syntax/math_error.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(LibraryNames, ReservedNamesCoverConstantsTablesLogBasesAndSymbolicOperations) {
    for (const char* name :
         {"pi", "e", "i", "sin", "nCr", "npr", "det", "identity", "log_2", "log_10", "diff", "eigenvals"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(isReservedName(name));
    }
    // Geometry, statistics and special-form names may be defined by a line.
    for (const char* name : {"area", "mean", "seq", "piecewise", "x", "log_", "log_b", "sinx"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(isReservedName(name));
    }
}

// The name must start with log_ and the whole rest must be digits: log_2x gives nothing rather
// than 2, and so does log_ with no digits at all.
TEST(LibraryNames, LogBaseReadsOnlyDigits) {
    EXPECT_EQ(logBase("log_2"), 2.0);
    EXPECT_EQ(logBase("log_16"), 16.0);
    EXPECT_EQ(logBase("log_"), std::nullopt);
    EXPECT_EQ(logBase("log_2x"), std::nullopt);
    EXPECT_EQ(logBase("ln_2"), std::nullopt);
}

TEST(LibraryNames, ScalarTableKeepsTheOrderThatDecidesHints) {
    auto table = scalarFunctions();
    // Stops the test here if the table is short, since index 40 below needs at least 41 entries.
    ASSERT_GE(table.size(), 41u);
    EXPECT_EQ(table[0].name, "sin");
    EXPECT_EQ(table[6].name, "degrees");
    EXPECT_EQ(table[35].name, "conj");
    EXPECT_EQ(table[40].name, "npr");
}

TEST(ArgumentCount, MessagesNameTheRangeInWords) {
    struct Row {
        int lo, hi, count;
        const char* message;
    };
    const Row rows[] = {
        {1, 1, 2, "f takes 1 argument, got 2"},
        {2, 2, 1, "f takes 2 arguments, got 1"},
        {1, kUnbounded, 0, "f takes at least 1 arguments, got 0"}, // "s" unless exactly one
        {2, 3, 4, "f takes 2\u20133 arguments, got 4"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        try {
            checkArgumentCount("f", row.lo, row.hi, row.count);
            // Without this, a call that doesn't throw would pass its row unnoticed.
            ADD_FAILURE() << "expected a MathError";
        } catch (const MathError& e) {
            EXPECT_EQ(e.message, row.message);
        }
    }
    EXPECT_NO_THROW(checkArgumentCount("f", 1, kUnbounded, 100));
}

} // namespace
} // namespace engine
