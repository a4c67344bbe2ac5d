// The engine's user-facing failure, and the signal that a symbolic answer is
// still on its way. Both cross the engine only as exceptions caught per line.
#pragma once

#include <exception>
#include <optional>
#include <string>

namespace engine {

// A complete English sentence for the person, with the 0-based position of
// the offending token in UTF-16 code units (the editor caret's unit) for
// parse errors; evaluation errors usually carry no position.
struct MathError : std::exception {
    std::string message;
    std::optional<int> pos;

    explicit MathError(std::string msg, std::optional<int> position = std::nullopt)
        : message(std::move(msg)), pos(position) {}
    const char* what() const noexcept override { return message.c_str(); }
};

// Thrown while an answer from the algebra service is awaited. Deliberately
// not a MathError: the line shows as pending, not as failed.
struct PendingError : std::exception {
    const char* what() const noexcept override { return "pending"; }
};

} // namespace engine
