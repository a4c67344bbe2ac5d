// SliderPlayer: one timer for all playing sliders, running only while one
// plays. The time between frames is measured, not assumed, so a busy frame
// does not slow the sweep down (SliderPlayback caps a stall at 100 ms).
#include "app/qt/side/slider_player.h"

namespace app {

namespace {
constexpr int kFrameMs = 16;
}

SliderPlayer::SliderPlayer(RangeSource ranges, QObject* parent)
    : QObject(parent), m_ranges(std::move(ranges)) {
    m_timer.setInterval(kFrameMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
}

void SliderPlayer::play(const std::string& id, const std::string& name, double start) {
    m_playing.insert_or_assign(id, Playing{name, graph::SliderPlayback(start)});
    startClock();
}

void SliderPlayer::stop(const std::string& id) {
    m_playing.erase(id);
    if (m_playing.empty()) m_timer.stop();
}

void SliderPlayer::stopAll() {
    m_playing.clear();
    m_timer.stop();
}

std::vector<std::string> SliderPlayer::playing() const {
    std::vector<std::string> ids;
    for (const auto& entry : m_playing) ids.push_back(entry.first);
    return ids;
}

void SliderPlayer::startClock() {
    if (m_timer.isActive()) return;
    m_clock.start();
    m_timer.start();
}

void SliderPlayer::tick() {
    const double dt = static_cast<double>(m_clock.nsecsElapsed()) / 1e6;
    m_clock.restart();
    frame(dt);
}

void SliderPlayer::frame(double dtMs) {
    if (m_playing.empty()) return;
    // Ids first: a receiver of valueDue may stop or start playback.
    const std::vector<std::string> ids = playing();
    std::vector<std::string> ended;
    for (const std::string& id : ids) {
        auto it = m_playing.find(id);
        if (it == m_playing.end()) continue;
        const std::optional<graph::SliderRange> range = m_ranges ? m_ranges(id) : std::nullopt;
        if (!range) {
            m_playing.erase(it);
            ended.push_back(id);
            continue;
        }
        const double value = it->second.playback.advance(*range, dtMs);
        const QString name = QString::fromStdString(it->second.name);
        emit valueDue(QString::fromStdString(id), name, value);
    }
    if (m_playing.empty()) m_timer.stop();
    for (const std::string& id : ended) emit stopped(QString::fromStdString(id));
    emit frameDone();
}

} // namespace app
