// SliderSweep: the line's text before the sweep is kept and set back once.
#include "app/list/slider_sweep.h"

#include "app/list/expression_list.h"
#include "graph/sliders/slider.h"

#include <set>
#include <utility>

namespace app {

std::optional<SliderSweep> SliderSweep::of(engine::LineProgram& program, const std::vector<LineRecord>& lines,
                                           const std::string& name) {
    // Tables, notes and folders are skipped before their source is read as a slider. The first
    // match that the program also holds is taken.
    for (const LineRecord& line : lines) {
        if (line.table || line.note || line.folder) continue;
        const auto slider = graph::sliderOf(line.source);
        if (slider && slider->name == name && program.has(line.id))
            return SliderSweep(program, lines, line.id, name, slider->min, slider->max);
    }
    return std::nullopt;
}

// m_source is looked up through m_id because the id parameter has been moved from by then, so m_id
// must stay declared before m_source.
SliderSweep::SliderSweep(engine::LineProgram& program, std::vector<LineRecord> lines, std::string id,
                         std::string name, double min, double max)
    : m_program(&program), m_lines(std::move(lines)), m_id(std::move(id)), m_name(std::move(name)),
      m_source(program.source(m_id)), m_min(min), m_max(max) {}

// The result of `of` is moved into the optional and the temporary dies at once; without the flag
// its destructor would write to the program.
SliderSweep::SliderSweep(SliderSweep&& other) noexcept
    : m_program(other.m_program), m_lines(std::move(other.m_lines)), m_id(std::move(other.m_id)),
      m_name(std::move(other.m_name)), m_source(std::move(other.m_source)), m_min(other.m_min),
      m_max(other.m_max), m_restored(other.m_restored) {
    other.m_restored = true; // the moved-from sweep has nothing to put back
}

SliderSweep::~SliderSweep() { restore(); }

engine::Graphables SliderSweep::at(double value) {
    try {
        m_program->setValue(m_name, value);
    } catch (const engine::MathError&) {
        // The value stays as it was; the frame shows that.
    }
    // Hiding follows the lines copied when the sweep began, so later changes in the list do not
    // alter the frames.
    const std::set<std::string> hidden = hiddenFromGraph(m_lines);
    engine::Graphables shown;
    for (const engine::Graphable& g : m_program->graphables())
        if (!hidden.count(g.id)) shown.push_back(g);
    return shown;
}

void SliderSweep::restore() {
    if (m_restored) return;
    // Set before the program is touched, so restore followed by the destructor writes once. A line
    // removed meanwhile is not brought back.
    m_restored = true;
    if (m_program->has(m_id)) m_program->set(m_id, m_source);
}

} // namespace app
