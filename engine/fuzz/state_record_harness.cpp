// Any text read as the stored state record gives a usable record, and
// cleaning is settled after one pass: what it writes reads back to the same
// text.
#include "engine/fuzz/harnesses.h"

#include "app/state/state_record.h"

#include <string>

namespace fuzz {

namespace {

// Identifiers in a fixed order, so one input always gives one record.
class CountingIds final : public app::IdSource {
public:
    std::string newId() override {
        std::string id = std::to_string(m_next++);
        return std::string(app::kIdLength - id.size(), '0') + id;
    }

private:
    unsigned m_next = 0;
};

} // namespace

int stateRecord(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    app::StateDefaults defaults;
    CountingIds ids;
    app::StateRecord first = app::readStateRecord(text, defaults, ids);
    std::string written = app::writeStateRecord(first);
    app::StateRecord second = app::readStateRecord(written, defaults, ids);
    if (app::writeStateRecord(second) != written) fail("a written state record reads back differently");
    (void)app::themeAtStartUp(text);
    return 0;
}

} // namespace fuzz
