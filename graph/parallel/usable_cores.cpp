#include "graph/parallel/usable_cores.h"

#include "engine/support/platform.h"

namespace graph {

// The affinity is read by the engine's platform file, the one place that talks to the system.
unsigned usableCores() { return engine::platform::usableProcessorCount(); }

} // namespace graph
