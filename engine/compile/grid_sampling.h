// A function of (x, y) over a whole grid of the plane: work that depends on
// x alone runs once per column, on y alone once per row, the rest per cell.
#pragma once

#include "engine/compile/real_program.h"

#include <span>

namespace engine::compile {

// out[j * xs.size() + i] = program(xs[i], ys[j]) for a program of two
// arguments, bit for bit what sampleRealProgram gives row by row; out holds
// at least xs.size() * ys.size() values. Programs with branches run row by
// row.
void sampleRealGrid(const RealProgram& program, std::span<const double> xs, std::span<const double> ys,
                    std::span<double> out);

} // namespace engine::compile
