// Stepping one slider through its range for an animated export: each step
// sets the value in the program (not in the list, so no undo step and no
// stored change) and gives the graphables as the graph shows them; restore
// puts the slider's line back as it was, also when the export failed.
#pragma once

#include "app/state/state_record.h"
#include "engine/program/line_program.h"

#include <optional>
#include <string>
#include <vector>

namespace app {

class SliderSweep {
public:
    // The sweep of the slider named `name` among `lines`, or nothing when no
    // line is that slider.
    static std::optional<SliderSweep> of(engine::LineProgram& program, const std::vector<LineRecord>& lines,
                                         const std::string& name);
    SliderSweep(SliderSweep&& other) noexcept;
    SliderSweep& operator=(SliderSweep&&) = delete;
    ~SliderSweep(); // restores when it was not done yet

    const std::string& name() const { return m_name; }
    // The slider's default range (not the person's settings).
    double min() const { return m_min; }
    double max() const { return m_max; }

    // The value set; lines hidden by their look or a hidden folder are left
    // out. A value the program refuses leaves the graphables as they were.
    engine::Graphables at(double value);
    void restore();

private:
    SliderSweep(engine::LineProgram& program, std::vector<LineRecord> lines, std::string id, std::string name,
                double min, double max);

    engine::LineProgram* m_program;
    std::vector<LineRecord> m_lines;
    std::string m_id, m_name, m_source;
    double m_min = 0, m_max = 0;
    bool m_restored = false;
};

} // namespace app
