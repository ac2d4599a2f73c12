// Ends the process from any thread with a status: flushes both streams, so
// every diagnostic line is delivered, and leaves without running static
// destructors under a live window toolkit.
#pragma once

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void ProzessBeenden(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
