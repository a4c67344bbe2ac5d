/*
 * Advances one 32-bit state and mixes it into a fraction that the other draws scale, so every draw
 * moves the stream.
 */
#include "learn/generators/seeded_random.h"

#include <cmath>

namespace learn {

double SeededRandom::fraction() {
    m_state += 1831565813u;
    std::uint32_t t = m_state;
    t = (t ^ (t >> 15)) * (t | 1u);
    t ^= t + (t ^ (t >> 7)) * (t | 61u);
    return static_cast<double>(t ^ (t >> 14)) / 4294967296.0;
}

int SeededRandom::integer(int a, int b) {
    return a + static_cast<int>(std::floor(fraction() * static_cast<double>(b - a + 1)));
}

// The range must hold a nonzero integer, or the loop never ends.
int SeededRandom::nonzero(int a, int b) {
    int v = 0;
    while (v == 0) v = integer(a, b);
    return v;
}

} // namespace learn
