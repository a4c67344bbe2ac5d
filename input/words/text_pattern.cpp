/*
 * Compiles a pattern once with PCRE2 and runs it under match and heap limits held in a context
 * beside the compiled code. search copies the groups out as strings, replaceAll substitutes all
 * matches, and split is built on replaceAll. Errors and reached limits are not reported: they look
 * like no match or unchanged text, so a caller simply goes on to its next rule.
 */
#include "input/words/text_pattern.h"

// Has to come before the include: it makes the plain pcre2_ names mean the 8-bit library, which
// UTF-8 needs.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cassert>

namespace input {

namespace {

// Well above what any phrase of the line limit needs for the rules' patterns, low enough that a
// pathological phrase fails in a few milliseconds.
constexpr uint32_t kMatchLimit = 200000;
// In KiB, so 4 MiB for one match.
constexpr uint32_t kHeapLimitKiB = 4096;

} // namespace

// Owns both handles and keeps the PCRE2 types out of the header.
struct TextPattern::Code {
    pcre2_code* code = nullptr;
    pcre2_match_context* context = nullptr;
};

TextPattern::TextPattern(std::string_view pattern) : m_code(std::make_unique<Code>()) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    m_code->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                 PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr);
    assert(m_code->code && "phrase rule pattern does not compile");
    // With NDEBUG the assert is gone; code and context then stay null, and search and replaceAll
    // test code before using either.
    if (!m_code->code) return;
    // JIT is an optimisation only: without it the interpreter runs the same pattern.
    pcre2_jit_compile(m_code->code, PCRE2_JIT_COMPLETE);
    m_code->context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(m_code->context, kMatchLimit);
    pcre2_set_heap_limit(m_code->context, kHeapLimitKiB);
}

TextPattern::~TextPattern() {
    pcre2_match_context_free(m_code->context);
    pcre2_code_free(m_code->code);
}

std::optional<PatternMatch> TextPattern::search(std::string_view subject) const {
    if (!m_code->code) return std::nullopt;
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(m_code->code, nullptr);
    const int rc = pcre2_match(m_code->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0,
                               0, data, m_code->context);
    std::optional<PatternMatch> result;
    // Negative codes cover no match as well as reached limits. A positive rc is one more than the
    // highest group that was set.
    if (rc > 0) {
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
        const uint32_t count = pcre2_get_ovector_count(data);
        PatternMatch match;
        // Sized for all groups of the pattern, so trailing groups beyond rc stay nullopt.
        match.groups.resize(count);
        for (uint32_t i = 0; i < count && i < static_cast<uint32_t>(rc); ++i) {
            if (ovector[2 * i] == PCRE2_UNSET) continue;
            match.groups[i] =
                std::string(subject.substr(ovector[2 * i], ovector[2 * i + 1] - ovector[2 * i]));
        }
        result = std::move(match);
    }
    pcre2_match_data_free(data);
    return result;
}

std::string TextPattern::replaceAll(std::string_view subject, std::string_view replacement) const {
    if (!m_code->code) return std::string(subject);
    // A first guess: 10 bytes of subject get 84. If that is too small, PCRE2 puts the needed size
    // in length and the second attempt uses it.
    std::string out(subject.size() * 2 + 64, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        PCRE2_SIZE length = out.size();
        const int rc = pcre2_substitute(
            m_code->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0,
            PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH | PCRE2_SUBSTITUTE_UNSET_EMPTY,
            nullptr, m_code->context, reinterpret_cast<PCRE2_SPTR>(replacement.data()), replacement.size(),
            reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
        if (rc >= 0) {
            out.resize(length);
            return out;
        }
        if (rc != PCRE2_ERROR_NOMEMORY) break;
        out.assign(length + 1, '\0');
    }
    return std::string(subject);
}

std::vector<std::string> TextPattern::split(std::string_view subject) const {
    // A unit separator never typed in a phrase marks the cuts; the replacement does the matching.
    const std::string marked = replaceAll(subject, "\x1F");
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = marked.find('\x1F', start);
        // "1, 2" cut at commas and blanks gives "1" and "2"; with no match the whole subject is
        // the one piece.
        pieces.push_back(marked.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return pieces;
        start = end + 1;
    }
}

} // namespace input
