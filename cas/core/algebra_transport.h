// The seams under the algebra client: a way to start a worker that speaks
// JSON lines, and one-shot timers. Qt implements both for the application;
// tests drive fakes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace cas {

struct WorkerEvents {
    std::function<void(std::string_view line)> line; // one line of the worker's output, no newline
    std::function<void(std::string message)> ended;  // could not start, or stopped by itself
};

// One running worker. Destroying it stops the worker at once, without its
// cooperation; no event arrives after that.
class WorkerChannel {
public:
    virtual ~WorkerChannel() = default;
    virtual void send(std::string_view line) = 0; // a newline is added
};

class AlgebraTransport {
public:
    virtual ~AlgebraTransport() = default;
    // Events are delivered later from the event loop, never from inside
    // open(), send() or the channel's destructor; a channel may be destroyed
    // from inside one of its own events.
    virtual std::unique_ptr<WorkerChannel> open(WorkerEvents events) = 0;
};

class AlgebraTimers {
public:
    using Id = std::uint64_t;
    virtual ~AlgebraTimers() = default;
    // Calls fire once after ms milliseconds unless cancelled first; cancelling
    // a timer that fired or never existed does nothing.
    virtual Id start(int ms, std::function<void()> fire) = 0;
    virtual void cancel(Id id) = 0;
};

} // namespace cas
