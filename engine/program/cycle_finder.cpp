/*
 * Walks the reference graph depth first from each name not yet visited, keeping its state in maps
 * and a stack that the recursive lambda shares. A name's low value sinks towards the smallest
 * index it can reach on the stack. If it ends equal to the name's own index, the component is
 * complete and is popped whole. Single names are dropped unless they reference themselves.
 */
#include "engine/program/cycle_finder.h"

#include <algorithm>
#include <functional>

namespace engine {

std::vector<std::vector<std::string>>
findCycles(const std::vector<std::string>& names,
           const std::map<std::string, std::vector<std::string>>& references) {
    std::map<std::string, int> index, low;
    std::map<std::string, bool> onStack;
    std::vector<std::string> stack;
    std::vector<std::vector<std::string>> cycles;
    int counter = 0;
    static const std::vector<std::string> kNone;

    // A name without an entry simply has no references; the static empty vector gives the returned
    // reference something lasting to bind to.
    auto refsOf = [&](const std::string& n) -> const std::vector<std::string>& {
        auto it = references.find(n);
        return it == references.end() ? kNone : it->second;
    };

    // Recursion depth is bounded by the number of definitions, which a list
    // of lines keeps in the hundreds.
    std::function<void(const std::string&)> connect = [&](const std::string& v) {
        index[v] = low[v] = counter++;
        stack.push_back(v);
        onStack[v] = true;
        for (const auto& w : refsOf(v)) {
            if (!references.count(w)) continue; // only defined names are nodes
            if (!index.count(w)) {
                connect(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack[w]) {
                // Names off the stack belong to finished components; using their index would lower
                // low[v] wrongly and keep v's component from closing.
                low[v] = std::min(low[v], index[w]);
            }
        }
        // With a → b → a, b gets index 1 but low 0 and returns here; a then pops both.
        if (low[v] != index[v]) return;
        std::vector<std::string> component;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack[w] = false;
            component.push_back(w);
        } while (w != v);
        const auto& own = refsOf(v);
        bool selfLoop = std::find(own.begin(), own.end(), v) != own.end();
        if (component.size() > 1 || selfLoop) {
            // Popping gave reverse discovery order.
            std::sort(component.begin(), component.end(),
                      [&](const std::string& a, const std::string& b) { return index[a] < index[b]; });
            cycles.push_back(std::move(component));
        }
    };
    for (const auto& n : names)
        if (!index.count(n)) connect(n);
    return cycles;
}

} // namespace engine
