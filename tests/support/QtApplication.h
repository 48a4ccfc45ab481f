#pragma once

// Creates the one application object of a window test program on first use
// (the platform comes from QT_QPA_PLATFORM, offscreen under ctest).
void EnsureApplication();
