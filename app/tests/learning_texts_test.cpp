// The learning catalogue against the steps display that reads it: every key
// it asks for is there in both languages, with the slots it fills.
#include "app/text/catalogue.h"
#include "cas/steps/steps_display.h"

#include <gtest/gtest.h>

namespace app {

TEST(LearningTexts, HoldEveryTextTheStepsDisplayAsksFor) {
    for (Language lang : {Language::En, Language::Ko}) {
        const Catalogue& learning = catalogue(CatalogueId::Learning, lang);
        for (const std::string& key : cas::steps::stepTextKeys()) {
            SCOPED_TRACE(key);
            // A missing sub-key answers "steps.<key>".
            EXPECT_NE(learning.sub("steps", key), "steps." + key);
        }
    }
}

TEST(LearningTexts, SentencesNameTheVariableAndTheValues) {
    const Catalogue& en = catalogue(CatalogueId::Learning, Language::En);
    EXPECT_EQ(en.fillSub("steps", "rationalRoot", {{"x", "t"}, {"value", "-2"}}),
              "Try $t = -2$: it makes the left side 0, so $t - (-2)$ is a factor.");
    EXPECT_EQ(en.fillSub("steps", "exponentialBase", {{"x", "x"}, {"a", "2"}}),
              "The derivative of $2^x$ is $2^x ln(2)$.");
    EXPECT_EQ(en.fillSub("steps", "atPoint", {{"x", "x"}, {"at", "2"}}), "Put in $x = 2$.");
    const Catalogue& ko = catalogue(CatalogueId::Learning, Language::Ko);
    EXPECT_EQ(ko.fillSub("steps", "divide", {{"value", "2"}}), "양변을 $2$(으)로 나눕니다.");
}

} // namespace app
