// The published state: everything the radar picture and its overlays read.
//
// Player2 derives from RadarKopie, so the calculation thread writes these
// fields in place, under the names the whole program uses. At the end of
// every pass it publishes them in one assignment of the whole struct
// (Player2::KopieVeroeffentlichen); the UI thread draws only from such a
// finished copy (Player2::KopieLesen), never from the working fields.
//
// The switches the window itself writes (manual control, the calibration
// flags) are atomics of Player2 and cannot live in a copyable struct; the
// radar reads them live, as RadarSchalter, when it draws.
#pragma once

#include <cstddef>
#include <cstdint>

#include "aim/vorhersage.h"
#include "screen/radar_liste.h"
#include "tracking/speicher.h"

struct RadarKopie {
    // Empty shot slots count as the ship's, as after ResetSchussSpeicher.
    RadarKopie() {
        for (auto& generation : SchussVonSchiff)
            for (bool& v : generation) v = true;
    }

    // The bool table comes first and the 64-bit pass number last, so that the
    // struct has no padding at its end: none of Player2's own fields can be
    // laid into the published bytes.

    // ===== tracking/: origin of the shots ==================================
    // Per generation and slot: true when the shot is judged the ship's own,
    // false for the saucer's; true in every empty slot.
    bool SchussVonSchiff[GENERATIONEN][MAX_SCHUESSE] = {};

    // ===== screen/: the radar list and the ship =============================
    // One entry per recognised picture, in drawing order; window coordinates
    // (y downward). Cells 0..ObjektRadarElement-1 are this frame's; the cells
    // beyond keep older entries and are never drawn.
    std::int32_t ObjektRadarElement = 0;
    std::int32_t ObjektRadar[MAX_RADAROBJEKTE] = {};            // code (CODE_*)
    std::int32_t ObjektRadarX[MAX_RADAROBJEKTE] = {};           // x, pixels
    std::int32_t ObjektRadarY[MAX_RADAROBJEKTE] = {};           // FENSTER_Y_OBEN - y, pixels
    std::int32_t ObjektRadarTyp[MAX_RADAROBJEKTE] = {};         // class (KLASSE_*, 1..4 for asteroids)
    std::int32_t ObjektRadarSkalierung[MAX_RADAROBJEKTE] = {};  // scale in force, 0..15

    std::int32_t SchiffPositionX = 0, SchiffPositionY = 0;          // last ship seen, playfield
    std::int32_t SchiffRichtungWeitX = 0, SchiffRichtungWeitY = 0;  // ship outline direction, display only

    // ===== tracking/: object memory, shot memory, motion ====================
    // Generation 00 is this frame's list in drawing order, 01..10 are slot
    // tables, 01 the newest. Marks: MARKE_LEER, MARKE_GEHALTEN, else the
    // frame's list number. Positions in playfield coordinates.
    std::int32_t ObjektMarke[GENERATIONEN][MAX_OBJEKTE] = {};
    std::int32_t ObjektX[GENERATIONEN][MAX_OBJEKTE] = {};
    std::int32_t ObjektY[GENERATIONEN][MAX_OBJEKTE] = {};
    std::int32_t ObjektAnzahl[GENERATIONEN] = {};         // list numbers given out in the generation's frame
    std::int32_t Objektspeicher00Info[MAX_OBJEKTE] = {};  // generation 00's marks, kept after it is emptied

    // The same scheme for shots, without held slots.
    std::int32_t SchussMarke[GENERATIONEN][MAX_SCHUESSE] = {};
    std::int32_t SchussX[GENERATIONEN][MAX_SCHUESSE] = {};
    std::int32_t SchussY[GENERATIONEN][MAX_SCHUESSE] = {};
    std::int32_t SchussAnzahl[GENERATIONEN] = {};

    // Motion estimates: displacement between generations 10 and 01 (nine
    // frames), units per prediction step, y upward; 0 after a jump.
    float ObjektPPF_X[MAX_OBJEKTE] = {}, ObjektPPF_Y[MAX_OBJEKTE] = {};
    float SchussPPF_X[MAX_SCHUESSE] = {}, SchussPPF_Y[MAX_SCHUESSE] = {};

    // ===== aim/: heading, calibration, predicted path =======================
    std::int32_t SchiffRichtungIndex = 0;                   // heading index 0..255
    std::int32_t SchiffRichtungX = 0, SchiffRichtungY = 0;  // direction point (y offset in display sense)
    std::int32_t SchiffRichtungKalibrierfeuerX = 0, SchiffRichtungKalibrierfeuerY = 0;  // calibration shot, playfield
    // Predicted path of a shot fired now: offsets from the ship, y downward.
    std::int32_t SchussZukunftX[LEBENSDAUER_SCHUSS] = {};
    std::int32_t SchussZukunftY[LEBENSDAUER_SCHUSS] = {};

    // ===== autopilot/ =======================================================
    std::int32_t ZielObjektID = 0;  // result of the latest hit test: a list number, or KEIN_TREFFER

    // Pass that published this copy (the cycle count); 0: none yet.
    std::uint64_t Durchlauf = 0;
};

static_assert(sizeof(RadarKopie) == offsetof(RadarKopie, Durchlauf) + sizeof(RadarKopie::Durchlauf),
              "the published struct must end with its last field, without padding");

// The switches that the window writes into Player2's atomics, read at the
// moment a picture is drawn: a key press shows in the next picture, whether
// or not a pass has published a copy since.
struct RadarSchalter {
    bool SteuerungAutomatik = true;                    // false: the manual-control warning shows
    bool SchiffRichtungKalibrieren = true;             // a heading calibration is under way
    bool SchiffRichtungBraucheKalibrierfeuer = false;  // calibration fire is wanted
};
