/*
 * Keeps a list of text lines and works out a result for each, redoing after an edit the lines it
 * can reach. An edit parses its source into an Entry, marks the id as edited and calls recompute,
 * which assigns names to owning lines, checks names and cycles, drops stale caches and computes
 * results in line order. Trees pass through expand, which puts in the resolver's answers, and then
 * evaluation. Const methods fill caches in the shared State too, so edits must go through
 * recompute. PendingError means an answer is still awaited, MathError a failure to report.
 */
#include "engine/program/line_program.h"

#include "engine/program/program_state.h"

#include "engine/eval/evaluator.h"
#include "engine/eval/name_lookup.h"
#include "engine/library/library_names.h"
#include "engine/program/cycle_finder.h"
#include "engine/program/line_text.h"
#include "engine/program/name_analysis.h"
#include "engine/program/tree_rewrite.h"
#include "engine/support/visit.h"
#include "engine/syntax/node_children.h"
#include "engine/syntax/parser.h"
#include "engine/syntax/tree_text.h"
#include "engine/values/number_format.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace engine {

namespace {

// The wanted ids that exist, each once, then the rest of the current order.
// A set of the ids placed so far keeps this linear: searching the new order
// for every id made opening a long worksheet quadratic.
template <typename Exists> LineIds mergedOrder(const LineIds& wanted, const LineIds& current, Exists exists) {
    // With wanted c, x, c and current a, b, c, where x is unknown, the result is c, a, b: the
    // unknown id and the repeat vanish, and ids the caller forgot keep their relative order.
    LineIds order;
    order.reserve(current.size());
    std::unordered_set<std::string_view> placed; // views into wanted and current, which outlive it
    auto place = [&](const std::string& id) {
        if (placed.insert(id).second) order.push_back(id);
    };
    for (const auto& id : wanted)
        if (exists(id)) place(id);
    // These ids are not checked for existence, so the current order must already be free of
    // removed lines.
    for (const auto& id : current) place(id);
    return order;
}

// Nodes one line's expansion may visit or make (inlining for the algebra
// service and for the graph's breakpoints): far more than any formula a
// person writes, far less than a chain of functions that each call the next
// twice with different arguments.
constexpr std::size_t kMaxExpansionWork = 100'000;

std::string joinNames(const std::set<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Gives "a is not defined" or "a, b are not defined", in sorted order because the names come from
// a set. They also travel separately, so a caller needn't parse the message.
Problem undefinedProblem(const std::set<std::string>& names) {
    std::string verb = names.size() == 1 ? " is not defined" : " are not defined";
    return {joinNames(names) + verb, std::vector<std::string>(names.begin(), names.end())};
}

LineResult errorResult(const Problem& p) {
    LineResult r;
    r.status = LineStatus::Error;
    r.message = p.message;
    r.undefinedNames = p.undefinedNames;
    return r;
}

LineResult valueResult(Value v) {
    LineResult r;
    r.status = LineStatus::Value;
    // The text has to be made before the value is moved into the result on the next line.
    r.text = formatValue(v);
    r.value = std::move(v);
    return r;
}

// An algebra answer that is infinite is the exact answer inf, not an
// undefined number (1/0 in plain arithmetic stays undefined).
bool markInfinite(LineResult& r) {
    // Acts on real infinities alone and returns whether it did. The exact form is cleared because
    // the text inf is already exact.
    if (!r.value || r.value->kind() != ValueKind::Num) return false;
    Complex z = r.value->num();
    if (z.im != 0 || !std::isinf(z.re)) return false;
    r.text = z.re > 0 ? "inf" : "-inf";
    r.exact.reset();
    return true;
}

// Decides whether recompute reports a line as changed. The value itself is not compared, so two
// values that show the same text count as equal. A new field of LineResult that callers display
// has to be added here, or its changes go unreported.
bool sameResult(const LineResult& a, const LineResult& b) {
    return a.status == b.status && a.message == b.message && a.pos == b.pos &&
           a.undefinedNames == b.undefinedNames && a.text == b.text && a.exact == b.exact &&
           a.numeric == b.numeric && a.name == b.name && a.params == b.params && a.formula == b.formula &&
           a.op == b.op && a.constant == b.constant && a.holds == b.holds && a.curve == b.curve &&
           a.unknowns == b.unknowns && a.graphable == b.graphable && a.special == b.special &&
           a.periodic == b.periodic;
}

NodePtr parseAnswer(const std::string& text) {
    try {
        return parseExpression(text);
    } catch (const MathError&) {
        // Replaces the parser's own error, which would read as a mistake in the user's line, with
        // one that names the answer.
        throw MathError("Couldn't read the symbolic result: " + text);
    }
}

// Primed calls are excluded because expand handles them separately, as derivatives of a user
// function.
const CallNode* symbolicOperationCall(const NodePtr& tree) {
    const auto* call = tree->as<CallNode>();
    return call && call->primes == 0 && isSymbolicOperation(call->name) ? call : nullptr;
}

// A tree whose expansion is one answer as the service wrote it: a symbolic
// operation, or a derivative f'(t) taken at a name that stays a symbol.
// Anything else combines an answer with other terms or values.
bool answerAsItCame(const NodePtr& tree, const std::function<bool(const std::string&)>& isValue) {
    if (symbolicOperationCall(tree)) return true;
    const auto* call = tree->as<CallNode>();
    if (!call || call->primes == 0 || call->args.size() != 1) return false;
    const auto* at = call->args[0]->as<IdentNode>();
    // f'(x) with x undefined passes, and its answer is shown as written. With a defined as 2,
    // f'(a) does not, since the answer then has a value put into it and may read better
    // simplified.
    return at && !isValue(at->name) && !isConstantName(at->name);
}

} // namespace

// What is known of one line apart from its result. setSource leaves either a statement or a parse
// error, and computeResult relies on having one of them. names is filled by indexMentions and must
// match the program's index for as long as indexed is set.
struct LineProgram::Entry {
    std::string source;
    std::optional<Statement> stmt;
    std::optional<MathError> parseError;
    std::set<std::string> names; // mentioned, with every part a split reading could give
    bool indexed = false;        // names worked out and entered in the program's index
    bool asks = false;           // holds a symbolic operation or a prime
};

namespace {

// Every name a tree mentions and every part of one (ab may read as a b once
// b is defined): a line can only change when one of these does.
void collectMentions(const NodePtr& tree, std::set<std::string>& out) {
    // For ab this adds a, ab and b, so a line that uses ab is found when a is defined later and
    // the name starts to read as a product.
    auto addParts = [&](const std::string& name) {
        for (size_t from = 0; from < name.size(); ++from)
            for (size_t len = 1; from + len <= name.size(); ++len) out.insert(name.substr(from, len));
    };
    if (const auto* id = tree->as<IdentNode>()) addParts(id->name);
    if (const auto* call = tree->as<CallNode>()) addParts(call->name);
    forEachChild(*tree, [&](const NodePtr& child) { collectMentions(child, out); });
}

// With names null it works out asks alone, which is much cheaper than collecting name parts;
// setSource uses it that way. asks is only ever raised, so the caller must start it at false.
void statementMentions(const Statement& stmt, std::set<std::string>* names, bool& asks) {
    std::vector<NodePtr> trees = visitKinds(
        stmt.body, [](const EmptyStatement&) { return std::vector<NodePtr>{}; },
        [&](const DefineStatement& d) {
            if (names) names->insert(d.name); // a redefinition depends on the line that owns the name
            return std::vector<NodePtr>{d.body};
        },
        [](const ExprStatement& e) { return std::vector<NodePtr>{e.expr}; },
        [](const RelationStatement& r) {
            return std::vector<NodePtr>{r.left, r.right};
        });
    // A restriction counts as part of the line: a change of a in {x > a} has to reach the line's
    // graph.
    if (stmt.restriction) trees.insert(trees.end(), stmt.restriction->begin(), stmt.restriction->end());
    for (const auto& t : trees) {
        if (names) collectMentions(t, *names);
        asks = asks || holdsSymbolic(t);
    }
}

} // namespace

// The definitions as evaluation sees them, with a per-recompute cache.
class LineProgram::LineEnvironment final : public Environment {
public:
    explicit LineEnvironment(const LineProgram& program) : m_program(program) {}

