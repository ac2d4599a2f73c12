// The strong decisions: a second decision module that fills the key packet in
// place of Player2::AutomatischeEntscheidungen when VANDOR_STRATEGY=strong.
//
// It sees what the frame cycle sees: the decoded frame, the object and shot
// memories with their generations, and the heading model with its
// calibration. From the generations it estimates each object's motion per
// frame (wrap included); from the heading table it knows each heading's shot
// velocity. It aims at the intercept (a shot fired now meets the object at the
// same step of both flights), fires only on a predicted meeting, leaves
// targets alone that shots in flight will already meet, and jumps when a
// collision is certain and no shot can prevent it.
//
// No allocation per pass: all state is fixed arrays of this object.
#pragma once

#include <cstdint>

#include "aim/heading_table.h"
#include "autopilot/radar_kopie.h"
#include "screen/radar_liste.h"

class Player2;

// ----- The intercept solver (pure functions, also used by the tests) -------

inline constexpr double FELD_BREITE = SPIELFELD_BREITE;  // playfield width, wraps
inline constexpr double FELD_HOEHE = SPIELFELD_HOEHE;    // playfield height, wraps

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

// The heading within `maxDrehung` turn steps of `index` whose shot meets the
// target soonest, missing it by less than `toleranz`; the ship drifts on with
// its motion while it turns. Ties in `zeit` go to the smaller miss, then to
// fewer turn steps, then to the right turn. False when no shot within its
// 70-frame life meets the target.
bool AbfangSuchen(const SchussTabelle& t, int index, const Bahn& schiff, const Bahn& ziel, double toleranz,
                  int maxDrehung, Abfang& ergebnis);

// ----- The module ----------------------------------------------------------

class StarkeStrategie {
public:
    // Fills p.Zyklus.Keys for a pass with the ship on screen under automatic
    // control; keeps the heading calibration going as the automatic decisions
    // do.
    void Entscheiden(Player2& p);

    // Figures of the last pass, for tests and the benchmark.
    int Ziel() const { return ziel_; }            // slot aimed at, -1 none
    int EigeneImFlug() const { return imFlug_; }  // own shots taken to be in flight

private:
    static constexpr int MAX_AUFZEICHNUNGEN = 8;  // fire presses remembered: 4 in flight and presses the server refused
    static constexpr int SCHIFF_VERLAUF = 8;      // ship positions remembered for its motion

    struct Aufzeichnung {
        bool aktiv = false;
        std::int32_t zyklus = 0;    // pass of the press; the shot shows from the next frame on
        std::int32_t richtung = 0;  // heading index it was fired with
        double x = 0, y = 0;        // ship position at the press: where the shot starts
        int gesehenAlter = 0;       // frames of flight when the memory last showed it; 0: never
        double vx = 0, vy = 0;      // motion per frame as seen: (last seen - start) / gesehenAlter
    };

    void Vorbereiten(const Player2& p);
    void SchiffBewegung(const Player2& p, std::int32_t zyklus);
    void ObjektBewegungen(const Player2& p);
    void SchussBewegungen(Player2& p, std::int32_t zyklus);
    bool Gedeckt(int slot, std::int32_t zyklus) const;
    void Aufzeichnen(const Player2& p, std::int32_t zyklus, std::int32_t richtung);

    bool bereit_ = false;
    SchussTabelle tabelle_;

    // Ship: positions of the last passes that showed it, newest first.
    int schiffAnzahl_ = 0;
    std::int32_t schiffZyklus_[SCHIFF_VERLAUF] = {};
    double schiffX_[SCHIFF_VERLAUF] = {}, schiffY_[SCHIFF_VERLAUF] = {};
    Bahn schiff_;

    // Objects of generation 01 this pass: motion per frame where the
    // generations give it.
    bool objektBekannt_[MAX_OBJEKTE] = {};
    Bahn objekt_[MAX_OBJEKTE];
    double radius_[MAX_OBJEKTE] = {};    // drawn radius by scale
    double toleranz_[MAX_OBJEKTE] = {};  // largest miss to fire at, by scale

    // Shots of generation 01 not taken as the ship's own: their motion.
    bool fremdBekannt_[MAX_SCHUESSE] = {};
    Bahn fremd_[MAX_SCHUESSE];

    Aufzeichnung aufz_[MAX_AUFZEICHNUNGEN];
    int imFlug_ = 0;
    int ziel_ = -1;
};
