// Answer records from and to JSON. What the worker sends is outside input to
// this process, so every field is checked before it is believed.
#include "cas/core/answer_json.h"

namespace cas {

using Json = nlohmann::ordered_json;

namespace {

// The service limits step trees to 200 nodes; deeper nesting than this is
// not a tree it made, and is cut rather than followed.
constexpr int kMaxStepDepth = 256;

// Gives nothing both for a missing key and for a value of another type, so callers treat a wrong
// type as absence.
std::optional<std::string> textField(const Json& j, const char* name) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Only a JSON true counts: a missing key, 1 or "true" all read as false, which lets answerToJson
// leave false flags out.
bool flagField(const Json& j, const char* name) {
    auto it = j.find(name);
    return it != j.end() && it->is_boolean() && it->get<bool>();
}

// Recurses through "parts", with depth 0 at the root. A value that is not an object gives nothing,
// and the parent then drops that one child and keeps the others.
std::optional<StepNode> stepFromJson(const Json& j, int depth) {
    if (!j.is_object()) return std::nullopt;
    StepNode node;
    node.rule = textField(j, "rule").value_or("");
    node.integrand = textField(j, "integrand").value_or("");
    node.result = textField(j, "result");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        // These three were read above; letting them through would list them again in fields.
        if (key == "rule" || key == "integrand" || key == "result") continue;
        if (key == "parts") {
            // A node at depth 256 keeps its texts but loses its parts, which bounds the recursion
            // however deep the input nests.
            if (!it->is_array() || depth >= kMaxStepDepth) continue;
            for (const Json& part : *it)
                if (auto child = stepFromJson(part, depth + 1)) node.parts.push_back(std::move(*child));
        } else if (it->is_string()) {
            // ordered_json iterates in the order the keys came, so fields keeps the service's
            // order.
            node.fields.emplace_back(key, it->get<std::string>());
        }
    }
    return node;
}

Json stepToJson(const StepNode& node) {
    Json j = Json::object();
    j["rule"] = node.rule;
    j["integrand"] = node.integrand;
    if (node.result) j["result"] = *node.result;
    for (const auto& [key, value] : node.fields) j[key] = value;
    if (!node.parts.empty()) {
        Json parts = Json::array();
        for (const StepNode& part : node.parts) parts.push_back(stepToJson(part));
        j["parts"] = std::move(parts);
    }
    return j;
}

} // namespace

AnswerRecord failureAnswer(std::string message) {
    AnswerRecord r;
    r.ok = false;
    r.error = std::move(message);
    return r;
}

// SymbolicResolver tests the flag, not the text, and forgets the request instead of caching the
// record.
AnswerRecord supersededAnswer() {
    AnswerRecord r = failureAnswer(kSupersededMessage);
    r.superseded = true;
    return r;
}

engine::SymbolicAnswer toSymbolicAnswer(const AnswerRecord& record) {
    engine::SymbolicAnswer a;
    a.ok = record.ok;
    a.error = record.error;
    a.expr = record.expr;
    a.display = record.display;
    a.approx = record.approx;
    a.numeric = record.numeric;
    a.constant = record.constant;
    a.special = record.special;
    a.periodic = record.periodic;
    return a;
}

AnswerRecord answerFromJson(const Json& j) {
    auto ok = j.is_object() ? j.find("ok") : j.end();
    if (!j.is_object() || ok == j.end() || !ok->is_boolean()) return failureAnswer(kUnreadableAnswer);
    AnswerRecord r;
    r.ok = ok->get<bool>();
    if (!r.ok) {
        r.error = textField(j, "error").value_or("");
        // A failure read here always carries a text: {"ok": false} alone ends with
        // kUnreadableAnswer.
        if (r.error.empty()) r.error = kUnreadableAnswer;
    }
    r.expr = textField(j, "expr");
    r.approx = textField(j, "approx");
    r.display = textField(j, "display");
    r.special = textField(j, "special");
    // An unknown word drops only this field; the rest of the record stands.
    if (r.special && *r.special != "none" && *r.special != "all") r.special.reset();
    r.periodic = flagField(j, "periodic");
    r.numeric = flagField(j, "numeric");
    r.constant = flagField(j, "constant");
    if (auto it = j.find("steps"); it != j.end()) r.steps = stepFromJson(*it, 0);
    r.var = textField(j, "var");
    // Both ends or none: ["0", "1"] is kept, while ["0", 1] or a single entry leaves bounds empty.
    if (auto it = j.find("bounds");
        it != j.end() && it->is_array() && it->size() == 2 && (*it)[0].is_string() && (*it)[1].is_string())
        r.bounds = std::make_pair((*it)[0].get<std::string>(), (*it)[1].get<std::string>());
    return r;
}

// The superseded flag is not written, so a record read back from this JSON has it false.
Json answerToJson(const AnswerRecord& r) {
    Json j = Json::object();
    j["ok"] = r.ok;
    if (!r.ok) j["error"] = r.error;
    if (r.expr) j["expr"] = *r.expr;
    if (r.approx) j["approx"] = *r.approx;
    if (r.display) j["display"] = *r.display;
    if (r.special) j["special"] = *r.special;
    if (r.periodic) j["periodic"] = true;
    if (r.numeric) j["numeric"] = true;
    if (r.constant) j["constant"] = true;
    if (r.steps) j["steps"] = stepToJson(*r.steps);
    if (r.var) j["var"] = *r.var;
    if (r.bounds) j["bounds"] = Json::array({r.bounds->first, r.bounds->second});
    return j;
}

std::string answerToJsonText(const AnswerRecord& record) {
    // Indent -1 keeps the text on one line, and the replace handler puts U+FFFD for invalid UTF-8,
    // where the default handler would throw.
    return answerToJson(record).dump(-1, ' ', false, Json::error_handler_t::replace);
}

AnswerRecord answerFromJsonText(std::string_view text) {
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return failureAnswer(kUnreadableAnswer);
    return answerFromJson(j);
}

} // namespace cas
