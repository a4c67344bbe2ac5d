// The JSON-lines messages between the algebra client and its worker process:
// one request or one message per line, UTF-8.
#pragma once

#include "cas/core/answer_record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cas {

// {"id": n, "op": "...", "sources": [...], "complex": b}, without the newline.
std::string encodeRequest(std::int64_t id, std::string_view op, const std::vector<std::string>& sources,
                          bool complex);

struct WorkerMessage {
    enum class Type { Ready, Answer };
    Type type = Type::Ready;
    std::int64_t id = 0; // Answer only
    AnswerRecord answer; // Answer only
};

// Nothing for a line that is not one of the worker's messages.
std::optional<WorkerMessage> decodeWorkerMessage(std::string_view line);

} // namespace cas
