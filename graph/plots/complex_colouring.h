// A complex function shown as colour: hue for the argument, lightness for
// the modulus (zeros dark, poles light), a faint band per doubling.
#pragma once

#include "engine/compile/compiled_complex_function.h"
#include "engine/values/complex.h"
#include "graph/parallel/work_pool.h"
#include "graph/scene/scene.h"
#include "graph/viewport/viewport.h"

#include <cstdint>

namespace graph {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

Rgb complexColor(engine::Complex z);

// One cell per `step` pixels, coloured at the cell's centre. A large image's
// rows are shared out in bands on the pool (none: all on this thread).
ColourImage complexImage(const engine::CompiledComplexFunction& fn, const Viewport& vp, double step,
                         WorkPool* pool = nullptr);

} // namespace graph
