/*
 * Holds the table of sub-commands and builds the help text from it. Each row ties a command's name
 * and help strings to the function that runs it, and commands() hands the same rows to callers, so
 * the help and the list they see can't drift apart. usageText() walks the rows and adds the parts
 * that belong to no single row: the interactive prompt, the shared option lists, the help command
 * and the exit statuses. usageError() puts a message in front of that text for commands that
 * refuse their arguments.
 */
#include "cli/command.h"
#include "cli/graph_options.h"
#include "cli/program_session.h"

#include <iostream>

namespace cli {

namespace {

// Rows are filled by position: name, synopsis, summary, details, run. The row order is the order
// of the help text. The synopsis repeats the command's name because usageText() never prints the
// name member. A summary has no line break at its end, since one is added when it is printed,
// while non-empty details must bring their own indentation and end in a line break, or the next
// command would start on the same line. The string views point at literals, which last as long as
// the program. Each function must take the argument list; runPrompt takes a bool and so can't have
// a row.
constexpr Command kCommands[] = {
    {"parse", "parse TEXT", "print the parsed line as JSON", "", runParse},
    {"eval", "eval [options] [FILE]", "evaluate lines from FILE or standard input",
     "      --json                 one JSON object per line (JSON Lines)\n", runEval},
    {"calc", "calc [options] [--tape FILE] [--json] INPUT...",
     "commit each INPUT in turn on a calculator tape and print the tape as the calculator shows it",
     "      --tape FILE            the tape to read and write back (a JSON list; missing: empty)\n"
     "      --json                 each committed entry as JSON (JSON Lines)\n"
     "      --edit N TEXT          put TEXT in place of tape line N (from 1)\n"
     "      --after N TEXT         insert TEXT right under tape line N\n",
     runCalc},
    {"scene", "scene [options] [FILE] [--json]",
     "build the graph of the lines and print what each line draws and the scene as JSON",
     "      --sample-step PX       pixels between samples of curves (default 1)\n", runScene},
    {"export", "export [options] [FILE] --format svg|png|pdf|tikz --out OUT [--template ID]",
     "write the graph of the lines as an SVG, PNG (3x), vector PDF or TikZ figure (OUT - for standard "
     "output)",
     "      --template ID          the lines, range, axes and exam style of a template instead of FILE's\n",
     runExport},
    {"templates", "templates",
     "list the exam figure templates (JSON Lines: id, name, note, lines, range, axes)", "", runTemplates},
    {"poi", "poi [options] [FILE] --line ID",
     "print the intercepts, extrema and intersections of the curve on line ID in view (JSON Lines)", "",
     runPoi},
    {"explain", "explain TEXT [--json] [--lang en|ko]",
     "explain y = TEXT over -50 <= x <= 50: domain, period, intercepts, extrema, concavity, asymptotes, "
     "symmetry",
     "      --json                 the analysis record, each number as {value, text, approx}\n"
     "      --lang en|ko           the language of the sheet's text (default en)\n"
     "                             TEXT that is not a function of x prints its error and exits with 1\n",
     runExplain},
    {"crossings", "crossings [options] [FILE] [--selected ID]",
     "print where drawn curves and shapes cross in view (JSON Lines)", "", runCrossings},
    {"gesture", "gesture [options] [FILE] --events EVENTS [--tool T] [--select ID] [--box]",
     "replay pointer and key events on the graph: print each action (JSON Lines), then the view and the "
     "lines",
     "      --events EVENTS        separated by ';' or '|': down|move|up|hover|dblclick X Y [shift] [touch] "
     "[id=N],\n"
     "                             wheel LINES X Y (positive zooms in), key NAME (ArrowLeft, +, Escape, "
     "Enter,\n"
     "                             Delete, v, d, p...), tool select|point|pen, finish (the pen), leave\n"
     "      --tool select|point|pen  the tool at the start (default select)\n"
     "      --select ID            the line selected at the start\n"
     "      --box                  the zoom-to-an-area toggle is on\n",
     runGesture},
    {"field", "field --keys KEYS",
     "replay keystrokes into a math field and print its TeX and text after each key",
     "      KEYS                   characters as typed; named keys in braces: {Left} {Right} {Up} {Down}\n"
     "                             {Home} {End} {Backspace} {Delete} {Tab} {S-Tab} {Enter} {S-Left}\n"
     "                             {S-Right} {Timer} (the word-shortcut timer fires)\n",
     runField},
    {"workspace", "workspace [FILE] [--store FILE]",
     "apply list operations from FILE (or standard input) to a whole workspace and print the stored "
     "record as JSON",
     "      operations, one a line: add TEXT, insert N TEXT, set N TEXT, delete N, move FROM TO, undo,\n"
     "                             redo, enter N, angle rad|deg (N counts lines from 1; # starts a "
     "comment)\n"
     "      --store FILE           the settings file to work on (default: a fresh one, removed after)\n",
     runWorkspace},
    {"geo", "geo eval|lines|export FILE.json [options] | geo draw BOARD.json|- EVENTS",
     "a geometry construction (a stored board record or a list of objects): its shapes and measures "
     "(JSON Lines), its graph lines, or its figure",
     "      eval FILE.json         each object's shape and measures with their shown texts\n"
     "      lines FILE.json        the construction as graph lines, one per line\n"
     "      export FILE.json --format svg|png|pdf --out OUT [--only ID,...] [--margin M] [--exam]\n"
     "                             [--factor 2|4]  the figure (PNG at 2x by default, PDF at 4x)\n"
     "      draw BOARD.json EVENTS the board's tools replayed on a stored board (- for an empty one),\n"
     "                             printing its stored record; events one a line, in board units:\n"
     "                             tool NAME, down|move|up|click X Y [shift] [alt], sides N, turn D,\n"
     "                             undo, redo\n",
     runGeo},
    {"words", "words PHRASE | words --batch FILE.tsv",
     "read an English or Korean phrase as a math line and print it as JSON (text, ok, command)",
     "      --batch FILE.tsv       phrase, tab, expected line on each line: print the disagreements (JSON "
     "Lines),\n"
     "                             then the count; exit 1 when any disagree\n",
     runWords},
    {"tex", "tex TEXT [--display]", "print the line typeset as TeX",
     "      --display              display style (2x/3 as a fraction times x)\n", runTex},
    {"untex", "untex TEX", "print TeX from the math field as calculator text", "", runUntex},
    {"render", "render TEXT|--tex TEX --out FILE.png|FILE.svg [options]",
     "typeset calculator text (or TeX) to a PNG or SVG file",
     "      --size PX              pixels per em (default 32)\n"
     "      --inline               text style instead of display style\n",
     runRender},
    {"symbolic", "symbolic [options] OP ARG...",
     "ask the algebra service; each ARG is calculator text; prints the answer record as JSON",
     "      --angle rad|deg        angle unit (default rad)\n"
     "      --complex              complex mode (default real)\n"
     "      --timeout MS           time limit of the request (default 30000)\n",
     runSymbolic},
    {"steps", "steps [options] [FILE] [--line ID] [--lang en|ko] [--json]",
     "the worked steps of a diff, integrate or solve line (the last line by default) as the window shows "
     "them: each row's sentence and its line; integrals ask the algebra service",
     "      --line ID              the line (L1, L2, ...; default the last)\n"
     "      --text TEXT            one line given here instead of FILE\n"
     "      --lang en|ko           the language of the sentences (default en)\n"
     "      --json                 one JSON object per row (depth, rule, sentence, tex, label, eqs), then "
     "the notes\n",
     runSteps},
    {"exact", "exact simplify TEXT | exact diff TEXT [--var x] | exact solve 'L = R' [--var x] [--complex]",
     "the exact helpers without the algebra service, as JSON: the shallow simplifier ({\"text\"}), the "
     "derivative step tree, the equation steps ({\"steps\", \"solutions\", \"all\"})",
     "", runExact},
    {"learn",
     "learn list | make TEMPLATE SEED [--lang en|ko] | check TEMPLATE SEED ANSWER | mock calc2|stats --seed "
     "N "
     "| audit --seeds N",
     "the practice templates: the catalogue (key, level, topic), one exercise as JSON, an answer's verdict "
     "({\"verdict\"}), the 30-problem mock exam, and the audit of every template over N seeds",
     "", runLearn},
    {"cas", "cas [options] OP SOURCE...",
     "ask the algebra service with sources in its own language (Sym(\"x\") ** Integer(3)); prints the "
     "answer record as JSON",
     "      --complex              complex mode (default real)\n"
     "      --timeout MS           time limit of the request (default 30000)\n",
     runCas},
};

} // namespace

// The span points into the constant table without copying it, so it stays valid for the whole run,
// and its length follows the table when a row is added.
std::span<const Command> commands() { return kCommands; }

// Builds the whole text afresh on each call and returns it without printing, which leaves the
// choice of output stream to the caller.
std::string usageText() {
    std::string out = "Mathloom 0.1.0 command line\n\nUsage:\n";
    // The prompt runs when no sub-command is named, so it has no row in the table and is written
    // by hand.
    out += "  mathloom-cli\n      interactive prompt (lines typed join one session)\n";
    for (const Command& c : kCommands) {
        // The first row comes out as two lines: "mathloom-cli parse TEXT" indented by two spaces,
        // then "print the parsed line as JSON" indented by six. The views are turned into strings
        // because + is used here to join them with literals.
        out += "  mathloom-cli " + std::string(c.synopsis) + "\n      " + std::string(c.summary) + "\n";
        // Added exactly as stored, with no indent or line break, so a row with empty details adds
        // nothing.
        out += std::string(c.details);
    }
    // The commands named in this heading and the next are plain text, not taken from the table.
    // When a command starts or stops accepting these shared options, the headings have to be
    // changed by hand. The conversion to a string gives + an operand that can be joined to a
    // literal.
    out += "\nEngine options (eval, calc, steps, scene, export, poi, crossings):\n" +
           std::string(kEngineOptionsHelp);
    out += "\nView and figure options (scene, export, poi, crossings):\n" + std::string(kGraphOptionsHelp);
    // The status 2 named here is the value usageError() returns, so the two have to change
    // together.
    out += "\n  mathloom-cli help\n      this text\n\n"
           "Exit status: 0 when the input could be read (a line with an error is a\n"
           "result, not a failure), 1 when a file cannot be read, 2 for a usage error.\n";
    return out;
}

// Returning the status lets a command refuse its arguments in one statement, as in return
// usageError(error). The message needs neither the program's name nor a line break: "calc takes at
// least one INPUT" is printed after "mathloom-cli: ", followed by a blank line and the full help.
// Standard output gets nothing, so a caller that reads results from there doesn't find help text
// among them.
int usageError(const std::string& message) {
    std::cerr << "mathloom-cli: " << message << "\n\n" << usageText();
    return 2;
}

} // namespace cli
