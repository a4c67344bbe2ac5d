// How many cores the graph core may use: as many as this process may
// run on, which is fewer than the machine has when its affinity is limited
// (a container, `taskset`, a job object on Windows).
#pragma once

namespace graph {

// At least 1.
unsigned usableCores();

} // namespace graph
