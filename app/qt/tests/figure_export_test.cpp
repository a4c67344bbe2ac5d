// Figures out of the graph panel on the offscreen platform: each Export
// entry saves its format under the right name through a stand-in dialog,
// copying puts PNG and SVG on the clipboard, and the Templates menu offers
// the five templates in the current language and fits a chosen range.
#include "app/qt/graph/export_menu.h"
#include "app/qt/graph/figure_export.h"
#include "app/qt/graph/graph_panel.h"
#include "app/qt/graph/template_menu.h"
#include "app/qt/tests/widget_app.h"
#include "engine/program/line_program.h"
#include "graph/qt/graph_view.h"
#include "graph/scene/scene_options.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace app {
namespace {

// The fixture fills a program, builds the graph panel over it and replaces the save dialog with a
// function that records the suggested name and answers with a path in a temporary folder. Tests
// trigger menu actions or keys, wait for the exporter's finished signal and then read the file,
// the clipboard or the signals back. The panel sees program lines added after it was built, so the
// program must outlive it and each edit is followed by refresh.
class FigureExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ensureApplication();
        m_panel = std::make_unique<GraphPanel>(m_program);
        m_panel->setTexts(*textsFor(Language::En).main);
        m_panel->resize(640, 480);
        m_panel->show();
        m_program.set("L1", "y = x^2 - 2");
        m_program.set("L2", "let A = (1, 2)");
        m_panel->setGraphLabels({QStringLiteral("y = x^2 - 2"), QStringLiteral("A")});
        m_panel->refresh();
        QApplication::processEvents();
        // Stands in for the user: m_suggested keeps the name the exporter proposed, while the
        // returned path comes from m_choice. An empty m_choice gives an empty path, which the
        // exporter reports as Cancelled.
        m_panel->figureExport()->setSaveDialog([this](QWidget*, const QString& name, const QString&) {
            m_suggested = name;
            return m_choice.isEmpty() ? QString() : m_dir.filePath(m_choice);
        });
    }

    void setExam() {
        // Starts from the view's current options so that only the style changes. Nothing here
        // switches back to the earlier style, so a test that needs both must do its ordinary
        // figures first.
        graph::SceneOptions options = m_panel->view()->options();
        options.style = graph::FigureStyle::Exam;
        m_panel->view()->setOptions(options);
    }

    // Chooses the entry and waits until the file was handed on.
    void exportAs(ExportFormat format) {
        // QSignalSpy::wait counts only signals that arrive while it waits, so this relies on
        // finished coming through the event loop after trigger returns. A failed ASSERT leaves
        // just this helper, not the calling test, which is why callers also check their own spies.
        QSignalSpy done(m_panel->figureExport(), &FigureExport::finished);
        m_panel->exportMenu()->action(format)->trigger();
        ASSERT_TRUE(done.wait(20000));
    }

    QByteArray written(const QString& name) {
        QFile f(m_dir.filePath(name));
        // A file that cannot be opened reads as empty bytes, so a missing export shows up as a
        // failed comparison in the test.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Members are destroyed in reverse order: the panel goes before the program it draws from.
    engine::LineProgram m_program;
    std::unique_ptr<GraphPanel> m_panel;
    QTemporaryDir m_dir;
    QString m_choice = QStringLiteral("out");
    QString m_suggested;
};

TEST_F(FigureExportTest, EachFormatIsSavedUnderItsNameThroughTheDialog) {
    struct Case {
        ExportFormat format;
        bool exam;
        const char* name;
        QByteArray start;
    };
    // The exam rows stand last because setExam stays in force for the rest of the loop. They also
    // show that the suggested base name follows the style: graph.svg becomes figure.svg.
    const Case cases[] = {
        {ExportFormat::Svg, false, "graph.svg", "<svg"},
        {ExportFormat::Png, false, "graph.png", "\x89PNG"},
        {ExportFormat::Pdf, false, "graph.pdf", "%PDF-1.4"},
        {ExportFormat::Tikz, false, "graph.tex", "% A figure from the calculator."},
        {ExportFormat::Svg, true, "figure.svg", "<svg"},
        {ExportFormat::Png, true, "figure.png", "\x89PNG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.exam) setExam();
        m_choice = QString::fromLatin1(c.name);
        // A new spy for each case keeps the count at one, and at(0) is then this case's result.
        QSignalSpy saved(m_panel->figureExport(), &FigureExport::saved);
        exportAs(c.format);
        EXPECT_EQ(m_suggested, QString::fromLatin1(c.name));
        ASSERT_EQ(saved.count(), 1);
        EXPECT_EQ(saved.at(0).at(0).value<SaveResult>(), SaveResult::Saved);
        const QByteArray bytes = written(m_choice);
        EXPECT_TRUE(bytes.startsWith(c.start)) << bytes.left(40).toStdString();
        if (c.format == ExportFormat::Png) {
            // Three times the drawing size.
            const QImage image = QImage::fromData(bytes, "PNG");
            EXPECT_EQ(image.width(), 3 * m_panel->view()->width());
            EXPECT_EQ(image.height(), 3 * m_panel->view()->height());
        }
    }
}

TEST_F(FigureExportTest, ClosingTheDialogWritesNothingAndShowsNothing) {
    m_choice.clear();
    QSignalSpy saved(m_panel->figureExport(), &FigureExport::saved);
    QSignalSpy notices(m_panel.get(), &GraphPanel::noticeRequested);
    // The finished signal comes for a cancelled save too; without it exportAs would run into its
    // timeout.
    exportAs(ExportFormat::Svg);
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.at(0).at(0).value<SaveResult>(), SaveResult::Cancelled);
    EXPECT_TRUE(m_dir.isValid());
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(notices.count(), 0);
}

