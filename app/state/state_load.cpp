// Opening the stored state record, keeping aside what could not be read.
#include "app/state/state_load.h"

namespace app {

StateLoad loadStateRecord(SettingsStore& store, const StateDefaults& defaults, IdSource& ids) {
    StateLoad load;
    const auto stored = store.get(kStateKey);
    load.record = readStateRecord(stored.value_or(std::string()), defaults, ids, load.report);
    if (!stored || !load.report.lostAnything()) return load;

    load.noticeKey = load.report.damaged() ? "stateUnreadable" : "stateLineLimit";
    if (auto aside = store.keepAsideAndSet(kStateKey, kUnreadableSuffix, writeStateRecord(load.record)))
        load.keptAs = std::move(*aside);
    return load;
}

} // namespace app
