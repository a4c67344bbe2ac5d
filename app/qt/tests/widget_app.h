// One QApplication for the whole widget test program, on the offscreen
// platform unless another was chosen. Call at the start of every test.
#pragma once

namespace app::testing {
void ensureApplication();
}