    // Evaluates a definition on first use and replays the outcome afterwards, whether it is a
    // value, a failure or a pending answer. Undefined names and functions give an empty result
    // instead of an exception.
    std::optional<Value> value(const std::string& name) const override {
        const DefineStatement* def = m_program.definition(name);
        if (!def || def->params) return std::nullopt;
        State& st = *m_program.m_state;
        std::string id = m_program.defining(name);
        if (st.problems.count(id)) throw MathError("Uses " + name + ", which has an error");
        auto cached = st.values.find(name);
        if (cached == st.values.end()) {
            // Cycles that name analysis can see are already recorded as problems. This catches a
            // name asked for again while its own evaluation is still running, which would
            // otherwise recurse without end.
            if (st.evaluating.count(name))
                throw MathError("Circular definition: " + name + " \u2192 " + name);
            st.evaluating.insert(name);
            Outcome<Value> outcome;
            try {
                NodePtr body = m_program.expandedBody(name);
                // Names can still be free after answers are put in, such as x left over from a
                // derivative. Such a body is a formula and has no number to give.
                auto undefined = m_program.unknownNames(body);
                if (!undefined.empty())
                    throw MathError(name + " is a formula in " + joinNames(undefined) + ", not a number");
                outcome.result = evaluate(body, *this, m_program.m_settings);
            } catch (const PendingError&) {
                outcome.pending = true;
            } catch (const MathError& e) {
                outcome.error = e.message;
                // An earlier problem is more precise and stays. Otherwise the message is kept for
                // the defining line, and the id is noted so that recompute can carry the problem
                // over while the line is untouched.
                if (!st.problems.count(id)) {
                    st.problems[id] = Problem{e.message, {}};
                    st.evaluationProblems.insert(id);
                }
            }
            // The mark is removed after failures as well, or a later request would be reported as
            // circular.
            st.evaluating.erase(name);
            cached = st.values.emplace(name, std::move(outcome)).first;
        }
        if (cached->second.pending) throw PendingError{};
        // Lines that use the name get this short text, while the defining line shows the original
        // message from problems.
        if (cached->second.error) throw MathError("Uses " + name + ", which has an error");
        return cached->second.result;
    }

