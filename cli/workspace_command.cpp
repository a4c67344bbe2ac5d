// mathloom-cli workspace: list operations from a file applied to a whole
// workspace (the list, the line program, the stored record) with no window,
// then the record as it was stored, so what the window keeps is checkable.
#include "cli/command.h"

#include "app/workspace/workspace.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

namespace cli {

namespace {

namespace fs = std::filesystem;

// Ids l1, l2, … so that the printed record is the same on every run.
class CountingIds final : public app::IdSource {
public:
    std::string newId() override { return "l" + std::to_string(++m_count); }

private:
    int m_count = 0;
};

// Turns a 1-based line number as typed into a 0-based index: with 3 lines, "2" gives 1, while "0",
// "4", "2x" and an empty word give nothing. The check of r.ptr is what refuses a number followed
// by other characters.
std::optional<int> lineNumber(const std::string& word, std::size_t count) {
    int n = 0;
    const auto r = std::from_chars(word.data(), word.data() + word.size(), n);
    if (r.ec != std::errc() || r.ptr != word.data() + word.size() || n < 1 || n > static_cast<int>(count))
        return std::nullopt;
    return n - 1;
}

// One operation; the reason it cannot be applied, or nothing.
std::optional<std::string> applyOperation(app::Workspace& workspace, const std::string& text) {
    app::ExpressionList& list = *workspace.list();
    std::istringstream words(text);
    std::string op;
    words >> op;
    std::string rest;
    // Drops the blanks after the operation but keeps those inside the text: "add  x + 1" leaves "x
    // + 1". With nothing after the operation, rest stays empty.
    std::getline(words >> std::ws, rest);
    const std::size_t count = list.lines().size();
    // Each call takes the next word of the stream, so the order of calls is the order of the
    // operands. The range is that of the list before the operation; on an empty list no number is
    // accepted.
    auto numberAt = [&](std::istringstream& in) -> std::optional<int> {
        std::string word;
        in >> word;
        return lineNumber(word, count);
    };
    std::istringstream args(rest);
    if (op == "add") {
        list.append(rest);
    } else if (op == "insert") {
        const auto n = numberAt(args);
        if (!n) return "insert takes a line number (1-" + std::to_string(count) + ") and a text";
        std::string line;
        std::getline(args >> std::ws, line);
        list.insertAfter(*n, line);
    } else if (op == "set") {
        const auto n = numberAt(args);
        if (!n) return "set takes a line number (1-" + std::to_string(count) + ") and a text";
        std::string line;
        std::getline(args >> std::ws, line);
        // Lines are set by id, while remove, move and enter take the index itself.
        list.setText(list.lines()[static_cast<std::size_t>(*n)].id, line);
    } else if (op == "delete") {
        const auto n = numberAt(args);
        if (!n) return "delete takes a line number (1-" + std::to_string(count) + ")";
        list.remove(*n);
    } else if (op == "move") {
        const auto from = numberAt(args);
        const auto to = numberAt(args);
        if (!from || !to) return "move takes two line numbers (1-" + std::to_string(count) + ")";
        list.move(*from, *to);
    } else if (op == "undo") {
        list.undo();
    } else if (op == "redo") {
        list.redo();
    } else if (op == "enter") {
        const auto n = numberAt(args);
        if (!n) return "enter takes a line number (1-" + std::to_string(count) + ")";
        list.enter(*n, workspace.history(), workspace.numberForm());
        workspace.historyEdited();
    } else if (op == "angle") {
        const auto unit = engine::angleUnitFromText(rest);
        if (!unit) return "angle takes rad or deg";
        workspace.setAngle(*unit);
    } else {
        return "unknown operation \"" + op + "\" (add, insert, set, delete, move, undo, redo, enter, angle)";
    }
    return std::nullopt;
}

// Runs the operations in order, then prints the record read back from the store. The first refused
// operation ends the run with 1, before anything goes to standard output.
int applyAll(app::SettingsStore& store, std::istream& in) {
    CountingIds ids;
    // The clock reads this variable by reference, so it is declared before the workspace and
    // outlives it.
    std::int64_t now = 0;
    app::WorkspaceOptions options;
    // Each operation its own undo step, as edits far apart in time are.
    options.clock = [&now] { return now; };
    app::Workspace workspace(store, ids, options);
    workspace.open();
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Skipped lines count too, so a refusal names the line as an editor shows it.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The blank test has to come first: on a blank line the second search would give npos as
        // an index.
        if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#')
            continue;
        now += 2 * app::kMergeWindowMs;
        if (const auto refusal = applyOperation(workspace, line)) {
            std::cerr << "mathloom-cli: line " << number << ": " << *refusal << "\n";
            return 1;
        }
    }
    // getline ends the loop alike at the end of input and on a read error; bad() tells the two
    // apart.
    if (in.bad()) {
        std::cerr << "mathloom-cli: reading failed\n";
        return 1;
    }
    // Must come before the read below, which looks at the store and not at the workspace.
    workspace.flush();
    const auto stored = store.get(app::kStateKey);
    if (!stored) {
        std::cerr << "mathloom-cli: the record could not be stored\n";
        return 1;
    }
    std::cout << *stored << "\n";
    return 0;
}

} // namespace

int runWorkspace(const Args& args) {
    std::optional<std::string> file, storePath;
    // The first argument that is "-" or lacks a leading "--" is the input; a second one is a usage
    // error. Without a file, or with "-", operations come from standard input.
    for (std::size_t k = 0; k < args.size(); ++k) {
        if (args[k] == "--store") {
            if (k + 1 >= args.size()) return usageError("--store takes a settings file");
            storePath = args[++k];
        } else if (!file && (args[k] == "-" || args[k].rfind("--", 0) != 0)) {
            file = args[k];
        } else {
            return usageError("workspace takes [FILE] [--store FILE], not " + args[k]);
        }
    }
    std::ifstream opened;
    if (file && *file != "-") {
        opened.open(*file, std::ios::binary);
        if (!opened) {
            std::cerr << "mathloom-cli: can't read " << *file << "\n";
            return 1;
        }
    }
    std::istream& in = file && *file != "-" ? static_cast<std::istream&>(opened) : std::cin;

    // Without --store the record goes to a store of its own, removed afterwards.
    fs::path scratch;
    if (!storePath) {
        std::random_device seed;
        std::error_code ec;
        scratch = fs::temp_directory_path(ec) / ("mathloom-cli-" + std::to_string(seed()));
        fs::create_directories(scratch, ec);
        if (ec) {
            std::cerr << "mathloom-cli: can't make a temporary folder\n";
            return 1;
        }
    }
    int status = 1;
    {
        // The inner block destroys the store before the scratch folder is removed; some platforms,
        // Windows among them, refuse to delete a file that is still open.
        app::SettingsStore store;
        const fs::path path = storePath ? fs::path(*storePath) : scratch / "settings.sqlite";
        if (store.open(path) == app::StoreOpenResult::Failed)
            std::cerr << "mathloom-cli: can't open the settings file " << path.string() << "\n";
        else status = applyAll(store, in);
    }
    // scratch is empty when --store was given, so the caller's own file stays. A failed removal
    // doesn't change the exit status.
    if (!scratch.empty()) {
        std::error_code ec;
        fs::remove_all(scratch, ec);
    }
    return status;
}

} // namespace cli
