/*
 * Says an English engine message again through a catalogue: a pattern recognises the sentence, its
 * names and numbers are captured, and they fill a template. The patterns follow the exact wording,
 * so a sentence that fits none, or whose key is absent, comes back unchanged.
 */
#include "app/text/engine_message.h"

#include <regex>

namespace app {

namespace {

// Asks has() first, because fill() would answer a missing key with the key itself.
std::string filled(const Catalogue& texts, const char* key, const TextArgs& args,
                   const std::string& otherwise) {
    return texts.has(key) ? texts.fill(key, args) : otherwise;
}

} // namespace

std::string engineMessageText(const std::string& message, const Catalogue& texts, Language language) {
    if (language == Language::En) return message; // the engine's own words, plurals and all
    // The sentences as the parser, the evaluator and the library write them.
    static const std::regex notDefined(R"(^(.+?) (?:is|are) not defined\.?(?: Did you mean (.+)\?)?$)");
    static const std::regex argCount("^(\\S+) takes (\\d+)(?:\u2013(\\d+))? arguments?, got (\\d+)$");
    static const std::regex atLeast(R"(^(\S+) takes at least (\d+) arguments?, got (\d+)$)");
    static const std::regex missing(R"re(^Missing "(.+)"$)re");
    std::smatch m;
    if (std::regex_match(message, m, notDefined)) {
        std::string text = filled(texts, "errNotDefined", {{"names", m[1].str()}}, message);
        // The hint is optional in the sentence; without it, or without its key, the first part
        // stands alone.
        if (m[2].matched && texts.has("didYouMean"))
            text += " " + texts.fill("didYouMean", {{"text", m[2].str()}});
        return text;
    }
    if (std::regex_match(message, m, argCount)) {
        const std::string range = m[3].matched ? m[2].str() + "\u2013" + m[3].str() : m[2].str();
        return filled(texts, "errArgCount", {{"name", m[1].str()}, {"n", range}, {"count", m[4].str()}},
                      message);
    }
    if (std::regex_match(message, m, atLeast))
        return filled(texts, "errArgsAtLeast",
                      {{"name", m[1].str()}, {"n", m[2].str()}, {"count", m[3].str()}}, message);
    if (message == "Unmatched \")\"") return filled(texts, "errUnmatched", {}, message);
    if (std::regex_match(message, m, missing))
        return filled(texts, "errMissing", {{"op", m[1].str()}}, message);
    if (message == "Expression ends too early") return filled(texts, "errEndsEarly", {}, message);
    return message;
}

} // namespace app