    std::shared_ptr<const UserFunction> func(const std::string& name) const override {
        const DefineStatement* def = m_program.definition(name);
        if (!def || !def->params) return nullptr;
        // Checked before the body is fetched, so that a function with a recorded error can't be
        // called by another line.
        if (m_program.m_state->problems.count(m_program.defining(name)))
            throw MathError("Uses " + name + ", which has an error");
        return std::make_shared<UserFunction>(UserFunction{*def->params, m_program.expandedBody(name)});
    }

private:
    const LineProgram& m_program;
};

LineProgram::LineProgram(SettingsPatch overrides, SymbolicResolver* resolver)
    : m_resolver(resolver), m_state(std::make_unique<State>()) {
    if (overrides.angle) m_settings.angle = *overrides.angle;
    if (overrides.complex) m_settings.complex = *overrides.complex;
    // The environment keeps a reference to this program and works on its State, so it is made
    // after the State.
    m_state->env = std::make_unique<LineEnvironment>(*this);
}

LineProgram::~LineProgram() = default;

// Applies removals, then texts, then the order, and recomputes once for the whole batch. A
// definition and the lines that use it can therefore arrive in any sequence without passing
// through error states. The removed ids are returned after the changed ones.
LineIds LineProgram::apply(const Batch& batch) {
    LineIds removed;
    for (const auto& id : batch.remove) {
        // Must come before the erase, because the names to take out of the index are stored in the
        // entry.
        forgetMentions(id);
        if (!m_entries.erase(id)) continue;
        m_state->results.erase(id);
        m_state->edited.insert(id);
        removed.push_back(id);
    }
    if (!removed.empty()) // one pass over the order, not one search per removed line
        m_order.erase(std::remove_if(m_order.begin(), m_order.end(),
                                     [this](const std::string& id) { return !m_entries.count(id); }),
                      m_order.end());
    // Texts are set before the order is applied, so the wanted order can place lines that are new
    // in this batch.
    for (const auto& [id, source] : batch.set) setSource(id, source);
    if (batch.order)
        m_order = mergedOrder(*batch.order, m_order,
                              [this](const std::string& id) { return m_entries.count(id) > 0; });
    LineIds changed = recompute();
    changed.insert(changed.end(), removed.begin(), removed.end());
    return changed;
}

// The returned ids may include other lines, since a new text can change whatever depends on it.
LineIds LineProgram::set(const std::string& id, const std::string& source) {
    setSource(id, source);
    return recompute();
}

void LineProgram::setSource(const std::string& id, const std::string& source) {
    auto& entry = m_entries[id];
    if (!entry) {
        entry = std::make_unique<Entry>();
        // New lines go to the end. This also keeps entries and order in step, which remove()
        // relies on.
        m_order.push_back(id);
    }
    // The index is cleaned with the old names, so this has to run before names is cleared below.
    forgetMentions(id);
    entry->source = source;
    entry->stmt.reset();
    entry->parseError.reset();
    entry->names.clear();
    entry->asks = false;
    try {
        entry->stmt = withImplicitDefinition(parseStatement(source));
        // Only asks is needed right away; collecting the names waits until an edit calls for the
        // index.
        statementMentions(*entry->stmt, nullptr, entry->asks);
    } catch (const MathError& e) {
        // A text that doesn't parse is not thrown to the caller. It is kept and becomes the line's
        // result in computeResult.
        entry->parseError = e;
    }
    m_state->edited.insert(id);
}

// The index of mentioned names is built when an edit first needs it: a file
// read in one batch and worked out once never pays for it.
void LineProgram::indexMentions() const {
    for (const auto& [id, entry] : m_entries) {
        if (entry->indexed) continue;
        // Set also for lines that failed to parse: they have no names, and the mark saves looking
        // at them again.
        entry->indexed = true;
        if (!entry->stmt) continue;
        bool asks = false;
        // The asks value found here is thrown away because setSource has already stored it.
        statementMentions(*entry->stmt, &entry->names, asks);
        for (const auto& name : entry->names) m_state->mentions[name].insert(id);
    }
}

void LineProgram::forgetMentions(const std::string& id) {
    auto it = m_entries.find(id);
    // A line that isn't indexed has left nothing in the index, so there is nothing to undo.
    if (it == m_entries.end() || !it->second || !it->second->indexed) return;
    it->second->indexed = false;
    for (const auto& name : it->second->names) {
        auto users = m_state->mentions.find(name);
        if (users == m_state->mentions.end()) continue;
        users->second.erase(id);
        // Dropping empty sets keeps names that nobody mentions any more from piling up over a long
        // session of edits.
        if (users->second.empty()) m_state->mentions.erase(users);
    }
}

LineIds LineProgram::setOrder(const LineIds& ids) {
    // The order decides which of two definitions owns a name, so a move can change results though
    // no text did. recompute notices this by comparing owners.
    m_order = mergedOrder(ids, m_order, [this](const std::string& id) { return m_entries.count(id) > 0; });
    return recompute();
}

LineIds LineProgram::remove(const std::string& id) {
    forgetMentions(id);
    if (!m_entries.erase(id)) return recompute();
    m_state->edited.insert(id);
    // The search can't fail, as an entry and its place in the order are created together in
    // setSource.
    m_order.erase(std::find(m_order.begin(), m_order.end(), id));
    m_state->results.erase(id);
    LineIds changed = recompute();
    // The removed line is reported too, since its result is gone.
    changed.push_back(id);
    return changed;
}

LineIds LineProgram::updateSettings(const SettingsPatch& patch) {
    EngineSettings before = m_settings;
    if (patch.angle) m_settings.angle = *patch.angle;
    if (patch.complex) m_settings.complex = *patch.complex;
    // The angle unit and the complex setting can affect any value, so no result is kept when they
    // differ. Setting the same values again costs an ordinary recompute.
    if (!(m_settings == before)) m_state->everything = true;
    LineIds changed = recompute();
    // A curve like y = sin(x) keeps its result record but draws differently:
    // every line counts as changed when the calculation settings do.
    return m_settings == before ? changed : m_order;
}

LineIds LineProgram::setResolver(SymbolicResolver* resolver) {
    // The program stores the pointer without owning it, so a resolver must outlive its use here.
    // Null is allowed: operations then report an error, and simplification leaves trees as they
    // are.
    m_resolver = resolver;
    m_state->everything = true;
    return recompute();
}

// With no edit pending this still redoes the lines that wait for or depend on an answer, which is
// how an answer that has arrived reaches its line.
LineIds LineProgram::refresh() { return recompute(); }

LineIds LineProgram::setHeld(bool held) {
    // Nothing changes if the state is the same, so the work of a full recompute is avoided.
    if (m_held == held) return {};
    m_held = held;
    m_state->everything = true;
    return recompute();
}

bool LineProgram::has(const std::string& id) const { return m_entries.count(id) > 0; }

const LineResult& LineProgram::result(const std::string& id) const {
    // An unknown id gets a shared blank result, so callers always receive a valid reference. For a
    // real line it refers into the stored results and should not be held across an edit.
    static const LineResult kEmpty;
    auto it = m_state->results.find(id);
    return it == m_state->results.end() ? kEmpty : it->second;
}

std::string LineProgram::source(const std::string& id) const {
    auto it = m_entries.find(id);
    return it == m_entries.end() ? std::string() : it->second->source;
}

// Null means either an unknown id or a line that doesn't parse; callers treat both the same way.
const Statement* LineProgram::statement(const std::string& id) const {
    auto it = m_entries.find(id);
    return it != m_entries.end() && it->second->stmt ? &*it->second->stmt : nullptr;
}

const Environment& LineProgram::environment() const { return *m_state->env; }

std::string LineProgram::defining(const std::string& name) const {
    auto it = m_state->owners.find(name);
    return it == m_state->owners.end() ? std::string() : it->second;
}

// Returns the definition that owns the name. A second definition of the same name on another line
// is never found here.
const DefineStatement* LineProgram::definition(const std::string& name) const {
    std::string id = defining(name);
    if (id.empty()) return nullptr;
    const Statement* stmt = statement(id);
    return stmt ? stmt->as<DefineStatement>() : nullptr;
}

bool LineProgram::known(const std::string& name) const {
    return m_state->owners.count(name) || isConstantName(name);
}

bool LineProgram::isFunction(const std::string& name) const {
    // The user's definition is asked first, so a value named like a library function reads as a
    // value.
    if (const DefineStatement* def = definition(name)) return def->params.has_value();
    return isLibraryFunction(name);
}

// Names in bound, such as a function's parameters, count as known. Everything else is judged by
// the current owners, so the answer can change after any recompute.
std::set<std::string> LineProgram::unknownNames(const NodePtr& tree,
                                                const std::set<std::string>& bound) const {
    NameScope scope{[this](const std::string& n) { return m_state->owners.count(n) > 0; },
                    [this](const std::string& n) { return isFunction(n); }};
    return analyseNames(tree, bound, scope).undefined;
}

std::vector<Definition> LineProgram::definitions() const {
    std::vector<Definition> out;
    for (const auto& id : m_order) {
        const Statement* stmt = statement(id);
        const auto* def = stmt ? stmt->as<DefineStatement>() : nullptr;
        // Definitions that lost their name to an earlier line or tried to take a reserved one are
        // left out.
        if (def && defining(def->name) == id)
            out.push_back({id, def->name, def->isMutable, def->params, m_entries.at(id)->source});
    }
    return out;
}

// Runs in a fixed order: owners, name analysis and cycles first, as these can change for lines
// nobody edited; then the choice of lines to redo by comparing with the previous owners and
// problems; then the removal of their caches; and last their results. Returns the lines whose
// visible result differs.
LineIds LineProgram::recompute() {
    State& st = *m_state;
    std::map<std::string, std::string> oldOwners = std::move(st.owners);
    std::map<std::string, Problem> oldAnalysis = std::move(st.analysisProblems);
    std::map<std::string, Problem> oldProblems = std::move(st.problems);
    st.owners.clear();
    st.problems.clear();
    st.analysisProblems.clear();
    st.evaluating.clear();
    st.inlining.clear();
    // The assembled list is dropped even if no line changed, as the order may have. The per-line
    // graph records are kept until their line is touched.
    st.graphables.reset();
    st.graphIssues.clear();

    // Ownership, in line order.
    std::vector<std::string> definedNames;
    for (const auto& id : m_order) {
        const Statement* stmt = statement(id);
        const auto* def = stmt ? stmt->as<DefineStatement>() : nullptr;
        if (!def) continue;
        if (isReservedName(def->name)) {
            // A line with a reserved or taken name gets a problem and no ownership, so lines using
            // the name keep reading the built-in or the first definition.
            st.problems[id] = {def->name + " is a built-in name and can't be redefined", {}};
        } else if (auto owner = st.owners.find(def->name); owner != st.owners.end()) {
            const DefineStatement* first = statement(owner->second)->as<DefineStatement>();
            st.problems[id] = {first->isMutable ? def->name + " is already defined on another line"
                                                : def->name + " is a const and can't be redefined",
                               {}};
        } else {
            // The first line in order wins: with a = 1 above a = 2, the second line reports the
            // error.
            st.owners[def->name] = id;
            definedNames.push_back(def->name);
        }
    }

    // Name analysis of every owned definition, then cycles. While the same
    // names are defined, a definition on a line not edited reads the same.
    std::vector<std::pair<std::string, bool>> kinds; // in line order, with whether each has parameters
    kinds.reserve(definedNames.size());
    for (const auto& name : definedNames) kinds.emplace_back(name, definition(name)->params.has_value());
    // The comparison includes the order and whether a name is a function, since either can change
    // how names split, how calls read and how a cycle is described.
    bool sameNames = !st.everything && kinds == st.definedKinds;
    bool referencesChanged = !sameNames;
    if (!sameNames) st.analyses.clear();
    NameScope scope{[this](const std::string& n) { return m_state->owners.count(n) > 0; },
                    [this](const std::string& n) { return isFunction(n); }};
    for (const auto& name : definedNames) {
        std::string id = defining(name);
        State::Analysis& analysis = st.analyses[name];
        // Reuse needs the same owning line as well as no edit, because the name may have passed to
        // another line whose text is old but was not analysed for it.
        if (analysis.id != id || st.edited.count(id)) {
            const DefineStatement* def = definition(name);
            std::set<std::string> bound;
            if (def->params) bound.insert(def->params->begin(), def->params->end());
            NameUse use = analyseNames(def->body, bound, scope);
            // Cycles depend on references alone, so editing a = 1 to a = 2 skips the cycle search.
            if (use.references != analysis.use.references) referencesChanged = true;
            analysis = {id, std::move(use)};
        }
        // Problems were cleared above, so they are recorded again from a reused analysis too.
        if (!analysis.use.undefined.empty()) st.problems[id] = undefinedProblem(analysis.use.undefined);
    }
    // Cycles are searched in line order, which names the members in the order found.
    if (referencesChanged) {
        std::map<std::string, std::vector<std::string>> references;
        // analyses was cleared if the set of names changed, so it holds the current definitions
        // and nothing older.
        for (const auto& [name, analysis] : st.analyses) references[name] = analysis.use.references;
        st.cycles = findCycles(definedNames, references);
    }
    st.definedKinds = std::move(kinds);
    for (const auto& cycle : st.cycles) {
        std::string text;
        for (const auto& n : cycle) text += n + " \u2192 ";
        text += cycle.front();
        // Every member of a cycle gets the same text, for example a → b → a, and it replaces an
        // undefined-name problem on the same line.
        for (const auto& n : cycle) st.problems[defining(n)] = {"Circular definition: " + text, {}};
    }
    // The snapshot is taken before evaluation adds problems of its own, so the next recompute
    // compares results of the same analysis.
    st.analysisProblems = st.problems;

    // Only the lines an edit can reach are worked out again; the others keep
    // their results, values, bodies and graphs, which are the same as a
    // recompute from scratch would give.
    bool everything = st.everything;
    std::set<std::string> touched;
    // Reads the edited ids and the previous results, so it must run before either is cleared.
    if (!everything) touched = linesToWorkOut(oldOwners, oldAnalysis, st.results);
    st.everything = false;
    st.edited.clear();
    if (everything) {
        st.bodies.clear();
        st.values.clear();
        st.inlinedValues.clear();
        st.inlinedBodies.clear();
        st.oversizedBodies.clear();
        st.graphRecords.clear();
        st.evaluationProblems.clear();
    } else {
        // Values and inlined trees are stored by name, while bodies and graphs are stored by line
        // id, so each kind has to be dropped by its own key.
        auto forget = [&](const std::string& name) {
            st.values.erase(name);
            st.inlinedValues.erase(name);
            st.inlinedBodies.erase(name);
            st.oversizedBodies.erase(name);
        };
        // Old and new owners are both searched: a name may have vanished, appeared or moved, and a
        // cached value under it would otherwise be served for the wrong definition.
        for (const auto& [name, id] : oldOwners)
            if (touched.count(id)) forget(name);
        for (const auto& [name, id] : st.owners)
            if (touched.count(id)) forget(name);
        for (const auto& id : touched) {
            st.bodies.erase(id);
            st.graphRecords.erase(id);
            st.evaluationProblems.erase(id);
        }
        // Problems that evaluating an untouched definition recorded still hold.
        for (const auto& id : st.evaluationProblems)
            if (auto p = oldProblems.find(id); p != oldProblems.end() && !st.problems.count(id))
                st.problems[id] = p->second;
    }

    std::map<std::string, LineResult> old;
    // In a full run the old results are set aside for comparison, so nothing from a previous state
    // remains in the map.
    if (everything) old = std::exchange(st.results, {});
    LineIds changed;
    for (const auto& id : m_order) {
        // An untouched line keeps its stored result and is not reported.
        if (!everything && !touched.count(id)) continue;
        LineResult now = computeResult(id);
        const auto& before = everything ? old : st.results;
        auto it = before.find(id);
        // The comparison must come before the store below, because in a partial run both use the
        // same map.
        bool differs = it == before.end() || !sameResult(it->second, now);
        st.results[id] = std::move(now);
        if (differs) changed.push_back(id);
    }
    return changed;
}

// The lines whose result can differ from the last recompute's: the lines set
// or removed, lines whose ownership, name or cycle problem changed, lines that
// talk to the algebra service (an answer may have come), and, through every
// name such a line defines or a changed owner gives, every line mentioning it.
std::set<std::string> LineProgram::linesToWorkOut(const std::map<std::string, std::string>& oldOwners,
                                                  const std::map<std::string, Problem>& oldProblems,
                                                  const std::map<std::string, LineResult>& oldResults) const {
    // The spread below finds dependants through the index, so lines changed since the last time
    // have to be entered first.
    indexMentions();
    const State& st = *m_state;
    std::set<std::string> lines;
    std::set<std::string> names;
    std::vector<std::string> lineQueue;
    std::vector<std::string> nameQueue;
    auto markLine = [&](const std::string& id) {
        // A line is queued on its first mark only, which makes the spread end even when
        // definitions refer to each other in a circle.
        if (lines.insert(id).second) lineQueue.push_back(id);
    };
    auto markName = [&](const std::string& name) {
        if (names.insert(name).second) nameQueue.push_back(name);
    };
    for (const auto& id : st.edited) markLine(id);
    for (const auto& [name, id] : oldOwners) {
        // A name that disappeared or moved changes what its users read, even though their own text
        // is the same.
        auto now = st.owners.find(name);
        if (now == st.owners.end() || now->second != id) markName(name);
    }
    for (const auto& [name, id] : st.owners)
        if (!oldOwners.count(name)) markName(name);
    auto sameProblem = [](const Problem& a, const Problem& b) {
        return a.message == b.message && a.undefinedNames == b.undefinedNames;
    };
    for (const auto& [id, problem] : oldProblems) {
        auto now = st.analysisProblems.find(id);
        // Problems are compared in both directions: here those that went away or changed, below
        // those that are new.
        if (now == st.analysisProblems.end() || !sameProblem(now->second, problem)) markLine(id);
    }
    for (const auto& [id, problem] : st.analysisProblems)
        if (!oldProblems.count(id)) markLine(id);
    for (const auto& [id, entry] : m_entries)
        if (entry->asks) markLine(id);
    // A relation like x^2 = 4 is sent to be solved although its text holds no symbolic operation,
    // so asks misses it and its status has to be checked.
    for (const auto& [id, r] : oldResults)
        if (r.status == LineStatus::Pending || r.status == LineStatus::Solved) markLine(id);

    while (!lineQueue.empty() || !nameQueue.empty()) {
        while (!lineQueue.empty()) {
            std::string id = std::move(lineQueue.back());
            lineQueue.pop_back();
            const Statement* stmt = statement(id);
            const auto* def = stmt ? stmt->as<DefineStatement>() : nullptr;
            // With a = 1, b = a + 1 and c = 2b, editing a marks the name a, then the line of b,
            // then the name b and finally the line of c.
            if (def) markName(def->name); // a name given up shows as a changed owner
        }
        while (!nameQueue.empty()) {
            std::string name = std::move(nameQueue.back());
            nameQueue.pop_back();
            if (auto users = st.mentions.find(name); users != st.mentions.end())
                for (const auto& id : users->second) markLine(id);
            if (auto owner = st.owners.find(name); owner != st.owners.end()) markLine(owner->second);
            // The line that used to own the name is included as well, because it may now have to
            // report a conflict.
            if (auto owner = oldOwners.find(name); owner != oldOwners.end()) markLine(owner->second);
        }
    }
    return lines;
}

// Call this before any work that inlines trees for a new line; otherwise the cost of earlier lines
// counts against it.
void LineProgram::startLineBudget() const { m_state->expansionWork = 0; }

void LineProgram::chargeExpansion(std::size_t work) const {
    m_state->expansionWork += work;
    // A total of exactly 100,000 still passes. The exception ends up as an error on the line being
    // worked out.
    if (m_state->expansionWork > kMaxExpansionWork) throw MathError(kTooLargeMessage);
}

LineResult LineProgram::computeResult(const std::string& id) {
    startLineBudget();
    const Entry& entry = *m_entries.at(id);
    // Comes before the hold check, so a syntax error is still shown with its position while the
    // program is held.
    if (entry.parseError) {
        LineResult r;
        r.status = LineStatus::Error;
        r.message = entry.parseError->message;
        r.pos = entry.parseError->pos;
        return r;
    }
    const Statement& stmt = *entry.stmt;
    if (m_held && !stmt.as<EmptyStatement>()) return errorResult({kHeldMessage, {}});
    const auto* def = stmt.as<DefineStatement>();
    try {
        return visitKinds(
            stmt.body, [](const EmptyStatement&) { return LineResult{}; },
            [&](const DefineStatement& d) { return defineResult(id, d); },
            [&](const ExprStatement& e) { return exprResult(e.expr); },
            [&](const RelationStatement& rel) { return relationResult(rel); });
    } catch (const PendingError&) {
        LineResult r;
        r.status = LineStatus::Pending;
        return r;
    } catch (const MathError& e) {
        if (def) {
            // The recorded problem holds the original cause, while the exception may be the
            // generic "Uses a, which has an error", which makes no sense on the line of a itself.
            auto problem = m_state->problems.find(id);
            if (problem != m_state->problems.end()) return errorResult(problem->second);
        }
        return errorResult({e.message, {}});
    }
}

LineResult LineProgram::defineResult(const std::string& id, const DefineStatement& def) {
    // Must come first: the code below assumes that this line owns its name, and a line with a
    // duplicate or reserved name doesn't.
    if (auto problem = m_state->problems.find(id); problem != m_state->problems.end())
        return errorResult(problem->second);
    bool symbolic = holdsSymbolic(def.body);
    auto isValueName = [this](const std::string& n) { return definesValue(n); };
    if (def.params) {
        LineResult r;
        r.status = LineStatus::Function;
        r.name = def.name;
        r.params = *def.params;
        // An ordinary function is not evaluated here, so mistakes that depend on the argument show
        // up where it is called.
        if (!symbolic) return r;
        NodePtr body = expandedBody(def.name);
        std::set<std::string> params(def.params->begin(), def.params->end());
        auto undefined = unknownNames(body, params);
        if (!undefined.empty()) return errorResult(undefinedProblem(undefined));
        // For g(x) = f'(x) + 1 the answer and the rest are simplified into one formula. For g(x) =
        // f'(x) the answer is shown as it came, without another request.
        if (!answerAsItCame(def.body, isValueName)) {
            bool awaiting = false;
            body = simplified(body, params, awaiting);
            // The line waits instead of showing a formula that would be rewritten a moment later.
            if (awaiting) throw PendingError{};
        }
        r.formula = treeToText(body);
        return r;
    }
    if (symbolic) {
        NodePtr body = expandedBody(def.name);
        // A value definition whose answer still has free names is shown as a formula. If nothing
        // is free, it continues below and is evaluated like any other value.
        if (!unknownNames(body).empty()) {
            if (!answerAsItCame(def.body, isValueName)) {
                bool awaiting = false;
                body = simplified(body, {}, awaiting);
                if (awaiting) throw PendingError{};
            }
            LineResult r;
            r.status = LineStatus::Symbolic;
            r.text = treeToText(body);
            if (const auto* call = symbolicOperationCall(def.body)) r.op = call->name;
            return r;
        }
    }
    // The result can't be empty: the line owns the name and the definition has no parameters.
    // Failures leave as exceptions and are handled in computeResult.
    LineResult r = valueResult(*m_state->env->value(def.name));
    if (symbolic) markInfinite(r);
    return r;
}

LineResult LineProgram::exprResult(const NodePtr& expr) {
    const Environment& env = *m_state->env;
    // Recognised before names are checked, because x and y in the formulas would otherwise be
    // reported as undefined. A user definition with one of these names takes precedence and is
    // treated as an ordinary call.
    if (const auto* call = expr->as<CallNode>();
        call && call->primes == 0 && (call->name == "slopefield" || call->name == "vectorfield") &&
        !m_state->owners.count(call->name)) {
        if (call->name == "slopefield" && call->args.empty())
            throw MathError("Write slopefield(f), for dy/dx = f(x, y)");
        if (call->name == "vectorfield" && call->args.size() < 2)
            throw MathError("Write vectorfield(P, Q), for the arrows (P, Q) at (x, y)");
        LineResult r;
        r.status = LineStatus::Curve;
        r.curve = "field";
        return r;
    }

    bool involved = holdsSymbolic(expr);
    bool usedAnswer = false;
    std::optional<SymbolicAnswer> answer;
    std::optional<std::string> op;
    NodePtr working;
    // An operation that makes up the whole line is asked for here and not through expand, which
    // passes on the expression alone. This way the display text, the approximation and the special
    // and numeric marks remain available.
    if (const auto* call = symbolicOperationCall(expr)) {
        op = call->name;
        NodeList args;
        for (const auto& a : call->args) args.push_back(expand(a, {}, usedAnswer));
        answer = ask(call->name, args, {});
        usedAnswer = true;
        // A solution list or an answer without an expression can't be evaluated, so its text is
        // the result. The display form is preferred over the plain expression.
        if (call->name == "solve" || !answer->expr) {
            LineResult r;
            r.status = LineStatus::Solved;
            r.text = answer->display ? *answer->display : answer->expr ? *answer->expr : std::string();
            r.special = answer->special;
            r.periodic = answer->periodic;
            r.numeric = answer->numeric;
            return r;
        }
        working = parseAnswer(*answer->expr);
    } else {
        working = expand(expr, {}, usedAnswer);
    }
    // An answer combined with other terms reads as one simplified formula;
    // a value is shown at once, its exact form once the service has it.
    bool awaiting = false;
    auto isValueName = [this](const std::string& n) { return definesValue(n); };
    // On success this also replaces answer with the reply, so the approximation and numeric mark
    // used below belong to the simplified tree.
    if (usedAnswer && !answerAsItCame(expr, isValueName))
        working = simplified(working, {}, awaiting, &answer);

    auto undefined = unknownNames(working);
    // A pair whose one free name is t, like (t, t^2), is a curve. With any other free name it goes
    // on to the error or the symbolic result.
    if (working->is<TupleNode>() && !undefined.empty() && undefined == std::set<std::string>{"t"}) {
        LineResult r;
        r.status = LineStatus::Curve;
        r.curve = "parametric";
        return r;
    }
    auto symbolicResult = [&] {
        // A formula is held back until it is simplified, whereas a line that evaluates to a value
        // is shown at once.
        if (awaiting) throw PendingError{};
        LineResult r;
        r.status = LineStatus::Symbolic;
        r.text = treeToText(working);
        r.op = op;
        r.constant = answer && answer->constant;
        return r;
    };
    auto approximation = [&] {
        // Callers must check that approx is present. The value comes from the approximation, and
        // the working tree supplies the exact form beside it.
        LineResult r = valueResult(evaluate(parseAnswer(*answer->approx), env, m_settings));
        r.exact = treeToText(working);
        return r;
    };
    // An approximation wins over free names. Without one, a line with no symbolic part has simply
    // used undefined names, while a symbolic line is shown as a formula.
    if (!undefined.empty()) {
        if (answer && answer->approx) return approximation();
        if (!involved) return errorResult(undefinedProblem(undefined));
        return symbolicResult();
    }
    Value v;
    try {
        v = evaluate(working, env, m_settings);
    } catch (const MathError&) {
        // A plain line reports its evaluation error. For a symbolic one the answer is still worth
        // showing, so the failure turns into an approximation or a formula.
        if (!involved) throw;
        if (answer && answer->approx) return approximation();
        return symbolicResult();
    }
    LineResult r = valueResult(std::move(v));
    // Returning here keeps an infinite answer from getting an exact form below.
    if (usedAnswer && markInfinite(r)) return r;
    if (answer && answer->numeric) {
        // A numeric answer has no exact form, so the line is marked and none is offered.
        r.numeric = true;
    } else if (usedAnswer && !awaiting && !namesUserValue(working)) {
        // An answer of 1/3 shows its decimal value with 1/3 as the exact form. If both texts are
        // the same, as for a whole number, the exact form would add nothing and is left out.
        std::string exact = treeToText(working);
        if (exact != r.text) r.exact = exact;
    }
    return r;
}

LineResult LineProgram::relationResult(const RelationStatement& rel) {
    bool used = false;
    NodePtr left = expand(rel.left, {}, used);
    NodePtr right = expand(rel.right, {}, used);
    auto leftNames = unknownNames(left);
    auto rightNames = unknownNames(right);
    std::set<std::string> all = leftNames;
    all.insert(rightNames.begin(), rightNames.end());

    // The name must also be unknown: once the user defines r, the relation r = 2 compares two
    // numbers and is no longer polar.
    auto bare = [](const NodePtr& side, const std::set<std::string>& names, const char* name) {
        const auto* id = side->as<IdentNode>();
        return id && id->name == name && names.count(name);
    };
    // True for an empty set as well, so r = 2 counts as polar. The surface test asks separately
    // for a name, so z = 3 is left to the branches below.
    auto onlyFrom = [](const std::set<std::string>& names, std::initializer_list<const char*> allowed) {
        return std::all_of(names.begin(), names.end(), [&](const std::string& n) {
            return std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return n == a; });
        });
    };
    LineResult r;
    if ((bare(left, leftNames, "r") && onlyFrom(rightNames, {"θ", "theta"})) ||
        (bare(right, rightNames, "r") && onlyFrom(leftNames, {"θ", "theta"}))) {
        r.status = LineStatus::Curve;
        r.curve = "polar";
        return r;
    }
    if ((bare(left, leftNames, "z") && !rightNames.empty() && onlyFrom(rightNames, {"x", "y"})) ||
        (bare(right, rightNames, "z") && !leftNames.empty() && onlyFrom(leftNames, {"x", "y"}))) {
        r.status = LineStatus::Curve;
        r.curve = "surface";
        return r;
    }
    // With no unknowns the sides are evaluated and compared: 1 + 1 = 2 holds.
    if (all.empty()) {
        const Environment& env = *m_state->env;
        r.status = LineStatus::Relation;
        r.holds = compareValues(rel.op, evaluate(left, env, m_settings), evaluate(right, env, m_settings));
        return r;
    }
    // One unknown makes the relation a question to solve, if there is a resolver. Without one it
    // falls through and is shown as an equation.
    if (all.size() == 1 && m_resolver) {
        SymbolicAnswer answer = ask("solve", {makeRel(rel.op, left, right)}, {});
        r.status = LineStatus::Solved;
        r.text = answer.display ? *answer.display : answer.expr ? *answer.expr : std::string();
        r.special = answer.special;
        r.periodic = answer.periodic;
        r.numeric = answer.numeric;
        return r;
    }
    r.status = LineStatus::Equation;
    r.unknowns.assign(all.begin(), all.end());
    // graphable is set when the unknowns are x and y and nothing else. Other names are listed as
    // undefined without turning the line into an error.
    r.graphable = onlyFrom(all, {"x", "y"});
    for (const auto& n : all)
        if (n != "x" && n != "y") r.undefinedNames.push_back(n);
    return r;
}

