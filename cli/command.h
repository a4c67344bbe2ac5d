// The sub-commands of mathloom-cli. Each lives in its own file and is listed
// once in commands.cpp; the help text is built from that list.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

using Args = std::vector<std::string>;

struct Command {
    std::string_view name;
    std::string_view synopsis; // "parse TEXT"
    std::string_view summary;  // one line for the help text
    std::string_view details;  // option lines, may be empty
    int (*run)(const Args& args);
};

std::span<const Command> commands();

// Prints the message and the usage to standard error; returns exit status 2.
int usageError(const std::string& message);
std::string usageText();

int runParse(const Args& args);
int runEval(const Args& args);
int runGeoDraw(const Args& args);
int runCalc(const Args& args);
int runSymbolic(const Args& args);
int runCas(const Args& args);
int runTex(const Args& args);
int runUntex(const Args& args);
int runRender(const Args& args);
int runScene(const Args& args);
int runExport(const Args& args);
int runTemplates(const Args& args);
int runPoi(const Args& args);
int runCrossings(const Args& args);
int runExplain(const Args& args);
int runGesture(const Args& args);
int runField(const Args& args);
int runWorkspace(const Args& args);
int runGeo(const Args& args);
int runSteps(const Args& args);
int runExact(const Args& args);
int runWords(const Args& args);
int runLearn(const Args& args);
int runPrompt(bool interactive);

} // namespace cli
