// Mathloom's desktop entry point: identity, the data folder and its store,
// the algebra stack, the main window; plus switches for timing the start,
// screenshots and the crash-safety test.
#include "app/qt/files/app_fonts.h"
#include "app/qt/files/data_folder_lock.h"
#include "app/qt/files/start_marker.h"
#include "app/qt/window/main_window.h"
#include "app/qt/window/theme_watcher.h"
#include "app/state/settings_store.h"
#include "app/state/state_record.h"
#include "app/text/catalogue.h"
#include "cas/qt/algebra_host.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QIcon>
#include <QInputDevice>
#include <QLocale>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

// Milliseconds between the kernel starting this process and main(); the
// loader and static initialisers live there. Zero where it cannot be read.
qint64 msBeforeMain() {
#ifdef Q_OS_LINUX
    QFile stat(QStringLiteral("/proc/self/stat")), uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly)) return 0;
    const QByteArray line = stat.readAll();
    // Fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20) return 0;
    const double startTicks = fields[19].toDouble(); // field 22: start time in clock ticks
    const double upSeconds = uptime.readAll().split(' ').value(0).toDouble();
    const double ms = upSeconds * 1000 - startTicks * 10; // 100 ticks per second on Linux
    return ms > 0 && ms < 60000 ? static_cast<qint64>(ms) : 0;
#else
    return 0;
#endif
}

