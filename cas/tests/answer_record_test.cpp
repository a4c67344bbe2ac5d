// What the worker sends is read field by field: a malformed or hostile line
// never becomes a believed answer, and a good one loses nothing on the way.
#include "cas/core/algebra_protocol.h"
#include "cas/core/answer_record.h"

#include <gtest/gtest.h>

namespace {

using cas::AnswerRecord;

// Each flag is sent as true because a reader that skipped one would leave it false, and a test
// sending false could not tell the difference.
TEST(AnswerRecord, ReadsEveryFieldOfASolveAnswer) {
    AnswerRecord r = cas::answerFromJsonText(
        R"({"ok": true, "expr": "[-2, 2]", "display": "x = -2, x = 2", "special": "none",
            "periodic": true, "numeric": true, "constant": true, "approx": "1.41421356237310"})");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.expr, "[-2, 2]");
    EXPECT_EQ(r.display, "x = -2, x = 2");
    EXPECT_EQ(r.special, "none");
    EXPECT_EQ(r.approx, "1.41421356237310");
    EXPECT_TRUE(r.periodic);
    EXPECT_TRUE(r.numeric);
    EXPECT_TRUE(r.constant);

    // The literals were checked above, so this half compares with the record itself: a failure
    // here points at the conversion to the engine's type and not at the JSON reader.
    engine::SymbolicAnswer a = cas::toSymbolicAnswer(r);
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.expr, r.expr);
    EXPECT_EQ(a.display, r.display);
    EXPECT_EQ(a.special, r.special);
    EXPECT_EQ(a.approx, r.approx);
    EXPECT_TRUE(a.periodic && a.numeric && a.constant);
}

// A step's "rule", "integrand" and "result" have members of their own and "parts" become child
// nodes, so only the remaining strings land in fields. For the root that leaves "u" and "dv",
// hence a size of 2.
TEST(AnswerRecord, KeepsTheStepTreeInOrder) {
    const std::string text =
        R"({"ok": true, "var": "x", "bounds": ["0", "1"], "steps": {"rule": "PartsRule", "integrand": "x*e^x",
            "result": "x*e^x - e^x", "u": "x", "dv": "e^x", "alternatives": [1, 2], "flag": true,
            "parts": [{"rule": "ExpRule", "integrand": "e^x", "base": "e"},
                      {"rule": "ConstantTimesRule", "integrand": "-e^x",
                       "parts": [{"rule": "ExpRule", "integrand": "e^x"}]}]}})";
    AnswerRecord r = cas::answerFromJsonText(text);
    // This has to stop the test when it fails, because the tree is dereferenced below and reading
    // an empty one is undefined.
    ASSERT_TRUE(r.steps);
    EXPECT_EQ(r.var, "x");
    ASSERT_TRUE(r.bounds);
    EXPECT_EQ(r.bounds->first, "0");
    EXPECT_EQ(r.bounds->second, "1");
    const cas::StepNode& root = *r.steps;
    EXPECT_EQ(root.rule, "PartsRule");
    EXPECT_EQ(root.result, "x*e^x - e^x");
    // Texts are kept in the order sent; lists of non-rules and flags are not texts.
    ASSERT_EQ(root.fields.size(), 2u);
    // The outer parentheses are needed: the preprocessor splits macro arguments at commas inside
    // braces and angle brackets, but not at those inside parentheses.
    EXPECT_EQ(root.fields[0], (std::pair<std::string, std::string>{"u", "x"}));
    EXPECT_EQ(root.fields[1], (std::pair<std::string, std::string>{"dv", "e^x"}));
    ASSERT_EQ(root.parts.size(), 2u);
    // Using at() turns a missing field into an exception that fails the test, where operator[]
    // would read past the end.
    EXPECT_EQ(root.parts[0].fields.at(0).second, "e");
    // A rule sent without "result" leaves the member unset, which is distinct from a result that
    // is an empty text.
    EXPECT_FALSE(root.parts[0].result);
    EXPECT_EQ(root.parts[1].parts.at(0).rule, "ExpRule");

    // Written out and read again, nothing changes.
    EXPECT_EQ(cas::answerFromJsonText(cas::answerToJsonText(r)), r);
}

// One bad field costs only itself: ok stays true while the others are dropped one by one. "some"
// is a string but not an accepted special value, "yes" does not count as true, and a single bound
// is discarded whole because bounds come as a pair.
TEST(AnswerRecord, CleansFieldsOfTheWrongType) {
    AnswerRecord r = cas::answerFromJsonText(
        R"({"ok": true, "expr": 5, "display": null, "numeric": "yes", "special": "some", "bounds": ["0"],
            "steps": "PowerRule"})");
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.expr);
    EXPECT_FALSE(r.display);
    EXPECT_FALSE(r.numeric);
    EXPECT_FALSE(r.special);
    EXPECT_FALSE(r.bounds);
    EXPECT_FALSE(r.steps);
}