// Symbolic operations and primes replaced by the algebra service's answers.
NodePtr LineProgram::expand(const NodePtr& tree, const std::set<std::string>& bound, bool& usedAnswer) const {
    // Returns the same tree, not a copy, when there is nothing to replace, so ordinary formulas
    // cost no rebuilding.
    if (!holdsSymbolic(tree)) return tree;
    const auto* call = tree->as<CallNode>();
    if (call && call->primes > 0) {
        std::string marks(static_cast<size_t>(call->primes), '\'');
        std::string shown = call->name + marks;
        const DefineStatement* def = definition(call->name);
        if (!def || !def->params)
            throw MathError(shown + "(x) needs a function defined with let " + call->name + "(x) = \u2026");
        if (def->params->size() != 1) throw MathError(shown + " needs a function of one variable");
        if (call->args.size() != 1)
            throw MathError(shown + " takes 1 argument, got " + std::to_string(call->args.size()));
        // Asking about a function with a known error would yield a second, less helpful message.
        if (m_state->problems.count(defining(call->name)))
            throw MathError("Uses " + call->name + ", which has an error");
        const std::string& param = (*def->params)[0];
        // The parameter is bound so that it stays a symbol even if some line defines a value with
        // the same name.
        NodePtr body = inlineTree(expandedBody(call->name), {param});
        NodePtr argument = expand(call->args[0], bound, usedAnswer);
        // The derivative is taken in the parameter first and the argument put in afterwards. For
        // f(x) = x^3, f''(2) asks for the second derivative, gets 6x and becomes 6 · 2; putting 2
        // in first would differentiate a constant.
        SymbolicAnswer answer =
            ask("diff", {body, makeIdent(param), makeNum(static_cast<double>(call->primes))}, {param});
        usedAnswer = true;
        if (!answer.expr)
            throw MathError(
                "The result of diff can be shown on its own line, but not used inside a calculation");
        return substitute(parseAnswer(*answer.expr), {{param, argument}});
    }
    if (call && isSymbolicOperation(call->name)) {
        NodeList args;
        // Inner operations are answered first, so an outer one is asked with finished arguments.
        // If an inner answer is missing, PendingError leaves before the outer request is made.
        for (const auto& a : call->args) args.push_back(expand(a, bound, usedAnswer));
        SymbolicAnswer answer = ask(call->name, args, bound);
        usedAnswer = true;
        // Answers that exist as display text alone, as a list of solutions may, have no tree to
        // place into a larger formula.
        if (!answer.expr)
            throw MathError("The result of " + call->name +
                            " can be shown on its own line, but not used inside a calculation");
        return parseAnswer(*answer.expr);
    }
    // Rebuild the children that hold symbolic parts.
    return mapChildren(tree, [&](const NodePtr& n) { return expand(n, bound, usedAnswer); });
}

