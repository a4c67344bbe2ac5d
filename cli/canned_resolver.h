// Symbolic answers read from a file, so symbolic lines can be checked
// without the algebra service:
//   [{"op": "diff", "args": ["x^3", "x", "1"], "complex": false,
//     "answer": {"ok": true, "expr": "3x^2"}},
//    {"op": "solve", "args": ["x^2 = 4"], "pending": true}]
// Arguments match by their canonical text; "complex" defaults to false.
#pragma once

#include "engine/program/symbolic_resolver.h"

#include <map>
#include <optional>
#include <string>

namespace cli {

class CannedResolver final : public engine::SymbolicResolver {
public:
    // Throws std::runtime_error with a sentence when the file can't be used.
    static CannedResolver fromFile(const std::string& path);

    std::optional<engine::SymbolicAnswer> resolve(std::string_view op, const engine::NodeList& args,
                                                  const engine::EngineSettings& settings) override;

private:
    // Key -> answer, or nothing for an answer that stays pending.
    std::map<std::string, std::optional<engine::SymbolicAnswer>> m_answers;
};

} // namespace cli
