// The engine's common error sentences read in Korean in the Korean interface:
// the sentences come from a real line program, so a change of the engine's
// wording shows here instead of silently falling back to English.
#include "app/text/engine_message.h"

#include "engine/program/line_program.h"

#include <gtest/gtest.h>

namespace app {
namespace {

std::string errorOf(const std::string& source) {
    engine::LineProgram program;
    program.set("a", source);
    const engine::LineResult& r = program.result("a");
    EXPECT_EQ(r.status, engine::LineStatus::Error) << source;
    return r.message;
}

TEST(EngineMessage, CommonSentencesAreSaidInKorean) {
    const Catalogue& ko = catalogue(CatalogueId::Main, Language::Ko);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"q + 1", "정의되지 않은 이름이에요: q"},
        {"nCr(5)", "nCr에는 인수가 2개 필요한데 1개가 있어요"},
        {"1 + 2)", "여는 괄호 없이 닫는 괄호 \")\"가 있어요"},
        {"(1 + 2", "\")\"가 빠졌어요"},
        {"1 +", "식이 끝나기 전에 멈췄어요"},
    };
    for (const auto& [source, korean] : cases) {
        SCOPED_TRACE(source);
        const std::string english = errorOf(source);
        EXPECT_EQ(engineMessageText(english, ko, Language::Ko), korean) << english;
        EXPECT_EQ(engineMessageText(english, catalogue(CatalogueId::Main, Language::En), Language::En),
                  english);
    }
}

TEST(EngineMessage, OtherSentencesAndHintsKeepTheirWords) {
    const Catalogue& ko = catalogue(CatalogueId::Main, Language::Ko);
    EXPECT_EQ(engineMessageText("Matrices can't be divided: use inv(B)", ko, Language::Ko),
              "Matrices can't be divided: use inv(B)");
    EXPECT_EQ(engineMessageText("sinx is not defined. Did you mean sin(x)?", ko, Language::Ko),
              "정의되지 않은 이름이에요: sinx 혹시 sin(x)인가요?");
}

} // namespace
} // namespace app