// The name must have an owning definition. The outcome is stored under the line's id, failures and
// pending answers included, so a body is expanded once however many lines use it. Lines that ask
// the service are redone in every recompute, which is how a stored pending outcome is renewed.
NodePtr LineProgram::expandedBody(const std::string& name) const {
    State& st = *m_state;
    std::string id = defining(name);
    auto cached = st.bodies.find(id);
    if (cached == st.bodies.end()) {
        const DefineStatement* def = definition(name);
        Outcome<NodePtr> outcome;
        try {
            bool used = false;
            std::set<std::string> bound;
            // Parameters stay symbols in requests made from the body, whatever other lines define
            // under those names.
            if (def->params) bound.insert(def->params->begin(), def->params->end());
            outcome.result = expand(def->body, bound, used);
        } catch (const PendingError&) {
            outcome.pending = true;
        } catch (const MathError& e) {
            outcome.error = e.message;
            // The cause is recorded for the defining line, as in the environment's value(), while
            // the callers get the general text thrown below.
            if (!st.problems.count(id)) {
                st.problems[id] = Problem{e.message, {}};
                st.evaluationProblems.insert(id);
            }
        }
        cached = st.bodies.emplace(id, std::move(outcome)).first;
    }
    if (cached->second.pending) throw PendingError{};
    if (cached->second.error) throw MathError("Uses " + name + ", which has an error");
    return *cached->second.result;
}

