// The worker process. Its standard output carries only protocol lines; its
// standard error is kept apart, and only its last lines are used, to say why
// a worker that stopped by itself did so.
#include "cas/qt/process_transport.h"

#include "cas/qt/process_limits.h"
#include "cas/qt/python_command.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QMetaObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#ifndef MATHLOOM_ALGEBRA_SCRIPT_DIR
#define MATHLOOM_ALGEBRA_SCRIPT_DIR ""
#endif

namespace cas {

namespace {

constexpr const char* kWorkerScript = "algebra_worker.py";
// Bounds the memory a talkative worker can take up; the reason for its end is looked for in this
// tail.
constexpr qsizetype kStderrTail = 4096;

std::string environmentValue(const char* name) {
    // An unset variable and an empty one look the same to callers, which then go on to their
    // defaults.
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool hasWorkerScript(const QString& dir) { return QFileInfo(QDir(dir).filePath(kWorkerScript)).isFile(); }

// The last non-empty line the worker wrote to standard error.
std::string lastLine(const QByteArray& text) {
    // Searched from the end, since a Python traceback closes with the error itself. Blank text
    // gives an empty string, and the finished handler then words its own reason.
    QList<QByteArray> lines = text.split('\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        QByteArray line = it->trimmed();
        if (!line.isEmpty()) return line.toStdString();
    }
    return {};
}

// Whether the channel still exists, and how many of its process's signals
// are being handled right now (the channel may be destroyed inside one).
struct ChannelLife {
    bool alive = true;
    int handling = 0;
};

// Counts a signal handler for as long as it runs; outlives the channel.
class Handling {
public:
    explicit Handling(std::shared_ptr<ChannelLife> life) : m_life(std::move(life)) { ++m_life->handling; }
    ~Handling() { --m_life->handling; }
    Handling(const Handling&) = delete;
    Handling& operator=(const Handling&) = delete;

private:
    std::shared_ptr<ChannelLife> m_life;
};

class ProcessChannel final : public WorkerChannel {
public:
    ProcessChannel(const PythonCommand& python, QString scriptDir, std::uint64_t memoryLimit,
                   WorkerEvents events)
        : m_events(std::move(events)), m_process(new QProcess), m_life(std::make_shared<ChannelLife>()) {
        m_process->setProcessChannelMode(QProcess::SeparateChannels);
        m_process->setProgram(QString::fromStdString(python.program));
        QStringList arguments;
        for (const std::string& argument : python.arguments) arguments << QString::fromStdString(argument);
        m_process->setArguments(arguments << "-I"
                                          << "-B" << QDir(scriptDir).filePath(kWorkerScript));
        m_process->setWorkingDirectory(scriptDir);
        limitWorkerMemory(*m_process, memoryLimit);

        QObject::connect(m_process, &QProcess::readyReadStandardOutput, m_process, [this] {
            Handling handling(m_life);
            readOutput();
        });
        QObject::connect(m_process, &QProcess::readyReadStandardError, m_process, [this] {
            m_stderr += m_process->readAllStandardError();
            if (m_stderr.size() > kStderrTail) m_stderr = m_stderr.right(kStderrTail);
        });
        QObject::connect(m_process, &QProcess::errorOccurred, m_process,
                         [this](QProcess::ProcessError error) {
                             Handling handling(m_life);
                             if (error == QProcess::FailedToStart)
                                 end(m_process->errorString().toStdString());
                         });
        QObject::connect(
            m_process, &QProcess::finished, m_process, [this](int code, QProcess::ExitStatus status) {
                std::shared_ptr<ChannelLife> life = m_life;
                Handling handling(life);
                readOutput(); // answers written just before the end still count
                if (!life->alive) return;
                m_stderr += m_process->readAllStandardError();
                std::string why = lastLine(m_stderr);
                if (why.empty())
                    why = status == QProcess::CrashExit
                              ? "the worker process crashed"
                              : "the worker process ended (exit code " + std::to_string(code) + ")";
                end(why);
            });

        // Started from the event loop, so that not even a failure to start
        // is reported from inside open().
        const bool scriptFound = hasWorkerScript(scriptDir);
        const std::string missing = "the algebra script was not found in " + scriptDir.toStdString();
        std::shared_ptr<ChannelLife> life = m_life;
        QMetaObject::invokeMethod(
            m_process,
            [this, life, scriptFound, missing] {
                if (!life->alive) return;
                Handling handling(life);
                if (!scriptFound) {
                    end(missing);
                    return;
                }
                m_process->start();
                if (!life->alive) return;
                for (const QByteArray& line : m_queued) m_process->write(line);
                m_queued.clear();
            },
            Qt::QueuedConnection);
    }

    ~ProcessChannel() override {
        m_life->alive = false;
        m_process->disconnect();
        m_process->kill();
        // Its destructor reaps the killed process. Inside one of its own
        // signals it can't be deleted yet, so it goes once that returns;
        // anywhere else it goes now, because an event loop that has stopped
        // (a program ending) would never delete it later.
        if (m_life->handling > 0) {
            m_process->deleteLater();
        } else {
            m_process->waitForFinished(2000); // reaped here, so the destructor has nothing left to warn of
            delete m_process;
        }
    }

    // One write per request, from a buffer kept for the channel's life.
    void send(std::string_view line) override {
        m_outgoing.resize(0);
        m_outgoing.append(line.data(), static_cast<qsizetype>(line.size()));
        m_outgoing.append('\n');
        if (m_process->state() == QProcess::NotRunning) m_queued.push_back(m_outgoing);
        else m_process->write(m_outgoing);
    }

private:
    void readOutput() {
        const qint64 available = m_process->bytesAvailable();
        if (available > 0) {
            const qsizetype old = m_stdout.size();
            m_stdout.resize(old + static_cast<qsizetype>(available));
            const qint64 got = m_process->read(m_stdout.data() + old, available);
            m_stdout.resize(old + static_cast<qsizetype>(std::max<qint64>(got, 0)));
        }
        std::shared_ptr<ChannelLife> life = m_life;
        // Each line leaves the buffer before it is handed on: what it sets off
        // may run a nested event loop that reads more output. The outermost
        // reader hands lines on from a buffer kept for the channel's life; a
        // nested one, which would overwrite it, from one of its own.
        std::string nested;
        std::string& line = m_reading ? nested : m_line;
        const bool outermost = !m_reading;
        m_reading = true;
        for (qsizetype nl = m_stdout.indexOf('\n'); nl >= 0; nl = m_stdout.indexOf('\n')) {
            line.assign(m_stdout.constData(), static_cast<std::size_t>(nl));
            m_stdout.remove(0, nl + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty()) continue;
            m_events.line(line);
            if (!life->alive) return; // the channel was closed by what the line set off
        }
        if (outermost) m_reading = false;
    }

    void end(const std::string& why) {
        if (m_ended) return;
        // Set before the call, so a second report is dropped even if it comes from inside ended().
        // Nothing may touch members after that call, which may destroy the channel.
        m_ended = true;
        m_events.ended(why);
    }

    WorkerEvents m_events;
    QProcess* m_process;
    std::shared_ptr<ChannelLife> m_life;
    QByteArray m_stdout;
    QByteArray m_outgoing;
    std::string m_line;
    bool m_reading = false; // a line is being handed on
    QByteArray m_stderr;
    std::vector<QByteArray> m_queued;
    bool m_ended = false;
};

} // namespace

std::string algebraScriptDir() {
    std::string fromEnv = environmentValue("MATHLOOM_ALGEBRA_SCRIPT");
    if (!fromEnv.empty()) {
        // The variable may name the script or its directory; a file is reduced to its directory. A
        // wrong path is not noticed until the channel looks for the script.
        QFileInfo info(QString::fromStdString(fromEnv));
        return (info.isFile() ? info.absolutePath() : info.absoluteFilePath()).toStdString();
    }
    // applicationDirPath() needs an application object, so without one these candidates are
    // skipped.
    if (QCoreApplication::instance()) {
        const QString appDir = QCoreApplication::applicationDirPath();
        for (const QString& candidate : {appDir + "/algebra", appDir + "/../share/mathloom/algebra"})
            if (hasWorkerScript(candidate)) return QDir(candidate).absolutePath().toStdString();
    }
    return MATHLOOM_ALGEBRA_SCRIPT_DIR;
}

ProcessTransport::ProcessTransport(ProcessOptions options) : m_options(std::move(options)) {}

std::unique_ptr<WorkerChannel> ProcessTransport::open(WorkerEvents events) {
    const PythonCommand python =
        m_options.python.empty() ? pythonCommand() : PythonCommand{m_options.python, {}};
    const std::string dir = m_options.scriptDir.empty() ? algebraScriptDir() : m_options.scriptDir;
    const std::uint64_t memory =
        m_options.memoryLimitBytes ? m_options.memoryLimitBytes : defaultWorkerMemoryLimit();
    return std::make_unique<ProcessChannel>(python, QString::fromStdString(dir), memory, std::move(events));
}

} // namespace cas
