// Slider and drag rewrites: the line's text changes, then the program
// recomputes as after any edit.
#include "engine/program/line_program.h"
#include "engine/program/line_text.h"
#include "engine/program/tree_rewrite.h"
#include "engine/values/number_format.h"

namespace engine {

namespace {

// An empty writer is allowed and means the engine's own number format.
std::string writeNumber(double x, const NumberWriter& write) { return write ? write(x) : formatReal(x, 15); }

// The whole line is written anew, so a leading let must be put back or the edit would change how
// the line is declared.
std::string letPrefix(const std::string& source) { return startsWithLet(source) ? "let " : ""; }

// set() replaces the full text of a line, and without this the drag would drop the line's
// restriction.
std::string withRestriction(std::string text, const std::string& oldSource) {
    std::string tail = restrictionText(oldSource);
    return tail.empty() ? text : text + " " + tail;
}

} // namespace

// Replaces the body of the definition by the number: "let a = 2" set to 3.5 becomes "let a = 3.5".
// All refusals are thrown before the line is touched, so a failed call changes nothing.
LineIds LineProgram::setValue(const std::string& name, double x, const NumberWriter& write) {
    const DefineStatement* def = definition(name);
    if (!def) throw MathError(name + " is not defined");
    if (def->params) throw MathError(name + " is a function, not a value");
    if (!def->isMutable) throw MathError(name + " is a const and can't be changed");
    std::string id = defining(name);
    std::string old = source(id);
    return set(id, letPrefix(old) + name + " = " + writeNumber(x, write));
}

LineIds LineProgram::movePoint(const std::string& name, double x, double y, const NumberWriter& write) {
    const std::string refusal = name + " is not a point that can be moved";
    const DefineStatement* def = definition(name);
    if (!def) throw MathError(refusal);
    const auto* tuple = def->body->as<TupleNode>();
    // Both coordinates must be literal numbers, since overwriting a formula would lose it.
    if (def->isMutable && !def->params && tuple && isPlainNumber(tuple->items[0]) &&
        isPlainNumber(tuple->items[1])) {
        std::string id = defining(name);
        std::string old = source(id);
        std::string text =
            letPrefix(old) + name + " = (" + writeNumber(x, write) + ", " + writeNumber(y, write) + ")";
        return set(id, withRestriction(text, old));
    }
    // A point riding on its curve, like (a, f(a)): move the parameter.
    const auto* param = tuple ? tuple->items[0]->as<IdentNode>() : nullptr;
    // For P = (a, f(a)) dragged to x = 4, the line of a becomes a = 4 and P follows through the
    // recompute. The dragged y is ignored because the formula supplies it.
    if (param && param->name != name) {
        const DefineStatement* pdef = definition(param->name);
        if (pdef && pdef->isMutable && !pdef->params && isPlainNumber(pdef->body)) {
            std::string id = defining(param->name);
            std::string old = source(id);
            return set(id,
                       withRestriction(letPrefix(old) + param->name + " = " + writeNumber(x, write), old));
        }
    }
    throw MathError(refusal);
}

} // namespace engine