SymbolicAnswer LineProgram::ask(const std::string& op, const NodeList& args,
                                const std::set<std::string>& bound) const {
    if (!m_resolver) throw MathError(op + " needs the symbolic engine, which isn't loaded here");
    NodeList inlined;
    // User names are replaced first, so what is sent depends on the arguments and the settings and
    // not on other lines of the worksheet.
    for (const auto& a : args) inlined.push_back(inlineTree(a, bound));
    auto answer = m_resolver->resolve(op, inlined, m_settings);
    // A missing reply means it is not there yet and makes the line pending. A reply that is not ok
    // is final and becomes the line's error.
    if (!answer) throw PendingError{};
    if (!answer->ok) throw MathError(answer->error);
    return *answer;
}

// A function's body made self-contained once per recompute and shared by
// every call: f(x) + f(x) inlines f once.
NodePtr LineProgram::inlinedBody(const std::string& name) const {
    State& st = *m_state;
    if (auto it = st.inlinedBodies.find(name); it != st.inlinedBodies.end()) return it->second;
    // Too large once is too large for every line: the others fail at once
    // instead of each spending its whole budget again.
    if (st.oversizedBodies.count(name)) throw MathError(kTooLargeMessage);
    const DefineStatement* def = definition(name);
    try {
        // The parameters stay free in the stored body, so each call needs just a substitution and
        // pays for that alone.
        NodePtr body =
            inlineTree(expandedBody(name), std::set<std::string>(def->params->begin(), def->params->end()));
        return st.inlinedBodies.emplace(name, std::move(body)).first->second;
    } catch (const MathError& e) {
        // Other errors are not remembered here, since they are already recorded elsewhere or are
        // found again at little cost.
        if (e.message == kTooLargeMessage) st.oversizedBodies.insert(name);
        throw;
    }
}

