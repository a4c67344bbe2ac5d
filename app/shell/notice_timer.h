// When a notice closes by itself: 6 s, or 12 s with an action, never with a
// link; the countdown is held while the pointer or the focus is on the bar
// and starts again from the full time once both have left.
#pragma once

#include <cstdint>
#include <optional>

namespace app {

enum class NoticeKind { Plain, WithAction, WithLink };

inline constexpr std::int64_t kNoticeMs = 6000;
inline constexpr std::int64_t kNoticeWithActionMs = 12000;

// Times are milliseconds on any steady clock the owner chooses.
class NoticeTimer {
public:
    // A new notice replaces the old one and starts its own countdown; the
    // hover and focus the bar already has still hold it.
    void start(NoticeKind kind, std::int64_t now);
    void stop(); // the notice was closed

    void setHovered(bool hovered, std::int64_t now);
    void setFocused(bool focused, std::int64_t now);

    bool isRunning() const { return m_running; }
    bool isHeld() const { return m_hovered || m_focused; }
    // When the notice closes; nothing while held, for a link, or when stopped.
    std::optional<std::int64_t> dueAt() const;
    bool isDue(std::int64_t now) const;

private:
    void holdChanged(bool wasHeld, std::int64_t now);

    bool m_running = false;
    std::optional<std::int64_t> m_length; // nothing: closes only when dismissed
    std::int64_t m_startedAt = 0;
    bool m_hovered = false;
    bool m_focused = false;
};

} // namespace app
