// What carries one request to the algebra service and brings its record back.
// The resolver depends only on this, so tests can answer from a table.
#pragma once

#include "cas/core/answer_record.h"

#include <functional>
#include <string>
#include <vector>

namespace cas {

using AnswerCallback = std::function<void(AnswerRecord)>;

class AlgebraRuntime {
public:
    virtual ~AlgebraRuntime() = default;

    // done is called exactly once with the record, failures included,
    // normally later from the event loop. A request that newer ones of the
    // same kind push out before it is sent ends with a record marked
    // superseded, possibly from inside a later run() call.
    virtual void run(const std::string& op, const std::vector<std::string>& sources, bool complex,
                     AnswerCallback done) = 0;
};

} // namespace cas