// The working tree simplified once by the algebra service (user values
// inlined), or the tree as it was when the service can't simplify it or has
// not answered yet (awaiting is then set).
NodePtr LineProgram::simplified(const NodePtr& working, const std::set<std::string>& bound, bool& awaiting,
                                std::optional<SymbolicAnswer>* answer) const {
    if (!m_resolver) return working;
    // Asked directly and not through ask(), which would throw for a missing or failed reply.
    // Simplifying is optional, so the tree must survive both.
    auto reply = m_resolver->resolve("simplify", {inlineTree(working, bound)}, m_settings);
    if (!reply) {
        awaiting = true;
        return working;
    }
    if (!reply->ok || !reply->expr) return working;
    try {
        NodePtr tree = parseExpression(*reply->expr);
        // The caller's answer is replaced after the reply has parsed, so it never describes a tree
        // that was not used.
        if (answer) *answer = *reply;
        return tree;
    } catch (const MathError&) {
        return working;
    }
}

// Whether a tree still names a value some line defines (an exact form that
// would only restate the line).
bool LineProgram::namesUserValue(const NodePtr& tree, const std::set<std::string>& bound) const {
    NameScope scope{[this](const std::string& n) { return m_state->owners.count(n) > 0; },
                    [this](const std::string& n) { return isFunction(n); }};
    for (const auto& name : analyseNames(tree, bound, scope).references)
        if (definesValue(name)) return true;
    return false;
}

