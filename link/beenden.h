// Ends the process from any thread with a status: flushes both streams, so
// every diagnostic line is delivered, writes out the link's recording, and
// leaves without running static destructors under a live window toolkit.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "link/aufnahme.h"

[[noreturn]] inline void ProzessBeenden(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    ProzessAufnahmeAbschliessen();
    std::_Exit(status);
}
