// Work split between this thread and one helper thread that lives for the
// whole run: a thread started for each frame is often put on the core of
// the thread that made it and only runs once that one is done.
#pragma once

#include <functional>

namespace graph {

// Runs `theirs` on the helper while `mine` runs here, and returns when both
// are done. When the helper is busy (another frame is using it) or cannot be
// had, both run here, one after the other.
void splitWithSecondCore(const std::function<void()>& mine, const std::function<void()>& theirs);

} // namespace graph