bool touchFirst() {
    bool touch = false, pointer = false;
    for (const QInputDevice* device : QInputDevice::devices()) {
        if (device->type() == QInputDevice::DeviceType::TouchScreen) touch = true;
        if (device->type() == QInputDevice::DeviceType::Mouse ||
            device->type() == QInputDevice::DeviceType::TouchPad)
            pointer = true;
    }
    return touch && !pointer;
}

} // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceMain;
    sinceMain.start();
    const qint64 beforeMain = msBeforeMain();

    QApplication::setOrganizationName(QStringLiteral("Mathloom"));
    QApplication::setApplicationName(QStringLiteral("Mathloom"));
    QApplication::setApplicationVersion(QStringLiteral("0.1.0"));
    QApplication::setDesktopFileName(QStringLiteral("com.mathloom.desktop"));
    QApplication application(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Graphing, symbolic math, geometry and worksheets, offline"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption trace(QStringLiteral("trace-startup"),
                                   QStringLiteral("Print the start-up stages in milliseconds to stderr."));
    const QCommandLineOption dataDir(
        QStringLiteral("data-dir"),
        QStringLiteral("Keep settings and work in DIR instead of the usual folder."), QStringLiteral("DIR"));
    QCommandLineOption selfTest(QStringLiteral("self-test-edits"), QStringLiteral("Make N quick edits."),
                                QStringLiteral("N"));
    selfTest.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                  QStringLiteral("Save a picture of the window once it is up, then quit."),
                                  QStringLiteral("FILE"));
    screenshot.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Window size WxH."),
                            QStringLiteral("WxH"));
    size.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({trace, dataDir, selfTest, screenshot, size});
    parser.process(application);
    const bool tracing = parser.isSet(trace);
    auto stage = [&](const char* name) {
        if (tracing)
            std::fprintf(stderr, "mathloom: %-22s %5lld ms\n", name,
                         static_cast<long long>(beforeMain + sinceMain.elapsed()));
    };
    if (tracing)
        std::fprintf(stderr, "mathloom: %-22s %5lld ms\n", "main entered",
                     static_cast<long long>(beforeMain));

    stage("application made");
    app::loadApplicationFonts();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/mathloom/icons/mathloom.svg")));
    stage("fonts loaded");

    QString folder = parser.value(dataDir);
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    // One window per data folder: a second start brings the first forward.
    app::DataFolderLock folderLock(folder);
    switch (folderLock.acquire()) {
    case app::DataFolderLock::Outcome::Holding: break;
    case app::DataFolderLock::Outcome::Unlockable: break; // the store reports what is wrong with the folder
    case app::DataFolderLock::Outcome::OtherRaised: stage("handed to the open window"); return 0;
    case app::DataFolderLock::Outcome::OtherUnreachable: {
        const bool korean = QLocale::system().uiLanguages().value(0).startsWith(QLatin1String("ko"));
        const app::Catalogue& texts =
            app::catalogue(app::CatalogueId::Main, korean ? app::Language::Ko : app::Language::En);
        QMessageBox::warning(nullptr, QString::fromStdString(texts.text("appName")),
                             QString::fromStdString(texts.text("alreadyOpenNotAnswering")));
        return 1;
    }
    }
    // A start that never became interactive (a line or record that froze or
    // crashed it) makes this one open the lines without working them out.
    app::StartMarker startMarker(folder);
    const bool holdLines = startMarker.lastStartUnfinished();
    startMarker.begin();
    if (holdLines) stage("lines held (last start unfinished)");
    app::SettingsStore store;
    // From UTF-16: a narrow path would be read in Windows' code page, losing a Korean user's folder.
    const std::filesystem::path storePath(
        QDir(folder).filePath(QStringLiteral("mathloom.db")).toStdU16String());
    const app::StoreOpenResult opened = store.open(storePath);
    stage("store opened");

    app::RandomIdSource ids;
    // The algebra worker starts shortly after the window is interactive, or
    // sooner if a line asks for it first.
    cas::AlgebraHost algebra;

    app::MainWindowOptions options;
    options.defaults.systemLanguage = QLocale::system().uiLanguages().value(0).toStdString();
    options.defaults.touchFirst = touchFirst();
    options.resolver = &algebra.resolver();
    options.algebraReady = [&algebra] { return algebra.client().status() == cas::EngineStatus::Ready; };
    options.sinceStart = &sinceMain;
    options.reducedMotion = app::reducedMotionRequested();
    options.holdLines = holdLines;
    app::MainWindow window(store, ids, options);
    if (parser.isSet(size)) {
        const QStringList wh = parser.value(size).split(QLatin1Char('x'));
        if (wh.size() == 2) window.resize(wh[0].toInt(), wh[1].toInt());
    }
    stage("window made");
    if (tracing)
        std::fprintf(stderr, "mathloom: interface font %s\n",
                     qPrintable(QFontInfo(QApplication::font()).family()));

    QObject::connect(&window, &app::MainWindow::firstPainted, &window, [&] { stage("first paint"); });
    QObject::connect(&window, &app::MainWindow::ready, &window, [&] {
        stage("workspace built");
        // Interactive once the event loop is free again to take input.
        QTimer::singleShot(0, &window, [&] {
            startMarker.finish();
            stage("interactive");
            // Late enough not to compete with the first frames, early enough
            // to be loaded before the person has typed a symbolic line.
            QTimer::singleShot(150, &window, [&algebra] { algebra.client().startInBackground(); });
        });
        if (opened == app::StoreOpenResult::Recovered)
            window.showNotice(app::Notice{window.texts().main->text("storeRecovered"), {}, {}});
    });

    if (parser.isSet(selfTest)) {
        // Quick edits through the list, as typing makes them; each number
        // is printed once the list holds it, so a test knows how far it got.
        const int count = parser.value(selfTest).toInt();
        auto* ticker = new QTimer(&window);
        ticker->setInterval(5);
        auto done = std::make_shared<int>(0);
        QObject::connect(ticker, &QTimer::timeout, &window, [&window, ticker, done, count] {
            if (!window.list()) return;
            if (*done >= count) {
                ticker->stop();
                return;
            }
            ++*done;
            window.list()->append(std::to_string(*done));
            std::printf("%d\n", *done);
            std::fflush(stdout);
        });
        ticker->start();
    }

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        QObject::connect(&window, &app::MainWindow::ready, &window, [&window, file] {
            // After the splash has gone and the plane has drawn.
            QTimer::singleShot(2000, &window, [&window, file] {
                window.grab().save(file);
                QApplication::quit();
            });
        });
    }

    QObject::connect(&folderLock, &app::DataFolderLock::raiseRequested, &window, [&window] {
        if (window.isMinimized()) window.showNormal();
        window.raise();
        window.activateWindow();
    });

    window.show();
    stage("window shown");
    return application.exec();
}
