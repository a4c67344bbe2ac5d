// Lines as one program: set at once, then edited (the first line removed
// and set again at the end, one line retyped), with every result read, the
// graph built and each line's symbolic call asked for. Nothing may escape:
// the program turns every failure into a line's result.
#include "engine/fuzz/harnesses.h"
#include "engine/fuzz/program_text.h"

#include "engine/program/line_program.h"

namespace fuzz {

namespace {

void readEverything(const engine::LineProgram& program) {
    for (const auto& id : program.ids()) {
        const engine::LineResult& r = program.result(id);
        if (r.status == engine::LineStatus::Error && r.message.empty())
            fail("an error result without a message");
        (void)program.symbolicCall(id);
    }
    (void)program.definitions();
    (void)program.graphables();
    for (const auto& id : program.ids()) (void)program.graphIssue(id);
}

} // namespace

int program(const std::uint8_t* data, std::size_t size) {
    auto lines = programLines(data, size);
    if (lines.empty()) return 0;
    engine::LineProgram program;
    engine::LineProgram::Batch batch;
    batch.set = lines;
    program.apply(batch);
    readEverything(program);

    program.remove(lines.front().first);
    program.set(lines.front().first, lines.front().second);
    const auto& middle = lines[lines.size() / 2];
    program.set(middle.first, middle.second + "+1");
    program.updateSettings({engine::AngleUnit::Deg, true});
    readEverything(program);
    if (program.ids().size() != lines.size()) fail("an edit lost or duplicated a line");
    return 0;
}

} // namespace fuzz
