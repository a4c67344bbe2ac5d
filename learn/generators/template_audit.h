// The templates' audit: every template over many seeds, looking for values
// that cannot be right and texts that cannot be shown.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace learn {

struct AuditFinding {
    std::string templateKey; // or "mock-calc2" / "mock-stats"
    long long seed = 0;
    std::string problem; // one sentence
};

struct AuditReport {
    int templates = 0;
    int seeds = 0;
    std::vector<AuditFinding> findings;
};

AuditReport auditTemplates(int seeds);

// The TeX commands in a rich text's $$…$$ runs that the renderer shows as
// unknown names.
std::vector<std::string> undrawableTex(const std::string& richText);

} // namespace learn
