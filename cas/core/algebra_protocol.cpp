// Encoding and decoding of protocol lines. Texts that are not valid UTF-8
// are repaired rather than refused, so a request always reaches the worker.
#include "cas/core/algebra_protocol.h"

#include "cas/core/answer_json.h"

#include <charconv>
#include <system_error>

namespace cas {

using Json = nlohmann::ordered_json;

std::string encodeRequest(std::int64_t id, std::string_view op, const std::vector<std::string>& sources,
                          bool complex) {
    Json j = Json::object();
    j["id"] = id;
    j["op"] = std::string(op);
    j["sources"] = sources;
    j["complex"] = complex;
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {

// The worker writes each answer as {"type": "answer", "id": n, "answer": record}
// with the record spliced in as its service gave it; with that envelope only
// the record is parsed. Anything else takes the general path.
std::optional<WorkerMessage> decodeAnswerEnvelope(std::string_view line) {
    constexpr std::string_view head = R"({"type": "answer", "id": )";
    constexpr std::string_view middle = R"(, "answer": )";
    if (!line.starts_with(head) || !line.ends_with('}')) return std::nullopt;
    const char* const end = line.data() + line.size();
    WorkerMessage m;
    m.type = WorkerMessage::Type::Answer;
    auto [next, failed] = std::from_chars(line.data() + head.size(), end, m.id);
    if (failed != std::errc()) return std::nullopt;
    std::string_view rest(next, static_cast<std::size_t>(end - next));
    if (!rest.starts_with(middle)) return std::nullopt;
    rest.remove_prefix(middle.size());
    rest.remove_suffix(1);
    Json record = Json::parse(rest.begin(), rest.end(), nullptr, false);
    if (record.is_discarded()) return std::nullopt;
    m.answer = answerFromJson(record);
    return m;
}

} // namespace

std::optional<WorkerMessage> decodeWorkerMessage(std::string_view line) {
    if (std::optional<WorkerMessage> answer = decodeAnswerEnvelope(line)) return answer;
    Json j = Json::parse(line.begin(), line.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    auto type = j.find("type");
    if (type == j.end() || !type->is_string()) return std::nullopt;
    WorkerMessage m;
    if (*type == "ready") {
        m.type = WorkerMessage::Type::Ready;
        return m;
    }
    if (*type != "answer") return std::nullopt;
    auto id = j.find("id");
    if (id == j.end() || !id->is_number_integer()) return std::nullopt;
    m.type = WorkerMessage::Type::Answer;
    m.id = id->get<std::int64_t>();
    auto answer = j.find("answer");
    m.answer = answer == j.end() ? failureAnswer(kUnreadableAnswer) : answerFromJson(*answer);
    return m;
}

} // namespace cas
