// The clock behind playing sliders: about sixty times a second every playing
// slider advances across its range and back, and the new value is handed to
// whoever owns the list. Playback of a line ends when it is no longer a slider.
#pragma once

#include "graph/sliders/slider.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app {

class SliderPlayer : public QObject {
    Q_OBJECT
public:
    // The range a line's slider plays over now; nothing when the line is no
    // longer a slider (its playback then stops).
    using RangeSource = std::function<std::optional<graph::SliderRange>(const std::string& id)>;

    explicit SliderPlayer(RangeSource ranges, QObject* parent = nullptr);

    // Starts (or restarts, from `start` and upwards) the slider of line `id`.
    void play(const std::string& id, const std::string& name, double start);
    void stop(const std::string& id);
    void stopAll();
    bool isPlaying(const std::string& id) const { return m_playing.count(id) > 0; }
    std::vector<std::string> playing() const;

    // One frame, `dtMs` milliseconds after the previous one. The timer calls
    // it with the measured time; tests call it with their own.
    void frame(double dtMs);

signals:
    // Set `name` to `value` on line `id`, in frame order; `frameDone` follows
    // the last of one frame, so a redraw per frame is enough.
    void valueDue(const QString& id, const QString& name, double value);
    void frameDone();
    // Playback of line `id` ended by itself (the line stopped being a slider).
    void stopped(const QString& id);

private:
    struct Playing {
        std::string name;
        graph::SliderPlayback playback;
    };

    void tick();
    void startClock();

    RangeSource m_ranges;
    std::map<std::string, Playing> m_playing;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

} // namespace app
