// The bounded JSON reader: nesting and size stop at their limits without a
// crash, and bytes that are not UTF-8 cost only the string they are in.
#include "app/state/bounded_json.h"

#include <gtest/gtest.h>

#include <string>

using namespace app;

namespace {

// Puts depth openers before depth closers, so nested(3) is "[[[]]]", valid JSON with an empty
// innermost array. A negative depth would become a huge length in the cast.
std::string nested(int depth, char open = '[', char close = ']') {
    return std::string(static_cast<std::size_t>(depth), open) +
           std::string(static_cast<std::size_t>(depth), close);
}

// Each level is the value of "a" in the one around it, so two levels give {"a":{"a":1}}. The 1
// adds no level: 64 objects around it must still be read.
std::string nestedObjects(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "{\"a\":";
    text += "1";
    text += std::string(static_cast<std::size_t>(depth), '}');
    return text;
}

TEST(BoundedJson, NestingBeyondTheLimitIsRefusedHoweverDeep) {
    struct Row {
        const char* what;
        std::string text;
        JsonProblem problem;
    } rows[] = {
        {"64 arrays", nested(64), JsonProblem::None},
        {"65 arrays", nested(65), JsonProblem::TooDeep},
        {"64 objects", nestedObjects(64), JsonProblem::None},
        {"65 objects", nestedObjects(65), JsonProblem::TooDeep},
        // 280 KB, as a damaged store held it: reading it used to overflow the stack.
        {"140000 arrays", nested(140000), JsonProblem::TooDeep},
        {"140000 objects", nestedObjects(140000), JsonProblem::TooDeep},
        {"140000 arrays, unclosed", std::string(140000, '['), JsonProblem::TooDeep},
        {"deep inside a wide record", "{\"lines\":[1,2," + nested(100000) + "],\"theme\":\"dark\"}",
         JsonProblem::TooDeep},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const JsonReading reading = readBoundedJson(row.text);
        EXPECT_EQ(reading.problem, row.problem);
        // A refused text must leave the value null, so a half-read part cannot pass for the
        // record.
        EXPECT_EQ(reading.value.is_null(), row.problem != JsonProblem::None);
    }
}

TEST(BoundedJson, TextLongerThanTheLimitIsNotRead) {
    // 1000 letters, two quotes and two brackets make 1004 bytes. The limit is inclusive: 1004 lets
    // the text through and 1003 refuses it.
    const std::string text = "[\"" + std::string(1000, 'x') + "\"]";
    EXPECT_EQ(readBoundedJson(text, JsonLimits{text.size(), 64}).problem, JsonProblem::None);
    EXPECT_EQ(readBoundedJson(text, JsonLimits{text.size() - 1, 64}).problem, JsonProblem::TooLarge);
}

TEST(BoundedJson, BytesThatAreNotUtf8AreReplacedInsideTheirString) {
    struct Row {
        const char* what;
        // A hex escape swallows any hex digits after it, so the literal is split between \x80 and
        // c. Each rejected byte costs one U+FFFD: the three surrogate bytes become three.
        std::string text;
        std::string second; // the second string of the array once read
        bool repaired = true;
    } rows[] = {
        {"stray continuation byte",
         "[\"a\",\"b\x80"
         "c\",\"d\"]",
         "b\xEF\xBF\xBD"
         "c"},
        {"lone lead byte", "[\"a\",\"\xC3\",\"d\"]", "\xEF\xBF\xBD"},
        {"overlong slash", "[\"a\",\"\xC0\xAF\",\"d\"]", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate", "[\"a\",\"\xED\xA0\x80\",\"d\"]", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"beyond U+10FFFF", "[\"a\",\"\xF4\x90\x80\x80\",\"d\"]",
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"valid text untouched", "[\"a\",\"\xED\x95\x9C \xF0\x9F\x98\x80 \xEF\xBF\xBD\",\"d\"]",
         "\xED\x95\x9C \xF0\x9F\x98\x80 \xEF\xBF\xBD", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const JsonReading reading = readBoundedJson(row.text);
        ASSERT_TRUE(reading.ok());
        // The last row holds a genuine U+FFFD and must not count as repaired, so searching the
        // result for that character would not do.
        EXPECT_EQ(reading.repairedText, row.repaired);
        EXPECT_EQ(reading.value, nlohmann::json::array({"a", row.second, "d"}));
    }
}

TEST(BoundedJson, AnythingElseThatIsNotJsonIsSaidSo) {
    // Texts with a NUL inside need their length spelled out, or the string would end there. Stray
    // bytes outside a string are not repaired, so the row before {} is refused.
    for (const std::string& text : {std::string("not json"), std::string("{\"a\":1"), std::string("{} {}"),
                                    std::string("\x80\x81{}", 4), std::string("[\"a\0b\"]", 7),
                                    std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(readBoundedJson(text).problem, JsonProblem::NotJson);
    }
}

} // namespace