// False for functions and for unknown names, so a true result means env->value may be asked for
// it.
bool LineProgram::definesValue(const std::string& name) const {
    const DefineStatement* def = definition(name);
    return def && !def->params;
}

// Makes a tree self-contained for the algebra service.
NodePtr LineProgram::inlineTree(const NodePtr& tree, const std::set<std::string>& bound) const {
    // One unit is charged for each node visited, before any work on it, so a runaway expansion
    // stops early instead of using up memory first.
    chargeExpansion(1);
    auto isValueName = [&](const std::string& n) {
        if (bound.count(n)) return true;
        const DefineStatement* def = definition(n);
        return def && !def->params;
    };
    auto recurse = [&](const NodePtr& n) { return inlineTree(n, bound); };

    return visitKinds(
        tree->kind,
        [&](const BinaryNode& b) {
            // The rewritten node is sent through again rather than returned, because its own parts
            // still have to be inlined.
            if (auto rewritten = powerOfValueCall(b, isValueName)) return recurse(rewritten);
            return mapChildren(tree, recurse);
        },
        [&](const IdentNode& id) {
            const std::string& name = id.name;
            // Bound names are checked first, so a parameter a hides a worksheet value a.
            if (bound.count(name)) return tree;
            if (const DefineStatement* def = definition(name)) {
                if (def->params) return tree;
                auto& cached = m_state->inlinedValues[name];
                if (!cached) {
                    // A value whose body names itself (a circular definition) would inline forever.
                    if (!m_state->inlining.insert(name).second)
                        throw MathError("Uses " + name + ", which has an error");
                    try {
                        // A value's body lies outside the function that uses it, so the caller's
                        // bound names must not apply. That also makes the stored tree valid for
                        // every later caller.
                        cached = inlineTree(expandedBody(name), {});
                    } catch (...) {
                        // The mark has to go on failure too, or the next line that uses this value
                        // would be told it is circular.
                        m_state->inlining.erase(name);
                        throw;
                    }
                    m_state->inlining.erase(name);
                }
                return cached;
            }
            auto knownHere = [&](const std::string& n) { return bound.count(n) || known(n); };
            // A run-together name becomes a product built from the left: abc with a, b and c known
            // gives (a · b) · c, with values put in for each part. A name that can't be split
            // stays a free symbol.
            if (auto parts = splitName(name, knownHere); parts && parts->size() > 1) {
                NodePtr product = recurse(makeIdent((*parts)[0]));
                for (size_t k = 1; k < parts->size(); ++k)
                    product = makeBinary(BinaryOp::Mul, product, recurse(makeIdent((*parts)[k])));
                return product;
            }
            return tree;
        },
        [&](const CallNode& call) {
            NodeList args;
            for (const auto& a : call.args) args.push_back(recurse(a));
            // A parameter with parentheses is a product, as in evaluation: not
            // an unknown function of the algebra service.
            if (bound.count(call.name) && call.primes == 0 && args.size() == 1)
                return makeBinary(BinaryOp::Mul, makeIdent(call.name), args[0]);
            if (!bound.count(call.name) && call.primes == 0) {
                // A call to a user function is replaced by its body, and a value followed by
                // parentheses is a product: with a = 2, a(x + 1) becomes 2 · (x + 1). Library
                // calls and primed calls keep their name and get inlined arguments.
                if (const DefineStatement* def = definition(call.name)) {
                    if (def->params) {
                        size_t k = def->params->size();
                        if (args.size() != k)
                            throw MathError(call.name + " takes " + std::to_string(k) +
                                            (k == 1 ? " argument" : " arguments") + ", got " +
                                            std::to_string(args.size()));
                        if (m_state->problems.count(defining(call.name)))
                            throw MathError("Uses " + call.name + ", which has an error");
                        NodePtr body = inlinedBody(call.name);
                        std::map<std::string, NodePtr> replacements;
                        for (size_t j = 0; j < k; ++j) {
                            const auto* same = args[j]->as<IdentNode>();
                            // An argument equal to its own parameter needs no replacement, so f(x)
                            // called with x uses the stored body unchanged.
                            if (!same || same->name != (*def->params)[j])
                                replacements[(*def->params)[j]] = args[j];
                        }
                        std::size_t work = 0;
                        NodePtr out = substitute(body, replacements, work);
                        // The nodes made by the substitution are charged as well. They are what
                        // doubles at each step of a chain like g(x) = f(x) + f(2x), while the
                        // visits are saved by the stored bodies.
                        chargeExpansion(work);
                        return out;
                    }
                    if (args.size() == 1)
                        return makeBinary(BinaryOp::Mul, inlineTree(makeIdent(call.name), {}), args[0]);
                }
            }
            return makeCall(call.name, std::move(args), call.primes);
        },
        [&](const NumNode&) { return tree; },
        onKinds<UnaryNode, RelNode, ListNode, TupleNode, AbsNode, FactorialNode>(
            [&](const auto&) { return mapChildren(tree, recurse); }));
}

std::optional<SymbolicCall> LineProgram::symbolicCall(const std::string& id) const {
    // This may be called between recomputes, so it can't count on a budget started by someone
    // else.
    startLineBudget();
    const Statement* stmt = statement(id);
    if (!stmt) return std::nullopt;
    NodePtr tree = visitKinds(
        stmt->body, [](const ExprStatement& e) { return e.expr; },
        [](const DefineStatement& d) { return d.body; },
        onKinds<EmptyStatement, RelationStatement>([](const auto&) { return NodePtr(); }));
    const auto* call = tree ? tree->as<CallNode>() : nullptr;
    if (!call) return std::nullopt;
    try {
        bool used = false;
        if (call->primes == 0 && isSymbolicOperation(call->name)) {
            SymbolicCall out{call->name, {}, nullptr};
            // Arguments are expanded and then inlined, the same two steps exprResult and ask go
            // through, so they match what the service is given.
            for (const auto& a : call->args) out.args.push_back(inlineTree(expand(a, {}, used), {}));
            return out;
        }
        // Without primes def stays null, so ordinary calls leave here together with primed calls
        // that don't fit a function of one variable.
        const DefineStatement* def = call->primes > 0 ? definition(call->name) : nullptr;
        if (!def || !def->params || def->params->size() != 1 || call->args.size() != 1) return std::nullopt;
        const std::string& param = (*def->params)[0];
        SymbolicCall out{"diff",
                         {inlineTree(expandedBody(call->name), {param}), makeIdent(param),
                          makeNum(static_cast<double>(call->primes))},
                         nullptr};
        NodePtr at = inlineTree(expand(call->args[0], {}, used), {});
        const auto* atName = at->as<IdentNode>();
        // f'(x) for a parameter x is the plain derivative and leaves at empty. f'(2) sets at to 2,
        // so the caller knows where the derivative is taken.
        if (!(atName && atName->name == param)) out.at = at;
        return out;
    } catch (const MathError&) {
        // A failure or an answer still awaited means there is no call to offer. The line's own
        // result already tells the user why.
        return std::nullopt;
    } catch (const PendingError&) {
        return std::nullopt;
    }
}

} // namespace engine
