// The interface faces compiled into the application (IBM Plex Sans 400, 500,
// 600 and IBM Plex Mono 400), registered with Qt before the window is built.
#pragma once

namespace app {

// Faces missing from the build are skipped: the system's fonts stand in.
// Sets no family anywhere; the window chooses what to use.
void loadApplicationFonts();

} // namespace app
