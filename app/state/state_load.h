// The state record as the window opens it: read from the store, and whatever
// reading could not keep is first copied aside in the store, unchanged, so
// that no later write can overwrite it, and the person is told once.
#pragma once

#include "app/state/settings_store.h"
#include "app/state/state_record.h"

#include <string>

namespace app {

// Where a stored record that lost something on reading is kept, numbered from 1.
inline constexpr const char* kUnreadableSuffix = ".unreadable-";

struct StateLoad {
    StateRecord record;
    StateReadReport report;
    std::string keptAs;    // the key of the copy; empty when nothing was lost or the store refused
    std::string noticeKey; // the main catalogue's text to show once (slot {limit}); empty when none
};

// Keeping aside also writes the cleaned record in the original's place, in
// the same transaction: the next start finds a readable record, and neither
// copies nor tells again.
StateLoad loadStateRecord(SettingsStore& store, const StateDefaults& defaults, IdSource& ids);

} // namespace app