TEST_F(FigureExportTest, TheMenuHasNoEntryForAWorksheetThatIsNotThere) {
    QStringList entries;
    for (QAction* a : m_panel->exportMenu()->menu()->actions())
        if (!a->isSeparator()) entries << a->text();
    EXPECT_EQ(entries, (QStringList{"SVG", "PNG", "PDF", "TikZ", "Copy figure"}));
}

TEST_F(FigureExportTest, CopyPutsPngAndSvgOnTheClipboardFromTheMenuAndTheShortcut) {
    for (bool shortcut : {false, true}) {
        SCOPED_TRACE(shortcut ? "Ctrl+Shift+C" : "menu");
        // Cleared in each round, so the shortcut round cannot pass on what the menu round left on
        // the clipboard.
        QGuiApplication::clipboard()->clear();
        QSignalSpy notices(m_panel.get(), &GraphPanel::noticeRequested);
        QSignalSpy done(m_panel->figureExport(), &FigureExport::finished);
        if (shortcut) {
            m_panel->view()->setFocus();
            QTest::keyClick(m_panel->view(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        } else {
            m_panel->exportMenu()->copyAction()->trigger();
        }
        ASSERT_TRUE(done.wait(20000));
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        // Both formats sit in one mime object, so the receiving program can pick the picture or
        // the vector form from a single copy.
        EXPECT_TRUE(data->data(QStringLiteral("image/png")).startsWith("\x89PNG"));
        EXPECT_TRUE(data->data(QStringLiteral("image/svg+xml")).startsWith("<svg"));
        ASSERT_EQ(notices.count(), 1);
        EXPECT_EQ(notices.at(0).at(0).toString(), QStringLiteral("Copied the figure (image and vector)"));
    }
}

TEST_F(FigureExportTest, TemplatesMenuOffersTheFiveInTheCurrentLanguage) {
    auto names = [this] {
        QStringList out;
        for (QAction* a : m_panel->templateMenu()->menu()->actions()) out << a->text();
        return out;
    };
    EXPECT_EQ(names(), (QStringList{"Tangent line", "Area between curves", "Region over an interval",
                                    "Intersection points", "Triangle in a circle"}));
    EXPECT_EQ(m_panel->templateMenu()->menu()->actions().front()->toolTip(),
              QStringLiteral("A curve and its tangent at x = a"));
    m_panel->setTexts(*textsFor(Language::Ko).main);
    EXPECT_EQ(names().front(), QStringLiteral("접선"));
    QSignalSpy chosen(m_panel.get(), &GraphPanel::templateChosen);
    // The signal carries a fixed id, not the label: with the menu in Korean the last entry still
    // sends "inscribed".
    m_panel->templateMenu()->menu()->actions().back()->trigger();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("inscribed"));
}

TEST_F(FigureExportTest, AShownRangeWaitsForTheSizeAndFitsWithTheTemplateMargin) {
    GraphPanel hidden(m_program);
    // The range is given before the panel has its final size, so the scale can only be settled
    // after the resize. Across, 900 px for 9 units would allow 100 px a unit; the height allows
    // only 50, and the smaller one wins so that the whole range shows.
    hidden.showRange(graph::Range{-4.5, 4.5, -4, 4});
    hidden.resize(900, 400);
    hidden.show();
    QApplication::processEvents();
    const graph::Viewport& view = hidden.view()->viewport();
    // 400 px for 8 units is the tighter side: 50 px a unit, less the margin.
    EXPECT_NEAR(view.scale, 50 * 0.92, 1e-9);
    EXPECT_NEAR(view.cx, 0, 1e-9);
    EXPECT_NEAR(view.cy, 0, 1e-9);
}

} // namespace
} // namespace app
