/*
 * Loads a list of recorded answers into a map and serves symbolic requests from it. Loading and
 * lookup build their keys with the same two helpers, so arguments from the file are parsed and
 * written out again to match the trees a request carries. fromFile fills the map and resolve only
 * reads it.
 */
#include "cli/canned_resolver.h"

#include "cli/arguments.h"

#include "cas/core/answer_json.h"
#include "engine/syntax/math_error.h"
#include "engine/syntax/parser.h"
#include "engine/syntax/tree_text.h"

#include <fstream>
#include <stdexcept>

namespace cli {

using namespace engine;

namespace {

std::string argumentText(const NodePtr& tree) {
    if (const auto* rel = tree->as<RelNode>())
        return treeToText(rel->left) + " " + std::string(relOpText(rel->op)) + " " + treeToText(rel->right);
    return treeToText(tree);
}

std::string keyOf(std::string_view op, const std::vector<std::string>& args, bool complex) {
    std::string key(op);
    // The separator keeps argument boundaries in the key, so the lists ab, c and a, bc stay apart.
    for (const auto& a : args) key += '\x1f' + a;
    // The literals are split because c is a hex digit: written in one piece, the escape would
    // swallow the first letter of complex.
    return key + (complex ? "\x1f"
                            "complex"
                          : "\x1f"
                            "real");
}

} // namespace

CannedResolver CannedResolver::fromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("can't read " + path);
    nlohmann::ordered_json doc;
    try {
        doc = nlohmann::ordered_json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(path + " is not valid JSON: " + e.what());
    }
    if (!doc.is_array()) throw std::runtime_error(path + " must hold a list of answers");
    CannedResolver out;
    int index = 0;
    for (const auto& item : doc) {
        ++index;
        std::string where = path + ", answer " + std::to_string(index) + ": ";
        try {
            std::vector<std::string> args;
            for (const auto& a : item.at("args"))
                args.push_back(argumentText(argumentTree(a.get<std::string>())));
            std::string key = keyOf(item.at("op").get<std::string>(), args, item.value("complex", false));
            // A pending item needs no answer key. A repeated key replaces the earlier entry.
            if (item.value("pending", false)) out.m_answers[key] = std::nullopt;
            else out.m_answers[key] = cas::toSymbolicAnswer(cas::answerFromJson(item.at("answer")));
        } catch (const nlohmann::json::exception& e) {
            throw std::runtime_error(where + e.what());
        } catch (const MathError& e) {
            throw std::runtime_error(where + e.message);
        }
    }
    return out;
}

std::optional<SymbolicAnswer> CannedResolver::resolve(std::string_view op, const NodeList& args,
                                                      const EngineSettings& settings) {
    std::vector<std::string> texts;
    for (const auto& a : args) texts.push_back(argumentText(a));
    // Of the settings only complex takes part in the key, so the angle unit can't tell two answers
    // apart.
    auto it = m_answers.find(keyOf(op, texts, settings.complex));
    if (it != m_answers.end()) return it->second;
    // An empty optional stands for pending, so an unknown request gets an answer with an error
    // instead.
    SymbolicAnswer missing;
    missing.error = "No canned answer for " + std::string(op);
    return missing;
}

} // namespace cli
