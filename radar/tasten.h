// The radar window's keys, in one table: the key, what it does, and its line
// in the help box. The live window, the replay's radar view, the help box
// and the display-switch letters of vandor-radar-png and vandor-replay all
// read it; a test holds that no two entries share a key.
#pragma once

#include <Qt>
#include <cstddef>
#include <iterator>

#include "radar/radarbild_maler.h"

enum class TastenWirkung {
    Anzeige,      // toggles a display layer (`schalter`)
    Festhalten,   // freezes the picture, or shows a fresh one (as the right mouse button)
    Dauerfeuer,   // toggles the continuous-fire switch
    Kalibrieren,  // starts a heading calibration
    Steuerung,    // toggles manual control
    Beenden,      // closes the window
    Links,        // manual request: turn left once
    Rechts,       // manual request: turn right once
    Schub,        // manual request: thrust once
    Feuer,        // manual request: fire once
    Hyperspace,   // manual request: hyperspace once
};

struct RadarTaste {
    int taste;         // the toolkit's key code; a letter's is its capital
    const char* name;  // as the README and the manual page name it
    TastenWirkung wirkung;
    bool RadarbildMaler::*schalter;  // the layer of an Anzeige key, else nullptr
    const char* hilfe;               // its line in the help box (UTF-8), or nullptr: not listed there
};

// In the help box's order; keys without a help line follow. The manual keys
// are named only in M's line, and Y (the trajectory list) is not listed:
// the help box's text is fixed as it stands.
inline constexpr RadarTaste RADAR_TASTEN[] = {
    {Qt::Key_B, "B", TastenWirkung::Anzeige, &RadarbildMaler::ZeigeObjektbewegung,
     "B: Bewegung zwischen Objektspeicher01 & 10 zeigen\n"},
    {Qt::Key_D, "D", TastenWirkung::Anzeige, &RadarbildMaler::ZeigeObjektIDs,
     "D: ObjektIDs (Position im Array Objektspeicher01)\n"},
    {Qt::Key_F, "F", TastenWirkung::Festhalten, nullptr, "F: stehendes Radarbild (wie Rechtsklick)\n"},
    {Qt::Key_G, "G", TastenWirkung::Dauerfeuer, nullptr, "G: Dauerfeuer an/aus\n"},
    {Qt::Key_H, "H", TastenWirkung::Anzeige, &RadarbildMaler::ZeigeHilfe, "H: Hilfetext\n"},
    {Qt::Key_K, "K", TastenWirkung::Kalibrieren, nullptr, "K: Richtungskalibrierung ausl\xC3\xB6sen\n"},
    {Qt::Key_L, "L", TastenWirkung::Anzeige, &RadarbildMaler::ZeigeObjektspeicher,
     "L: Objektspeicher00 - 05 (nicht gezeigt: 06 - 10)\n"},
    {Qt::Key_M, "M", TastenWirkung::Steuerung, nullptr, "M: manuelle Steuerung (Q,W,I,O,Space)\n"},
    {Qt::Key_S, "S", TastenWirkung::Anzeige, &RadarbildMaler::ZeigeRadarStatus, "S: Status der Radaranzeige\n"},
    {Qt::Key_V, "V", TastenWirkung::Anzeige, &RadarbildMaler::ZeigeObjektvektoren, "V: Bewegungsvektoren\n"},
    {Qt::Key_Z, "Z", TastenWirkung::Anzeige, &RadarbildMaler::ZeigeSchussZukunft, "Z: Schusslinie Anzeigen\n"},
    {Qt::Key_Escape, "Escape", TastenWirkung::Beenden, nullptr, "ESC: Programm beenden\n"},
    {Qt::Key_Y, "Y", TastenWirkung::Anzeige, &RadarbildMaler::ZeigeSchussZukunftListe, nullptr},
    {Qt::Key_Q, "Q", TastenWirkung::Links, nullptr, nullptr},
    {Qt::Key_W, "W", TastenWirkung::Rechts, nullptr, nullptr},
    {Qt::Key_I, "I", TastenWirkung::Schub, nullptr, nullptr},
    {Qt::Key_O, "O", TastenWirkung::Feuer, nullptr, nullptr},
    {Qt::Key_Space, "Space", TastenWirkung::Hyperspace, nullptr, nullptr},
};

// The entry of a key code, or nullptr.
constexpr const RadarTaste* RadarTasteZu(int taste) {
    for (const RadarTaste& t : RADAR_TASTEN)
        if (t.taste == taste) return &t;
    return nullptr;
}

// The letters of the display keys (those that toggle a layer), in the order
// of the alphabet, with `trenner` between them unless it is '\0'; a
// null-terminated text. The tools that take display letters (--keys of
// vandor-radar-png and vandor-replay) name them from here.
struct AnzeigeBuchstabenText {
    char text[2 * 26] = {};
};
constexpr AnzeigeBuchstabenText AnzeigeBuchstaben(char trenner = '\0') {
    AnzeigeBuchstabenText b;
    std::size_t n = 0;
    for (char c = 'A'; c <= 'Z'; ++c) {
        const RadarTaste* t = RadarTasteZu(c);
        if (t == nullptr || t->schalter == nullptr) continue;
        if (n > 0 && trenner != '\0') b.text[n++] = trenner;
        b.text[n++] = c;
    }
    return b;
}
