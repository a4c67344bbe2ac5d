// Encoding and decoding of protocol lines. Texts that are not valid UTF-8
// are repaired rather than refused, so a request always reaches the worker.
#include "cas/core/algebra_protocol.h"

#include "cas/core/answer_json.h"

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

std::optional<WorkerMessage> decodeWorkerMessage(std::string_view line) {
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
