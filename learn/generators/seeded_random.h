// The seeded generator every template draws from: one 32-bit mulberry32
// stream, so an exercise is fixed by its template and seed on every platform.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace learn {

class SeededRandom {
public:
    explicit SeededRandom(std::uint32_t seed) : m_state(seed) {}

    double fraction();         // in [0, 1)
    int integer(int a, int b); // a..b inclusive
    int nonzero(int a, int b); // integer(a, b) drawn again while it is 0
    template <class T> const T& pick(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(fraction() * static_cast<double>(items.size()))];
    }
    int pick(std::initializer_list<int> items) { return pick(std::vector<int>(items)); }

private:
    std::uint32_t m_state;
};

inline SeededRandom seededRandom(std::int64_t seed) { return SeededRandom(static_cast<std::uint32_t>(seed)); }

// The random source of drawExercise and mockExam: fractions in [0, 1).
using RandomSource = std::function<double()>;

} // namespace learn
