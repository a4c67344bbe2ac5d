// JSON conversions of answer records, for the protocol and the command line.
#pragma once

#include "cas/core/answer_record.h"

#include <nlohmann/json.hpp>

namespace cas {

nlohmann::ordered_json answerToJson(const AnswerRecord& record);
AnswerRecord answerFromJson(const nlohmann::ordered_json& json);

} // namespace cas