// The inputs fail at different depths: no text, an array, an object without ok, ok as a string,
// and broken JSON. {"ok": false} is a readable refusal that gives no reason, so it gets the same
// general message.
TEST(AnswerRecord, WhatIsNotARecordBecomesAFailure) {
    for (const char* text :
         {"", "[1, 2]", "{\"expr\": \"x\"}", "{\"ok\": \"true\"}", "{\"ok\": false}", "{oops"}) {
        SCOPED_TRACE(text);
        AnswerRecord r = cas::answerFromJsonText(text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, cas::kUnreadableAnswer);
    }
    // A refusal that does bring its own text keeps it, so the general message must not overwrite
    // it.
    AnswerRecord refused =
        cas::answerFromJsonText(R"({"ok": false, "error": "factor takes one expression"})");
    EXPECT_EQ(refused.error, "factor takes one expression");
}

// The comparison is on the exact text, so key order and the lack of spaces count too. Flags left
// unset are omitted, yet ok is written even when false, since a record without it would be read
// back as unreadable.
TEST(AnswerRecord, WritesOnlyTheFieldsThatArePresent) {
    AnswerRecord ok;
    ok.ok = true;
    ok.expr = "3x^2";
    EXPECT_EQ(cas::answerToJsonText(ok), R"({"ok":true,"expr":"3x^2"})");
    EXPECT_EQ(cas::answerToJsonText(cas::failureAnswer("The result is undefined")),
              R"({"ok":false,"error":"The result is undefined"})");
}

// The θ travels as plain UTF-8 and not as an escape, while the inner quotes are escaped. The
// expected text contains a parenthesis followed by a quote, which would end an ordinary raw
// string, hence the js delimiter.
TEST(AlgebraProtocol, EncodesARequestAsOneLine) {
    EXPECT_EQ(
        cas::encodeRequest(7, "solve", {"Eq(Sym(\"θ\"), Integer(1))", "Sym(\"θ\")"}, true),
        R"js({"id":7,"op":"solve","sources":["Eq(Sym(\"θ\"), Integer(1))","Sym(\"θ\")"],"complex":true})js");
    // Broken UTF-8 is repaired rather than sent as an unreadable line.
    std::string line = cas::encodeRequest(1, "diff", {std::string("Sym(\"\xff\")")}, false);
    // One line is one message, so a newline inside it would cut the request in two.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    // The byte 0xFF cannot occur in UTF-8; these three bytes are U+FFFD, the replacement character
    // put in its place.
    EXPECT_NE(line.find("\xEF\xBF\xBD"), std::string::npos);
}

TEST(AlgebraProtocol, DecodesTheWorkersMessages) {
    auto ready = cas::decodeWorkerMessage(R"({"type": "ready"})");
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->type, cas::WorkerMessage::Type::Ready);

    auto answer =
        cas::decodeWorkerMessage(R"({"type": "answer", "id": 12, "answer": {"expr": "3x^2", "ok": true}})");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->type, cas::WorkerMessage::Type::Answer);
    EXPECT_EQ(answer->id, 12);
    EXPECT_EQ(answer->answer.expr, "3x^2");

    // A sound envelope around an unusable answer still decodes, with the failure inside. Returning
    // nothing would hide that a request had been answered at all.
    auto broken = cas::decodeWorkerMessage(R"({"type": "answer", "id": 3, "answer": "yes"})");
    ASSERT_TRUE(broken);
    EXPECT_FALSE(broken->answer.ok);
    EXPECT_EQ(broken->answer.error, cas::kUnreadableAnswer);

    // Here the envelope itself is wrong, so there is no request to attach a failure to and nothing
    // is returned. The last two lines begin just like a good one: the trailing text even ends in a
    // brace, and "4x" starts with a digit, so neither the last character nor the first digit is
    // enough to go by.
    for (const char* line :
         {"", "hello", "[]", R"({"type": "answer", "answer": {"ok": true}})",
          R"({"type": "answer", "id": "3", "answer": {"ok": true}})", R"({"type": "bye"})", R"({"id": 1})",
          R"({"type": "answer", "id": 4, "answer": {"ok": true}} trailing})",
          R"({"type": "answer", "id": 4x, "answer": {"ok": true}})"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(cas::decodeWorkerMessage(line));
    }

    // The worker's own envelope, read without parsing it, and the same
    // message spelt otherwise, read in full, give the same record.
    const char* const spellings[] = {
        R"({"type": "answer", "id": 7, "answer": {"ok": false, "error": "x \"}\" y"}})",
        R"({"answer": {"error": "x \"}\" y", "ok": false}, "id": 7, "type": "answer"})",
    };
    // The error text holds an escaped quote followed by a brace, so a reader that stopped at the
    // first of either would cut the message short.
    for (const char* line : spellings) {
        SCOPED_TRACE(line);
        auto decoded = cas::decodeWorkerMessage(line);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->id, 7);
        EXPECT_FALSE(decoded->answer.ok);
        EXPECT_EQ(decoded->answer.error, "x \"}\" y");
    }
}

} // namespace
