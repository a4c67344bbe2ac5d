// The interactive prompt's definitions: each value or function defined on a
// typed line is visible to the lines after it.
#pragma once

#include "engine/eval/engine_settings.h"
#include "engine/eval/environment.h"
#include "engine/program/line_result.h"

#include <map>
#include <string>

namespace cli {

class Session final : public engine::Environment {
public:
    explicit Session(engine::EngineSettings settings) : m_settings(settings) {}

    engine::LineResult enter(const std::string& line);

    std::optional<engine::Value> value(const std::string& name) const override;
    std::shared_ptr<const engine::UserFunction> func(const std::string& name) const override;

private:
    engine::EngineSettings m_settings;
    std::map<std::string, engine::Value> m_values;
    std::map<std::string, std::shared_ptr<const engine::UserFunction>> m_functions;
};

} // namespace cli
