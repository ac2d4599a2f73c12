// The radar list: one entry per recognised picture of a frame, in drawing
// order. InterpretScreen fills it, the object memory takes its codes as
// object types, and the radar draws it entry by entry.
#pragma once

#include <cstdint>

// The playfield as decoded: x 0..1023 to the right, y 0..767 upward; it wraps
// with these periods. The radar list and the picture count y downward.
inline constexpr std::int32_t SPIELFELD_BREITE = 1024;
inline constexpr std::int32_t SPIELFELD_HOEHE = 768;
inline constexpr std::int32_t FENSTER_Y_OBEN = SPIELFELD_HOEHE - 1;  // window y = FENSTER_Y_OBEN - playfield y

// Scale codes of the pictures (ObjektRadarSkalierung, the object memory's
// sizes): the scale at which a picture is drawn. Large asteroids are drawn
// at SKALA_GROSS, medium ones and the large saucer at SKALA_MITTEL, small
// ones and the small saucer at SKALA_KLEIN.
inline constexpr std::int32_t SKALA_GROSS = 0;
inline constexpr std::int32_t SKALA_MITTEL = 15;
inline constexpr std::int32_t SKALA_KLEIN = 14;

// Cells of the radar list. A frame with more pictures drops the rest; the
// radar never reads a cell at or beyond this.
inline constexpr int MAX_RADAROBJEKTE = 200;

// Entry codes (ObjektRadar). The asteroids, the saucer and the placeholders
// keep their code as their type in the object memory.
inline constexpr std::int32_t CODE_SCHIFF = 0;                // the ship (its pair of lines)
inline constexpr std::int32_t CODE_ERSTER_ASTEROID = 1;       // the four asteroid pictures: 1..4
inline constexpr std::int32_t CODE_LETZTER_ASTEROID = 4;      //
inline constexpr std::int32_t CODE_UFO = 5;                   // the saucer
inline constexpr std::int32_t CODE_SCHUSS = 6;                // a shot (a bright dot)
inline constexpr std::int32_t CODE_SYMBOL = 9;                // the ship symbol of the lives display
inline constexpr std::int32_t CODE_ERSTES_ZEICHEN = 10;       // characters: 10 + their number, 10..45
inline constexpr std::int32_t CODE_ENDE = 36;                 // the blank's code; at (0, 0) it ends the list
inline constexpr std::int32_t CODE_ERSTER_PLATZHALTER = 50;   // the four placeholder pictures: 50..53
inline constexpr std::int32_t CODE_LETZTER_PLATZHALTER = 53;  //

// Entry classes (ObjektRadarTyp). An asteroid's class is its code, 1..4.
inline constexpr std::int32_t KLASSE_FIGUR = 1;        // ship, saucer, shot
inline constexpr std::int32_t KLASSE_PLATZHALTER = 8;  // placeholder pictures
inline constexpr std::int32_t KLASSE_TEXT = 9;         // characters, the ship symbol, the end entry

constexpr bool IstAsteroidCode(std::int32_t code) {
    return code >= CODE_ERSTER_ASTEROID && code <= CODE_LETZTER_ASTEROID;
}
// An asteroid or the saucer: a picture the autopilot can shoot.
constexpr bool IstZielCode(std::int32_t code) { return code >= CODE_ERSTER_ASTEROID && code <= CODE_UFO; }
constexpr bool IstPlatzhalterCode(std::int32_t code) {
    return code >= CODE_ERSTER_PLATZHALTER && code <= CODE_LETZTER_PLATZHALTER;
}
