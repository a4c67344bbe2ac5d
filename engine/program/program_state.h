// The line program's per-recompute bookkeeping, shared by the files that
// implement LineProgram; not for other users.
#pragma once

#include "engine/program/line_program.h"
#include "engine/program/name_analysis.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {

struct Problem {
    std::string message;
    std::vector<std::string> undefinedNames;
};

// An expansion or evaluation remembered for one recompute.
template <class T> struct Outcome {
    std::optional<T> result;
    bool pending = false;
    std::optional<std::string> error; // the first failure's message
};

struct LineProgram::State {
    std::map<std::string, std::string> owners; // name -> id of the defining line
    std::map<std::string, Problem> problems;   // id -> why its definition can't be used
    std::map<std::string, Outcome<NodePtr>> bodies;
    std::map<std::string, Outcome<Value>> values;
    std::set<std::string> evaluating;             // guards against re-entry while a value is computed
    std::set<std::string> inlining;               // the same while a value is inlined
    std::map<std::string, NodePtr> inlinedValues; // shared, so chains of values don't grow exponentially
    std::map<std::string, NodePtr>
        inlinedBodies; // function bodies inlined with their parameters bound, shared alike
    std::set<std::string> oversizedBodies; // functions whose inlining ran past a line's budget
    std::size_t expansionWork = 0;         // of the line being computed, against its budget
    std::map<std::string, LineResult> results;
    std::unique_ptr<LineEnvironment> env;
    std::optional<Graphables> graphables; // built on first use
    std::map<std::string, std::string> graphIssues;

    // What lets a recompute skip the lines an edit can't reach.
    std::map<std::string, Problem> analysisProblems; // the problems ownership, names and cycles gave
    std::set<std::string> evaluationProblems;        // ids whose problem an evaluation recorded
    // Per line, what its graph built (kept while the line is untouched).
    struct GraphRecord {
        std::optional<Graphable> graphable;
        std::optional<std::string> issue;
    };
    std::map<std::string, GraphRecord> graphRecords;
    // Every name a line mentions, with each part a split reading could give,
    // mapped to the lines that mention it.
    std::map<std::string, std::set<std::string>> mentions;
    // The last name analysis, reused while the defined names stay the same.
    struct Analysis {
        std::string id; // of the defining line
        NameUse use;
    };
    std::map<std::string, Analysis> analyses;               // by defined name
    std::vector<std::pair<std::string, bool>> definedKinds; // defined names in line order, has parameters
    std::vector<std::vector<std::string>> cycles;           // found over those analyses
    std::set<std::string> edited;                           // lines set or removed since the last recompute
    bool everything = true;                                 // the next recompute works out every line
};

} // namespace engine
