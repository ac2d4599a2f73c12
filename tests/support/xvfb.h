// Test support: a virtual X server of its own for a test (Xvfb on a free
// display number), and screenshots of one window read back as pixels (xwd).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/prozess.h"

struct VirtuellerBildschirm {
    Kindprozess x;
    std::string display;                // ":N" once started
    std::string groesse = "1280x1024";  // the screen's size, set before Starten
    // Starts Xvfb on the first free display from 80 + pid % 50; false when none came up.
    bool Starten();
};

// The pixels of a window, 0x00RRGGBB, row by row.
struct Bildschirmfoto {
    int breite = 0, hoehe = 0;
    std::vector<std::uint32_t> pixel;
    std::uint32_t At(int x, int y) const { return pixel[static_cast<std::size_t>(y) * breite + x]; }
    // Pixels with a colour channel above the threshold.
    int Hell(int schwelle = 40) const;
};

// Takes a picture of the window (X id as xdotool prints it) with xwd; false
// when xwd fails or writes what this reader does not know (only 24/32-bit
// true colour).
bool FotoMachen(const std::string& display, const std::string& fenster, Bildschirmfoto& foto);

// Runs xdotool on the display with the arguments; its standard output, or ""
// when it failed or took more than 30 seconds.
std::string Xdotool(const std::string& display, const std::vector<std::string>& args);
