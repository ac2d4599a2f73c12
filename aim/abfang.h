// The intercept: where and when a shot meets a target on the wrapping
// playfield, and how near counts as a hit or a touch. Pure functions of
// positions and motions per frame (playfield units, y upward); no state, no
// allocation. Every decision module may use them.
#pragma once

#include <cstdint>

#include "aim/heading_table.h"
#include "screen/radar_liste.h"

inline constexpr double FELD_BREITE = SPIELFELD_BREITE;  // playfield width, wraps
inline constexpr double FELD_HOEHE = SPIELFELD_HOEHE;    // playfield height, wraps

// ----- Sizes: how near counts, by kind --------------------------------------

// Largest miss, playfield units, at which a shot is fired at an object, by
// the object's scale (SKALA_GROSS, SKALA_MITTEL, SKALA_KLEIN of the radar
// list): well inside its outline, so that a shot a little off still hits.
inline constexpr double TOLERANZ_GROSS = 22.0;
inline constexpr double TOLERANZ_MITTEL = 11.0;
inline constexpr double TOLERANZ_KLEIN = 5.0;

// Drawn radius by scale (the radar's circles: diameters 75, 37 and 19). The
// asteroids come in all three scales; the large saucer is drawn at
// SKALA_MITTEL and the small one at SKALA_KLEIN, so a saucer's radius is its
// scale's too.
inline constexpr double RADIUS_GROSS = 37.0;
inline constexpr double RADIUS_MITTEL = 18.0;
inline constexpr double RADIUS_KLEIN = 9.0;
inline constexpr double SCHIFF_RADIUS = 10.0;  // the ship's outline, about 12 ahead and 10 behind its centre
inline constexpr double RAND = 4.0;            // safety margin of a predicted collision
inline constexpr double SCHUSS_RADIUS = 6.0;   // a foreign shot meets the ship within SCHIFF_RADIUS plus this

// Largest miss to fire at, and drawn radius, of an object of scale `groesse`
// (asteroid or saucer).
double Toleranz(std::int32_t groesse);
double Radius(std::int32_t groesse);
// Distance between the ship's centre and an object's (scale `groesse`) at
// which they touch, with the safety margin: SCHIFF_RADIUS + Radius + RAND.
double Kontaktradius(std::int32_t groesse);
// Distance between the ship's centre and a foreign shot at which it hits.
inline constexpr double SCHUSS_KONTAKT = SCHIFF_RADIUS + SCHUSS_RADIUS;

// ----- Geometry on the wrapping playfield -----------------------------------

// x folded into -512..511.99, y into -384..383.99: the shortest offset across
// the wrapping playfield.
double FaltenX(double x);
double FaltenY(double y);

// Shot velocity of each heading index, playfield units per frame, y upward:
// the heading's direction times the per-axis speed factors of the shot
// prediction (8.0 or 7.875 by quadrant).
struct SchussTabelle {
    double vx[SCHIFF_RICHTUNGEN] = {};
    double vy[SCHIFF_RICHTUNGEN] = {};
};
void SchussTabelleFuellen(const double (&rad)[SCHIFF_RICHTUNGEN], double pi, SchussTabelle& t);

// A point that moves straight on: position and motion per frame, playfield.
struct Bahn {
    double x = 0, y = 0, vx = 0, vy = 0;
};

// Closest approach over whole frames k = kVon..kBis of an offset that starts
// at (dx, dy) and changes by (rvx, rvy) per frame, on the wrapping
// playfield. Returns the squared distance, and k in `schritt`.
double NaechsteNaeherung(double dx, double dy, double rvx, double rvy, int kVon, int kBis, int& schritt);

// First whole frame k in 0..kBis at which that offset is shorter than
// `radius`; -1 when it never is.
int ErsteBeruehrung(double dx, double dy, double rvx, double rvy, double radius, int kBis);

// ----- Shots and targets ----------------------------------------------------

// For a target and a heading: the frame k (1..LEBENSDAUER_SCHUSS after it
// was fired) at which a shot fired now from the ship along heading
// `richtung` meets the target, missing its centre by less than `toleranz`;
// -1 when it never does. The shot flies from the ship's place at the table's
// velocity (it does not take on the ship's motion); the target moves on with
// its own.
int TreffzeitEntlang(const SchussTabelle& t, const Bahn& schiff, int richtung, const Bahn& ziel, double toleranz);

// One way to hit a target: turn `drehung` steps (> 0 right, index up; < 0
// left), then fire; the shot meets the target `flug` frames after it was
// fired, `zeit` = |drehung| + flug frames from now, missing its centre by
// sqrt(fehl2).
struct Abfang {
    int richtung = -1;
    int drehung = 0;
    int flug = 0;
    int zeit = 0;
    double fehl2 = 0;
};

// For a target: the heading within `maxDrehung` turn steps of `index` whose
// shot meets the target soonest, missing it by less than `toleranz`; the
// ship drifts on with its motion while it turns. Ties in `zeit` go to the
// smaller miss, then to fewer turn steps, then to the right turn. False when
// no shot within its 70-frame life meets the target.
// `schrittFrames`: frames a turn step takes (more than one where frames
// pass without keys).
bool AbfangSuchen(const SchussTabelle& t, int index, const Bahn& schiff, const Bahn& ziel, double toleranz,
                  int maxDrehung, Abfang& ergebnis, double schrittFrames = 1.0);

// For a target that no heading meets right after its turn: the heading near
// its direction (within `umkreis` steps of the one that points at it, and
// within `maxDrehung` of `index`) at which the ship, once turned, holds the
// fewest frames (up to `maxHalten`) until the target drifts into the shot's
// line: a shot fired then meets it within `toleranz`. The table's headings
// lie 4.2 degrees apart, so a small target far off may fall between two
// lines for a while. `zeit` counts the turn and the hold, then the flight;
// ties as in AbfangSuchen. False when no such heading and hold meets it.
bool AbfangNachHalten(const SchussTabelle& t, int index, const Bahn& schiff, const Bahn& ziel, double toleranz,
                      int maxDrehung, int umkreis, int maxHalten, Abfang& ergebnis);

// The frame k (from now) at which a shot meets a target: the shot left
// (startX, startY) along heading `richtung` and is `alter` frames old now
// (alter <= 0: it is on its way and shows from frame 1 - alter on); it
// lives LEBENSDAUER_SCHUSS frames. Among the frames up to `bisFrames` (and
// the shot's last), the one of its closest approach to the target, when
// that approach misses the target's centre by less than `toleranz`; -1 when
// the shot does not meet it by then.
int SchussTreffzeit(const SchussTabelle& t, double startX, double startY, int richtung, int alter, const Bahn& ziel,
                    double toleranz, int bisFrames);

// ----- Headings ------------------------------------------------------------

// Heading difference b - a, the shorter way round: -128..127 steps. The
// table goes round three times (aim/heading_table.h), so two indices 85 or
// 86 apart may point the same way: compare directions, not indices.
int RichtungDifferenz(int a, int b);

// The heading index whose shot flies along (dx, dy), playfield units, y
// upward, the fewest turn steps from `von` (the table holds each direction
// more than once); `von` for a zero offset.
int RichtungZu(const SchussTabelle& t, double dx, double dy, int von);
