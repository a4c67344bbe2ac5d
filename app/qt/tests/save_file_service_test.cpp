// Saving through a stand-in dialog: cancel writes nothing, an existing file
// is replaced whole, and a failed write leaves the old file as it was. Also
// checks that the bundled faces load when the build has them.
#include "app/qt/files/app_fonts.h"
#include "app/qt/files/save_file_service.h"
#include "app/qt/tests/widget_app.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#if defined(__unix__) || defined(__APPLE__)
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
// Saves real files into a temporary folder, with a function in place of the dialog that answers a
// path or, to cancel, an empty string. The tests then compare three things: the result returned,
// the error text, and what the folder holds, including leftovers beside the target. Two tests
// provoke a failing write through POSIX permissions or limits; this macro marks where those exist,
// and elsewhere the tests skip. The font test at the end shares none of this and needs just the
// application object.
#define SAVE_TEST_POSIX 1
#endif

namespace app {
namespace {

// Inside namespace app a plain testing means app::testing, so the test library's own needs the
// leading colons.
class SaveFileService : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ensureApplication();
        ASSERT_TRUE(m_dir.isValid());
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    static QByteArray read(const QString& file) {
        QFile f(file);
        // The marker keeps a file that is missing or cannot be opened from passing as an empty
        // one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    static void write(const QString& file, const QByteArray& bytes) {
        // The file is closed when f goes out of scope, so the bytes are written out before the
        // save under test begins.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // A dialog that records what it was shown and answers `choice`.
    SaveDialog answering(const QString& choice) {
        // The answer is copied but the fixture is captured by pointer, so the dialog must not be
        // used after the test has ended.
        return [this, choice](QWidget*, const QString& name, const QString& filter) {
            m_shownName = name;
            m_shownFilter = filter;
            ++m_shown;
            return choice;
        };
    }

    QTemporaryDir m_dir;
    QString m_shownName, m_shownFilter;
    int m_shown = 0;
};

TEST_F(SaveFileService, DialogGetsTheNameAndOneFilterFromItsExtension) {
    struct Row {
        const char* name;
        const char* filter;
    };
    // The last two have no extension: a name that merely starts with a dot has nothing before it,
    // so ".mathloom" gives no filter, as "notes" does.
    for (const Row& row : {Row{"graph.png", "PNG (*.png)"}, Row{"Unit 2.mathloom", "MATHLOOM (*.mathloom)"},
                           Row{"notes", ""}, Row{".mathloom", ""}}) {
        SCOPED_TRACE(row.name);
        // The empty answer cancels, so no file is written while name and filter are still
        // recorded.
        saveFile(nullptr, "x", row.name, answering({}));
        EXPECT_EQ(m_shownName, QString::fromUtf8(row.name));
        EXPECT_EQ(m_shownFilter, QString::fromUtf8(row.filter));
    }
}

TEST_F(SaveFileService, CancelWritesNothing) {
    // Set beforehand to show that cancelling does not touch the error text, not even to clear it.
    QString error = "untouched";
    EXPECT_EQ(saveFile(nullptr, "bytes", "graph.png", answering({}), &error), SaveResult::Cancelled);
    EXPECT_EQ(m_shown, 1);
    EXPECT_EQ(error, "untouched");
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(SaveFileService, ExistingFileIsReplacedCompletely) {
    QString target = path("graph.png");
    // Much longer than the three new bytes, so writing over it without cutting it off would leave
    // 4997 old ones behind.
    write(target, QByteArray(5000, 'o'));
    EXPECT_EQ(saveFile(nullptr, "new", "graph.png", answering(target)), SaveResult::Saved);
    EXPECT_EQ(read(target), QByteArray("new")); // no tail of the longer old file
    // Nothing left beside it.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{"graph.png"});
}

TEST_F(SaveFileService, EmptyBytesWriteAnEmptyFile) {
    QString target = path("empty.txt");
    // With old content in place, a size of 0 proves that empty data counts as a save and is not
    // skipped.
    write(target, "old");
    EXPECT_EQ(saveFile(nullptr, QByteArray(), "empty.txt", answering(target)), SaveResult::Saved);
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_EQ(QFileInfo(target).size(), 0);
}

TEST_F(SaveFileService, MissingFolderFailsWithTheSystemsMessage) {
    QString error;
    // The folders in the path do not exist and are not created on the way.
    EXPECT_EQ(saveFile(nullptr, "x", "a.svg", answering(path("no/such/folder/a.svg")), &error),
              SaveResult::Failed);
    EXPECT_FALSE(error.isEmpty());
}

// A failed write of a whole file keeps what was there. A folder standing
// where the file should go can't be replaced by anyone, the superuser
// included, so that case runs on every machine; a read-only folder binds only
// ordinary users.
TEST_F(SaveFileService, UnwritableTargetFailsAndKeepsWhatWasThere) {
    {
        SCOPED_TRACE("a folder where the file should go");
        QString target = path("taken.mathloom");
        ASSERT_TRUE(QDir(m_dir.path()).mkdir("taken.mathloom"));
        write(target + "/inside.txt", "kept");
        QString error;
        SaveResult result = saveFile(nullptr, "new project", "taken.mathloom", answering(target), &error);
        EXPECT_EQ(result, SaveResult::Failed);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(QFileInfo(target).isDir());
        EXPECT_EQ(read(target + "/inside.txt"), QByteArray("kept"));
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                  QStringList{"taken.mathloom"});
    }
#ifdef SAVE_TEST_POSIX
    if (geteuid() != 0) {
        SCOPED_TRACE("a read-only folder");
        QString target = path("keep.mathloom");
        write(target, "old project");
        ASSERT_TRUE(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        QString error;
        SaveResult result = saveFile(nullptr, "new project", "keep.mathloom", answering(target), &error);
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(result, SaveResult::Failed);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(read(target), QByteArray("old project"));
    }
#endif
}

// A file-size limit makes the write fail part-way, as a full disk would;
// it binds the superuser too.
TEST_F(SaveFileService, WriteFailingPartWayKeepsTheOldFile) {
#ifndef SAVE_TEST_POSIX
    GTEST_SKIP() << "needs a file-size limit (setrlimit)";
#else
    QString target = path("big.png");
    write(target, "old image");
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process. Ignored, it lets the write return an error that
    // saveFile can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Lowers just the soft limit to 65536 bytes, a sixteenth of the 1048576 to be written. The
    // hard limit stays, so the old value can be set again without special rights.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    SaveResult result = saveFile(nullptr, QByteArray(1 << 20, 'n'), "big.png", answering(target), &error);
    // The limit holds for the whole process, so it is lifted before anything else writes a file.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(result, SaveResult::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(read(target), QByteArray("old image"));
    // The part already written must be cleared away too.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"big.png"});
#endif
}

TEST(AppFonts, BundledFacesRegisterTheirFamilies) {
    testing::ensureApplication();
    if (!QFile::exists(":/mathloom/fonts/IBMPlexSans-Regular.woff"))
        GTEST_SKIP() << "built without the IBM Plex faces (scripts/fetch_fonts.sh)";
    // Comes after the application object, which Qt's font database needs.
    loadApplicationFonts();
    QStringList families = QFontDatabase::families();
    EXPECT_TRUE(families.contains("IBM Plex Sans")) << families.join(", ").toStdString();
    EXPECT_TRUE(families.contains("IBM Plex Mono"));
    // The medium and semibold faces are there as weights of the same family.
    QFont medium("IBM Plex Sans", 12, QFont::Medium);
    // QFontInfo tells which font is really used, so a fallback to another family would show here.
    EXPECT_EQ(QFontInfo(medium).family(), "IBM Plex Sans");
    // At least three styles: regular, medium and semibold.
    EXPECT_TRUE(QFontDatabase::styles("IBM Plex Sans").size() >= 3)
        << QFontDatabase::styles("IBM Plex Sans").join(", ").toStdString();
}

} // namespace
} // namespace app
