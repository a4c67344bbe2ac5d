// The explanation sheet on the offscreen platform: it opens on the selected
// curve's analysis, reads its rows out, keeps the analysis while the function
// stays the same and waits for a playing slider to rest.
#include "app/qt/graph/explain_sheet.h"

#include "app/qt/tests/widget_app.h"
#include "app/state/state_record.h"
#include "app/text/catalogue.h"
#include "engine/syntax/parser.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

engine::CompiledFunction fnOf(const std::string& text) {
    engine::CompileContext context;
    context.vars = {"x"};
    return engine::compileReal(engine::parseExpression(text), context);
}

QStringList rowReadings(const ExplainSheet& sheet) {
    QStringList out;
    for (QWidget* w : sheet.rowsBox()->findChildren<QWidget*>(QStringLiteral("ExplainRow")))
        if (!w->isHidden()) out << w->accessibleName();
    return out;
}

TEST(ExplainSheet, OpensOnTheAnalysisInBothLanguages) {
    testing::ensureApplication();
    QWidget card;
    auto* sheetInCard = new ExplainSheet(&card);
    ExplainSheet& sheet = *sheetInCard;
    card.show();
    sheet.setTexts(catalogue(CatalogueId::Main, Language::En));
    EXPECT_TRUE(sheet.isHidden());
    sheet.setFunction(fnOf("x^2"));
    EXPECT_FALSE(sheet.isHidden());
    EXPECT_EQ(sheet.toggleButton()->text(), QStringLiteral("Explain this graph"));
    EXPECT_EQ(sheet.analysisCount(), 0); // nothing is computed until asked for
    sheet.toggleButton()->click();
    ASSERT_TRUE(sheet.isOpen());
    EXPECT_EQ(sheet.toggleButton()->text(), QStringLiteral("Hide explanation"));
    EXPECT_EQ(sheet.analysisCount(), 1);
    const QStringList rows = rowReadings(sheet);
    EXPECT_TRUE(rows.contains(QStringLiteral("Domain: all real numbers"))) << rows.join('|').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("Local minimum: (0, 0)"))) << rows.join('|').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("Even: symmetric about the y-axis")));
    EXPECT_EQ(
        sheet.note()->text(),
        QStringLiteral("Found numerically for −50 ≤ x ≤ 50. Values marked ≈ have no exact form found."));

    sheet.setTexts(catalogue(CatalogueId::Main, Language::Ko));
    EXPECT_EQ(sheet.toggleButton()->text(), QStringLiteral("설명 숨기기"));
    EXPECT_TRUE(rowReadings(sheet).contains(QStringLiteral("극소점: (0, 0)")));
    EXPECT_EQ(sheet.analysisCount(), 1); // a language change only rewrites the texts
    // The function changing while the sheet is open: the new rows show.
    QTest::qWait(ExplainSheet::kRestMs + 50);
    sheet.setFunction(fnOf("x^2 + 1"));
    EXPECT_TRUE(rowReadings(sheet).contains(QStringLiteral("극소점: (0, 1)")));

    // A half-typed line has no function for a moment: the sheet waits for it.
    sheet.setFunction(std::nullopt);
    EXPECT_TRUE(sheet.isHidden());
    sheet.setFunction(fnOf("x^2 + 1"));
    EXPECT_TRUE(sheet.isOpen());
    EXPECT_TRUE(rowReadings(sheet).contains(QStringLiteral("극소점: (0, 1)")));
    sheet.toggleButton()->click();
    EXPECT_FALSE(sheet.isOpen());
}

TEST(ExplainSheet, KeepsTheAnalysisAndWaitsForChangesToRest) {
    testing::ensureApplication();
    ExplainSheet sheet;
    sheet.setTexts(catalogue(CatalogueId::Main, Language::En));
    sheet.setFunction(fnOf("x^2 - 1"));
    sheet.setOpen(true);
    ASSERT_EQ(sheet.analysisCount(), 1);
    // The same function compiled again (the program re-evaluated): kept.
    sheet.setFunction(fnOf("x^2 - 1"));
    EXPECT_EQ(sheet.analysisCount(), 1);

    // A slider playing: the first change is analysed at once, the quick
    // ones after it only once they rest.
    QTest::qWait(ExplainSheet::kRestMs + 50);
    sheet.setFunction(fnOf("x^2 - 2"));
    EXPECT_EQ(sheet.analysisCount(), 2);
    for (int k = 3; k < 8; ++k) sheet.setFunction(fnOf("x^2 - " + std::to_string(k)));
    EXPECT_EQ(sheet.analysisCount(), 2);
    EXPECT_EQ(sheet.explanation()->yIntercept->text, "-2");
    QTest::qWait(ExplainSheet::kRestMs * 2);
    EXPECT_EQ(sheet.analysisCount(), 3);
    EXPECT_EQ(sheet.explanation()->yIntercept->text, "-7");
}

} // namespace
} // namespace app
