// Wiring of the console algebra stack. Destruction order matters: the
// resolver and client go before the timers and transport they use.
#include "cas/qt/algebra_host.h"

#include "cas/qt/qt_timers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace cas {

namespace {

// Returns null when the program already has an application, so the caller owns only one made here.
QCoreApplication* ensureApplication() {
    if (QCoreApplication::instance()) return nullptr;
    // QCoreApplication keeps references to argc and argv for its whole life, so they are static
    // rather than locals.
    static int argc = 1;
    static char name[] = "mathloom";
    static char* argv[] = {name, nullptr};
    return new QCoreApplication(argc, argv);
}

} // namespace

struct AlgebraHost::Parts {
    explicit Parts(const AlgebraHostOptions& options)
        : app(ensureApplication()), transport(options.process),
          client(transport, timers, {}, options.timeLimitMs), resolver(client) {}

    // Declared first, so the application exists before the transport and timers are built and is
    // destroyed after them.
    std::unique_ptr<QCoreApplication> app; // only when we made it
    ProcessTransport transport;
    QtTimers timers;
    AlgebraClient client;
    SymbolicResolver resolver;
};

AlgebraHost::AlgebraHost(AlgebraHostOptions options) : m_parts(std::make_unique<Parts>(options)) {}

AlgebraHost::~AlgebraHost() = default;

AlgebraClient& AlgebraHost::client() { return m_parts->client; }

SymbolicResolver& AlgebraHost::resolver() { return m_parts->resolver; }

bool AlgebraHost::waitUntilIdle(int maxMs) {
    QElapsedTimer clock;
    clock.start();
    // Answers may set off new requests (a listener recomputing), so idle is
    // checked again after every wake-up.
    while (m_parts->resolver.busy()) {
        // -1 stands for no limit; with maxMs 500 and 480 ms elapsed, the next wait gets 20.
        const qint64 left = maxMs < 0 ? -1 : maxMs - clock.elapsed();
        if (maxMs >= 0 && left <= 0) return false;
        QEventLoop loop;
        // Shared with the callback, which may outlive this pass after a timeout; once the pointer
        // is nulled, a late call does nothing.
        auto target = std::make_shared<QEventLoop*>(&loop);
        m_parts->resolver.whenIdle([target] {
            if (*target) (*target)->quit();
        });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        // The guard only ends the loop; the while condition and the time check above then decide
        // between true and false.
        if (left >= 0) guard.start(static_cast<int>(left));
        loop.exec();
        *target = nullptr;
    }
    return true;
}

AnswerRecord AlgebraHost::runAndWait(const std::string& op, const std::vector<std::string>& sources,
                                     bool complex) {
    QEventLoop loop;
    auto result = std::make_shared<std::optional<AnswerRecord>>();
    auto target = std::make_shared<QEventLoop*>(&loop);
    m_parts->client.run(op, sources, complex, [result, target](AnswerRecord record) {
        *result = std::move(record);
        if (*target) (*target)->quit();
    });
    // If the callback has already run inside run(), its quit() came before exec() and had no
    // effect, so entering the loop could wait forever.
    if (!*result) loop.exec();
    *target = nullptr;
    // The loop can also end without an answer, as when the application quits; a failure record is
    // returned then.
    return result->value_or(failureAnswer(kRestartMessage));
}

} // namespace cas
