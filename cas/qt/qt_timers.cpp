// Qt timer ids are recycled, so callers get ids of their own and the map
// between the two lives here.
#include "cas/qt/qt_timers.h"

#include <QObject>
#include <QTimerEvent>

#include <map>
#include <utility>

namespace cas {

// Callers hold ids from m_next, which are not reused, while Qt knows a timer only by its own id.
// The two maps must therefore change together: each live timer has one entry in both.
class QtTimers::Impl final : public QObject {
public:
    Id start(int ms, std::function<void()> fire) {
        const Id id = m_next++;
        const int qtId = startTimer(ms, Qt::PreciseTimer);
        m_byQt.emplace(qtId, id);
        m_timers.emplace(id, Entry{qtId, std::move(fire)});
        return id;
    }

    void cancel(Id id) {
        auto it = m_timers.find(id);
        if (it == m_timers.end()) return;
        killTimer(it->second.qtId);
        m_byQt.erase(it->second.qtId);
        m_timers.erase(it);
    }

protected:
    void timerEvent(QTimerEvent* event) override {
        const int qtId = event->timerId();
        // A QObject timer repeats until killed, so this makes it fire once. It also frees the Qt
        // id for reuse, so the m_byQt entry must be gone before the callback runs: emplace would
        // not replace a stale entry.
        killTimer(qtId);
        auto byQt = m_byQt.find(qtId);
        if (byQt == m_byQt.end()) return;
        auto it = m_timers.find(byQt->second);
        m_byQt.erase(byQt);
        if (it == m_timers.end()) return;
        // Moved out and erased first, so the callback may start timers or cancel its own id, which
        // then finds nothing.
        std::function<void()> fire = std::move(it->second.fire);
        m_timers.erase(it);
        fire();
    }

private:
    struct Entry {
        int qtId;
        std::function<void()> fire;
    };
    Id m_next = 1;
    std::map<int, Id> m_byQt;
    std::map<Id, Entry> m_timers;
};

QtTimers::QtTimers() : m_impl(std::make_unique<Impl>()) {}
QtTimers::~QtTimers() = default;

AlgebraTimers::Id QtTimers::start(int ms, std::function<void()> fire) {
    return m_impl->start(ms, std::move(fire));
}

void QtTimers::cancel(Id id) { m_impl->cancel(id); }

} // namespace cas
