// A person's lines as one program: each line parsed once, definitions shared
// program-wide (order does not matter), redefinitions and cycles refused,
// symbolic operations answered through the resolver, one result per line.
#pragma once

#include "engine/compile/compiled_complex_function.h"
#include "engine/compile/compiled_function.h"
#include "engine/eval/engine_settings.h"
#include "engine/eval/environment.h"
#include "engine/program/graphable.h"
#include "engine/program/line_result.h"
#include "engine/program/symbolic_resolver.h"
#include "engine/syntax/math_error.h"
#include "engine/syntax/statement.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct Problem;
using LineIds = std::vector<std::string>;

// The result of every line while the program is held.
inline constexpr const char* kHeldMessage = "Not worked out yet";

// For the Names panel.
struct Definition {
    std::string id;
    std::string name;
    bool isMutable = true;
    std::optional<std::vector<std::string>> params;
    std::string source;
};

// For the steps display: the operation behind a line, made self-contained.
struct SymbolicCall {
    std::string op;
    NodeList args;
    NodePtr at; // the point a derivative is taken at, or null
};

struct SettingsPatch {
    std::optional<AngleUnit> angle;
    std::optional<bool> complex;
};

// Writes a number into line text (sliders, dragged points).
using NumberWriter = std::function<std::string(double)>;

class LineProgram {
public:
    explicit LineProgram(SettingsPatch overrides = {}, SymbolicResolver* resolver = nullptr);
    ~LineProgram();
    LineProgram(const LineProgram&) = delete;
    LineProgram& operator=(const LineProgram&) = delete;

    // Each returns the ids whose result changed.
    LineIds set(const std::string& id, const std::string& source);
    // Many lines at once (a worksheet opened, an undo): the given entries
    // removed, the given sources set, the order applied, then one recompute
    // instead of one per line. Changed ids first, then the removed ids.
    struct Batch {
        LineIds remove;
        std::vector<std::pair<std::string, std::string>> set; // id, source
        std::optional<LineIds> order;
    };
    LineIds apply(const Batch& batch);
    LineIds setOrder(const LineIds& ids);
    LineIds remove(const std::string& id); // changed ids, then the removed id
    LineIds updateSettings(const SettingsPatch& patch);
    LineIds setResolver(SymbolicResolver* resolver);
    LineIds refresh();
    // While held, no line is worked out: each line that isn't empty shows
    // kHeldMessage (a line that doesn't parse still shows why). For opening
    // lines that may have stopped the last start; releasing works them out.
    LineIds setHeld(bool held);
    bool held() const { return m_held; }

    // Rewrite line text; throw MathError with the refusal's sentence.
    LineIds setValue(const std::string& name, double x, const NumberWriter& write = {});
    LineIds movePoint(const std::string& name, double x, double y, const NumberWriter& write = {});

    EngineSettings settings() const { return m_settings; }
    const LineIds& ids() const { return m_order; }
    bool has(const std::string& id) const;
    const LineResult& result(const std::string& id) const;
    std::string source(const std::string& id) const;
    // The parsed statement after implicit definitions, or null on a parse error.
    const Statement* statement(const std::string& id) const;
    std::optional<SymbolicCall> symbolicCall(const std::string& id) const;
    std::vector<Definition> definitions() const;

    bool known(const std::string& name) const;
    bool isFunction(const std::string& name) const;
    std::set<std::string> unknownNames(const NodePtr& tree, const std::set<std::string>& bound = {}) const;

    // The environment lines are evaluated in (valid until the next change).
    const Environment& environment() const;

    // What the graph draws, in line order; built on first use after a
    // change and kept until the next one.
    const Graphables& graphables() const;
    // Why a line is kept off the graph ("Not graphed: …"), or nothing.
    std::optional<std::string> graphIssue(const std::string& id) const;

    // Compile contexts over the current definitions: real values of defined
    // names, expanded bodies of functions, fitted models as native functions.
    CompileContext compileContext(std::vector<std::string> vars) const;
    ComplexCompileContext complexContext(std::string variable = "z") const;

private:
    struct Entry;
    struct State;
    class LineEnvironment;
    friend class GraphableBuilder;

    LineIds recompute();
    void setSource(const std::string& id, const std::string& source); // parse only
    void forgetMentions(const std::string& id);
    void indexMentions() const;
    std::set<std::string> linesToWorkOut(const std::map<std::string, std::string>& oldOwners,
                                         const std::map<std::string, Problem>& oldProblems,
                                         const std::map<std::string, LineResult>& oldResults) const;
    LineResult computeResult(const std::string& id);
    LineResult defineResult(const std::string& id, const DefineStatement& def);
    LineResult exprResult(const NodePtr& expr);
    LineResult relationResult(const RelationStatement& rel);

    NodePtr expand(const NodePtr& tree, const std::set<std::string>& bound, bool& usedAnswer) const;
    NodePtr inlineTree(const NodePtr& tree, const std::set<std::string>& bound) const;
    NodePtr inlinedBody(const std::string& name) const;
    // Each line's expansion gets a budget of its own; past it the line fails
    // with "This calculation is too large to finish".
    void startLineBudget() const;
    void chargeExpansion(std::size_t work) const;
    NodePtr expandedBody(const std::string& name) const;
    SymbolicAnswer ask(const std::string& op, const NodeList& args, const std::set<std::string>& bound) const;
    NodePtr simplified(const NodePtr& working, const std::set<std::string>& bound, bool& awaiting,
                       std::optional<SymbolicAnswer>* answer = nullptr) const;
    bool namesUserValue(const NodePtr& tree, const std::set<std::string>& bound = {}) const;
    bool definesValue(const std::string& name) const; // a line defines it without parameters

    std::string defining(const std::string& name) const; // id of the owner, or ""
    const DefineStatement* definition(const std::string& name) const;

    EngineSettings m_settings;
    SymbolicResolver* m_resolver = nullptr;
    bool m_held = false;
    LineIds m_order;
    std::map<std::string, std::unique_ptr<Entry>> m_entries;
    std::unique_ptr<State> m_state;
};

} // namespace engine
