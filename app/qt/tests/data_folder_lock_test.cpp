// One window per data folder: a second start finds the folder held, asks the
// first window to come forward and leaves the folder alone; a holder that
// died leaves nothing that keeps the next start out. And a start that never
// became interactive is noticed by the next one.
#include "app/qt/files/data_folder_lock.h"
#include "app/qt/files/start_marker.h"
#include "app/qt/tests/widget_app.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace app {
namespace {

using Outcome = DataFolderLock::Outcome;

class DataFolderLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ensureApplication();
        ASSERT_TRUE(m_dir.isValid());
    }
    QTemporaryDir m_dir;
};

TEST_F(DataFolderLockTest, ASecondHolderOfTheSameFolderAsksTheFirstToComeForward) {
    DataFolderLock first(m_dir.path());
    ASSERT_EQ(first.acquire(), Outcome::Holding);
    QSignalSpy raised(&first, &DataFolderLock::raiseRequested);

    // The second start waits for the first's answer, so it runs beside this
    // thread's event loop, as another process would. Another spelling of the
    // same folder still meets the first.
    std::atomic<int> second{-1};
    const QString sameFolder = m_dir.path() + QStringLiteral("/./");
    std::thread other([&] {
        DataFolderLock lock(sameFolder);
        second = static_cast<int>(lock.acquire());
    });
    EXPECT_TRUE(raised.wait(5000));
    other.join();
    EXPECT_EQ(second, static_cast<int>(Outcome::OtherRaised));
    EXPECT_EQ(raised.count(), 1);
}

TEST_F(DataFolderLockTest, OtherFoldersAreIndependentAndAReleasedFolderCanBeTaken) {
    QTemporaryDir otherDir;
    DataFolderLock a(m_dir.path());
    DataFolderLock b(otherDir.path());
    EXPECT_EQ(a.acquire(), Outcome::Holding);
    EXPECT_EQ(b.acquire(), Outcome::Holding);
    EXPECT_NE(DataFolderLock::serverName(m_dir.path()), DataFolderLock::serverName(otherDir.path()));
    // Released when its holder goes away.
    const QString sub = m_dir.path() + QStringLiteral("/sub");
    ASSERT_TRUE(QDir().mkpath(sub));
    std::optional<DataFolderLock> held;
    held.emplace(sub);
    EXPECT_EQ(held->acquire(), Outcome::Holding);
    held.reset();
    DataFolderLock again(sub);
    EXPECT_EQ(again.acquire(), Outcome::Holding);
}

TEST_F(DataFolderLockTest, ALockLeftByAProcessThatDiedDoesNotKeepTheNextStartOut) {
    // What a killed holder leaves: its lock file naming a process id that no
    // longer runs (this test's own child, reaped), on this host.
    QProcess child;
    child.start(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral("pass")});
    ASSERT_TRUE(child.waitForFinished(10000));
    const qint64 deadPid = child.processId() > 0 ? child.processId() : 999999;
    QFile lockFile(QDir(m_dir.path()).filePath(QStringLiteral("mathloom.lock")));
    ASSERT_TRUE(lockFile.open(QIODevice::WriteOnly));
    lockFile.write(QByteArray::number(deadPid) + "\nmathloom\n" + QSysInfo::machineHostName().toUtf8() +
                   "\n");
    lockFile.close();

    DataFolderLock lock(m_dir.path());
    EXPECT_EQ(lock.acquire(), Outcome::Holding);
}

TEST_F(DataFolderLockTest, AStartThatNeverFinishedIsNoticedOnceByTheNext) {
    {
        StartMarker first(m_dir.path());
        EXPECT_FALSE(first.lastStartUnfinished());
        first.begin(); // and never finishes, as a start that froze
    }
    StartMarker second(m_dir.path());
    EXPECT_TRUE(second.lastStartUnfinished());
    second.begin();
    second.finish();
    EXPECT_FALSE(StartMarker(m_dir.path()).lastStartUnfinished());
}

#ifdef MATHLOOM_EXECUTABLE
// The real program, twice on one folder: the second exits at once and the
// first keeps the folder; after the first is killed, a new start takes it.
TEST_F(DataFolderLockTest, TheSecondWindowOnAFolderExitsAndTheFirstKeepsIt) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("MATHLOOM_REDUCED_MOTION"), QStringLiteral("1"));
    auto start = [&](QProcess& p) {
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(MATHLOOM_EXECUTABLE),
                {QStringLiteral("--data-dir"), m_dir.path(), QStringLiteral("--trace-startup")});
        return p.waitForStarted(10000);
    };
    auto waitInteractive = [](QProcess& p) {
        QByteArray err;
        p.setReadChannel(QProcess::StandardError);
        while (!err.contains("interactive") && p.waitForReadyRead(20000)) err += p.readAllStandardError();
        return err.contains("interactive");
    };

    QProcess first;
    ASSERT_TRUE(start(first));
    ASSERT_TRUE(waitInteractive(first));

    QProcess second;
    ASSERT_TRUE(start(second));
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains("handed to the open window"));
    EXPECT_EQ(first.state(), QProcess::Running);

    first.kill();
    ASSERT_TRUE(first.waitForFinished(10000));
    QProcess third;
    ASSERT_TRUE(start(third));
    EXPECT_TRUE(waitInteractive(third));
    EXPECT_EQ(third.state(), QProcess::Running);
    third.terminate();
    if (!third.waitForFinished(10000)) third.kill();
    third.waitForFinished(5000);
}

// A start that stopped before the window took input (here: the marker it
// leaves) makes the next one open the lines held; once that one is
// interactive the one after opens them normally.
TEST_F(DataFolderLockTest, AfterAStartThatNeverFinishedTheLinesOpenHeldOnce) {
    StartMarker(m_dir.path()).begin();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("MATHLOOM_REDUCED_MOTION"), QStringLiteral("1"));
    auto runUntilInteractive = [&] {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setReadChannel(QProcess::StandardError);
        p.start(QStringLiteral(MATHLOOM_EXECUTABLE),
                {QStringLiteral("--data-dir"), m_dir.path(), QStringLiteral("--trace-startup")});
        QByteArray err;
        if (p.waitForStarted(10000))
            while (!err.contains("interactive") && p.waitForReadyRead(20000)) err += p.readAllStandardError();
        p.terminate();
        if (!p.waitForFinished(10000)) p.kill();
        p.waitForFinished(5000);
        return err;
    };
    const QByteArray first = runUntilInteractive();
    ASSERT_TRUE(first.contains("interactive")) << first.toStdString();
    EXPECT_TRUE(first.contains("lines held")) << first.toStdString();
    EXPECT_FALSE(StartMarker(m_dir.path()).lastStartUnfinished());
    const QByteArray second = runUntilInteractive();
    ASSERT_TRUE(second.contains("interactive")) << second.toStdString();
    EXPECT_FALSE(second.contains("lines held")) << second.toStdString();
}
#endif

} // namespace
} // namespace app
