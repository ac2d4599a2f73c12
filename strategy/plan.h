// The strong decisions' plan between shots: what a target costs counting the
// turn, the free slot and the flight; when thrust brings the ship nearer to
// what it shoots at; where the ship waits for the next wave.
//
// Pure functions on plain flights (a Bahn, a radius, a kind), so that any
// scene of tracked objects can feed them. No state, no allocation.
//
// Why it pays: the game lets four shots fly at once, so a shot's flight holds
// a slot for as long as it flies, while the turn toward a target holds the
// heading that every shot needs. A target is worth its turn frames (or the
// wait for a slot, when all four fly and the turn ends sooner) plus a part of
// its flight; and every frame of flight the ship saves by being nearer frees
// a slot sooner, and the pieces of what it hits start where it hit.
#pragma once

#include <cstdint>

#include "aim/abfang.h"
#include "aim/vorhersage.h"
#include "tracking/speicher.h"

// The flights a plan is made over: objects of the tracked scene with their
// contact radius (where a shot meets them) and their radar code.
struct Fluege {
    int anzahl = 0;
    Bahn bahn[MAX_OBJEKTE];
    double radius[MAX_OBJEKTE] = {};
    std::int32_t art[MAX_OBJEKTE] = {};
};

// An own shot in flight: where it left, along which heading, and how many
// frames it has flown now (<= 0: on its way, it shows from 1 - alter on).
struct Flugschuss {
    double x = 0, y = 0;
    int richtung = 0;
    int alter = 0;
};

// Frames from now until the first of the shots ends: at its first meeting
// with one of the flights (within the flight's radius), or at the end of its
// life. 0 without shots.
int ErstesSchussEnde(const SchussTabelle& t, const Flugschuss* schuesse, int anzahl, const Fluege& ziele);

// The cost of a target, in frames: the turn (or, when the shot must wait for
// a slot anyway, the wait), plus PLAN_FLUG_GEWICHT of the flight; a saucer
// costs PLAN_UFO_VORRANG frames less.
double ZielKosten(int drehFrames, int flug, int slotWarten, bool ufo);

// Whether thrust along the unit heading (ux, uy) brings the ship nearer to a
// target at offset (dx, dy) worth the approach: farther than
// PLAN_NAH_ABSTAND, the heading pointing at it within PLAN_NAH_KOSINUS, and
// the ship's speed along the heading below PLAN_NAH_TEMPO.
bool Naeherkommen(const Bahn& schiff, double ux, double uy, double dx, double dy);

// Between waves: the change of velocity that takes the ship to the nearest
// of the four waiting places (PLAN_WARTEN_ABSTAND from both edge lines where
// a wave comes in, on each side), slowing as it gets near. False when the
// ship moves as it should already.
bool Wartepunkt(const Bahn& schiff, double& dvx, double& dvy);

// An asteroid that a shot in flight will break: its pieces start at its
// centre in the frame it breaks (a large one gives two medium pieces, a
// medium one two small ones), each drifting away slowly, in a direction of
// chance. A shot that passes that centre a few frames after the break meets
// a piece, whatever way they go; its flight holds no turn, when the ship
// still points where it fired the shot that breaks it.
struct Bruch {
    double x = 0, y = 0;       // the centre when it breaks
    int frame = 0;             // frames from now
    std::int32_t groesse = 0;  // the asteroid's scale, SKALA_GROSS or SKALA_MITTEL
};

// The frames of flight of a shot that leaves (sx, sy) `ab` frames from now
// with the shot velocity (vx, vy), to where it passes the break's centre
// within PLAN_NACH_RADIUS_* from 1 to PLAN_NACH_FRAMES_* frames after the
// break; -1 when it does not (too soon: the shot would meet the asteroid
// whole; too late: the pieces have gone).
int NachschussFlug(const Bruch& b, double sx, double sy, double vx, double vy, int ab);

// Tuning, on seeds 1 to 20 (docs/strategy.md).
inline constexpr double PLAN_FLUG_GEWICHT = 0.5;
inline constexpr double PLAN_UFO_VORRANG = 20.0;
// The aim's margin of a planned shot, times that of the target search before.
inline constexpr double PLAN_TOLERANZ_FAKTOR = 1.3;
inline constexpr double PLAN_NAH_ABSTAND = 200.0;
inline constexpr double PLAN_NAH_KOSINUS = 0.9;
inline constexpr double PLAN_NAH_TEMPO = 2.5;
// Thrust toward a target only where drifting keeps this clearance over the
// escape's horizon, and the way with thrust held keeps PLAN_NAH_FREIRAUM.
inline constexpr double PLAN_NAH_DRIFT = 60.0;
inline constexpr double PLAN_NAH_FREIRAUM = 32.0;
// The longest round trip, frames, at which the ship moves toward a target,
// and the clearance drifting must keep for it across a round trip: there
// the thrust of the frames on the way shifts where a shot leaves, and the
// escape starts later, so only where nothing is near. (Without it, across
// a round trip the ship's shots fly 43 frames instead of 34; beyond 3
// frames, and on a link where more than PLAN_WARTEN_NIE of the key packets
// never act, it keeps its place: there it cost more lives than it earned.)
inline constexpr int PLAN_NAH_VORLAUF = 3;
inline constexpr double PLAN_NAH_DRIFT_RUNDE = 200.0;
// The share of key packets that never act (the link's history) above which
// the ship does not move to the waiting place, nor across a round trip
// toward its targets: a round trip alone does not stop it (in real time at
// 25 +- 8 ms it paid), a link that drops turns and thrust does.
inline constexpr double PLAN_WARTEN_NIE = 0.1;
inline constexpr double PLAN_WARTEN_ABSTAND = 150.0;
inline constexpr double PLAN_WARTEN_VERSTAERKUNG = 0.04;  // wanted speed per unit of distance
inline constexpr double PLAN_WARTEN_TEMPO = 3.0;
// The follow-up: how near the break's centre the shot passes, and how late
// after the break, by the asteroid that breaks (its pieces are 18 and 9
// units in radius and drift at most 1.75 and 2.5 units a frame); the turn
// steps each way it is looked for, as a target of its own.
inline constexpr double PLAN_NACH_RADIUS_GROSS = 12.0;
inline constexpr double PLAN_NACH_RADIUS_MITTEL = 7.0;
inline constexpr int PLAN_NACH_FRAMES_GROSS = 10;
inline constexpr int PLAN_NACH_FRAMES_MITTEL = 7;
inline constexpr int PLAN_NACH_DREHUNG = 3;
// A target that no heading meets right after its turn: the ship turns to a
// heading at most PLAN_HALTEN_UMKREIS steps off the one that points at it
// and holds it up to PLAN_HALTEN_FRAMES frames, until the target drifts into
// the shot's line (only when nothing else is in reach).
inline constexpr int PLAN_HALTEN_UMKREIS = 3;
inline constexpr int PLAN_HALTEN_FRAMES = 10;
