/*
 * Estimates, from flights passed in, when a shot slot frees, what a target costs, whether and how
 * to thrust, and whether a shot can meet the pieces of a breaking asteroid. The functions keep no
 * state and do not call one another. Wartepunkt and NachschussFlug fold their offsets across the
 * wrapping edges; Naeherkommen takes its offset as given.
 */
#include "strategy/plan.h"

#include <climits>
#include <cmath>

#include "aim/spielregeln.h"
#include "screen/radar_liste.h"

int ErstesSchussEnde(const SchussTabelle& t, const Flugschuss* schuesse, int anzahl, const Fluege& ziele) {
    int erstes = INT_MAX;
    for (int s = 0; s < anzahl; ++s) {
        const Flugschuss& f = schuesse[s];
        // Also the search limit: each earlier meeting shortens it for the flights still to be
        // checked.
        int ende = LEBENSDAUER_SCHUSS + 1 - f.alter;
        for (int i = 0; i < ziele.anzahl; ++i) {
            const int k = SchussTreffzeit(t, f.x, f.y, f.richtung, f.alter, ziele.bahn[i], ziele.radius[i], ende);
            if (k >= 0 && k < ende) ende = k;
        }
        if (ende < erstes) erstes = ende;
    }
    return erstes == INT_MAX ? 0 : erstes;
}

// A turn of 10, a wait of 4 and a flight of 30 cost 10 + 15 = 25, for a saucer 5; a near saucer
// can go below zero.
double ZielKosten(int drehFrames, int flug, int slotWarten, bool ufo) {
    const int bereit = drehFrames > slotWarten ? drehFrames : slotWarten;
    return bereit + PLAN_FLUG_GEWICHT * flug - (ufo ? PLAN_UFO_VORRANG : 0.0);
}

bool Naeherkommen(const Bahn& schiff, double ux, double uy, double dx, double dy) {
    const double d = std::sqrt(dx * dx + dy * dy);
    // Also keeps d above zero for the division below.
    if (d < PLAN_NAH_ABSTAND) return false;
    if ((dx * ux + dy * uy) / d < PLAN_NAH_KOSINUS) return false;
    return schiff.vx * ux + schiff.vy * uy <= PLAN_NAH_TEMPO;
}

// A wave comes in along x = 0 or y = 0, at least 200 units from the ship:
// from a place PLAN_WARTEN_ABSTAND off both lines its large asteroids are a
// short flight away.
bool Wartepunkt(const Bahn& schiff, double& dvx, double& dvy) {
    double bx = 0, by = 0, bd = INFINITY;
    for (int sx = -1; sx <= 1; sx += 2) {
        for (int sy = -1; sy <= 1; sy += 2) {
            const double dx = FaltenX(sx * PLAN_WARTEN_ABSTAND - schiff.x);
            const double dy = FaltenY(sy * PLAN_WARTEN_ABSTAND - schiff.y);
            if (dx * dx + dy * dy < bd) {
                bd = dx * dx + dy * dy;
                bx = dx;
                by = dy;
            }
        }
    }
    const double d = std::sqrt(bd);
    double tempo = PLAN_WARTEN_VERSTAERKUNG * d;
    // The cap takes hold beyond 75 units (0.04 * 75 = 3).
    if (tempo > PLAN_WARTEN_TEMPO) tempo = PLAN_WARTEN_TEMPO;
    const double wx = d > 0 ? bx / d * tempo : 0.0, wy = d > 0 ? by / d * tempo : 0.0;
    // Both outputs are written even when the result is false.
    dvx = wx - schiff.vx;
    dvy = wy - schiff.vy;
    constexpr double GENUG = 0.5;  // units per frame off the wanted velocity that need no thrust
    return dvx * dvx + dvy * dvy >= GENUG * GENUG;
}

int NachschussFlug(const Bruch& b, double sx, double sy, double vx, double vy, int ab) {
    const bool gross = b.groesse == SKALA_GROSS;
    const double radius = gross ? PLAN_NACH_RADIUS_GROSS : PLAN_NACH_RADIUS_MITTEL;
    const int spaetestens = gross ? PLAN_NACH_FRAMES_GROSS : PLAN_NACH_FRAMES_MITTEL;
    int k = 0;
    const double d2 = NaechsteNaeherung(FaltenX(b.x - sx), FaltenY(b.y - sy), -vx, -vy, 1, LEBENSDAUER_SCHUSS, k);
    // k counts from the shot's departure, b.frame from now: ab 2, k 20 and a break at 15 give 7,
    // the latest accepted for a medium asteroid.
    const int nachher = ab + k - b.frame;
    if (!(d2 < radius * radius) || nachher < 1 || nachher > spaetestens) return -1;
    return k;
}
