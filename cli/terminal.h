// The one platform-specific question the command line asks.
#pragma once

namespace cli {

bool stdinIsTerminal();

} // namespace cli
