#include "app/shell/notice_timer.h"

namespace app {

void NoticeTimer::start(NoticeKind kind, std::int64_t now) {
    m_running = true;
    m_startedAt = now;
    switch (kind) {
    case NoticeKind::Plain: m_length = kNoticeMs; break;
    case NoticeKind::WithAction: m_length = kNoticeWithActionMs; break;
    case NoticeKind::WithLink: m_length.reset(); break;
    }
}

void NoticeTimer::stop() { m_running = false; }

void NoticeTimer::setHovered(bool hovered, std::int64_t now) {
    const bool was = isHeld();
    m_hovered = hovered;
    holdChanged(was, now);
}

void NoticeTimer::setFocused(bool focused, std::int64_t now) {
    const bool was = isHeld();
    m_focused = focused;
    holdChanged(was, now);
}

void NoticeTimer::holdChanged(bool wasHeld, std::int64_t now) {
    // Leaving gives the whole time again: someone who just read half of it
    // should not see it vanish a moment later.
    if (wasHeld && !isHeld()) m_startedAt = now;
}

std::optional<std::int64_t> NoticeTimer::dueAt() const {
    if (!m_running || !m_length || isHeld()) return std::nullopt;
    return m_startedAt + *m_length;
}

bool NoticeTimer::isDue(std::int64_t now) const {
    auto due = dueAt();
    return due && now >= *due;
}

} // namespace app
