// mathloom-cli field: keystrokes replayed into the math field's model.
#include "cli/command.h"

namespace cli {

int runField(const Args&) { return usageError("field is not available yet"); }

} // namespace cli
