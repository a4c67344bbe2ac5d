/*
 * Maps record ids to owners; one without ":" returns whole.
 */
#include "graph/scene/scene.h"

namespace graph {

std::string ownerId(const std::string& recordId) { return recordId.substr(0, recordId.find(':')); }

} // namespace graph
