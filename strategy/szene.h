// The scene: what is on the playfield in this frame, each thing as a flight
// that a module can aim at or get out of the way of. The frame cycle fills it
// once per pass, after the tracking and before the module decides, from the
// object and shot memories and from the frames it saw before; it is carried
// in the module's Lage.
//
// Units: playfield units (the display list's coordinates), x to the right,
// y upward, wrapping at 1024 x 768; velocities in units per frame (a frame
// lost on the way counts as a frame); times in frames.
//
// The scene keeps tracks of its own: a slot of the object or shot memory may
// hold another object or shot from one generation to the next, so each thing
// of this frame is matched to the thing of the frames before whose flight
// leads to it, and its velocity comes from that flight across the wrap (not
// from ObjektPPF_X/Y, which is the displacement over nine frames of a slot).
// Building it changes none of the memories or estimates (the radar and the
// standard decisions read those).
//
// No allocation: the scene and the builder's tracks are fixed arrays.
#pragma once

#include <cstdint>

#include "aim/abfang.h"
#include "autopilot/radar_kopie.h"
#include "tracking/speicher.h"

enum class ObjektArt : std::uint8_t { Asteroid, Ufo };
enum class Schuetze : std::uint8_t { Schiff, Ufo };

// An object of this frame: an asteroid or the saucer.
struct SzenenObjekt {
    bool da = false;  // the slot holds an asteroid or a saucer in this frame (no placeholder)
    ObjektArt art = ObjektArt::Asteroid;
    std::int32_t typ = 0;      // radar code: 1..4 an asteroid's picture, CODE_UFO the saucer
    std::int32_t groesse = 0;  // scale, SKALA_*
    double radius = 0;         // drawn radius by scale, units (aim/abfang.h Radius)
    double toleranz = 0;       // largest miss to fire at, units (aim/abfang.h Toleranz)
    // Position in this frame and velocity per frame. The velocity is 0 until
    // `bekannt`.
    Bahn bahn;
    bool bekannt = false;  // seen on a straight course over two frames or more: bahn.vx/vy hold
    // Frames the velocity rests on: the length of the straight course seen
    // so far, up to now (0: seen in this frame only). It starts again when
    // the course changes (a saucer does).
    int verfolgt = 0;
    // Largest error of either velocity component, units per frame, with
    // whole-unit positions: about 1 / verfolgt.
    double unsicher = 0;
    int alter = 0;  // frames since it was first seen: 0 in the frame it appears
};

// A shot of this frame, the ship's or the saucer's.
struct SzenenSchuss {
    bool da = false;
    // Who fired it: from its speed once it has flown a frame (the ship's
    // shots fly at about 7.9 units per frame, the saucer's slower), before
    // that from whether it appeared nearer the ship or the saucer.
    Schuetze von = Schuetze::Schiff;
    Bahn bahn;             // position in this frame and velocity per frame (0 until bekannt)
    bool bekannt = false;  // seen in two frames or more
    int alter = 0;         // frames since it was first seen: 0 in the frame it appears
    // For a shot of the saucer with a known velocity: the first frame k
    // (from this one, 0 = now) in which it comes within SCHUSS_KONTAKT of
    // the ship's centre, the ship drifting on with its own velocity, within
    // the shot's life; -1 when it does not, or when the ship is not on
    // screen. Always -1 for the ship's own shots (they do not hit it).
    int trifftSchiff = -1;
};

struct Szene {
    static constexpr int SCHIFF_FENSTER = 8;  // ship positions its velocity rests on, at most

    std::int64_t frame = 0;  // this frame's number, counted on from the first frame the builder saw

    // The ship: on screen in this frame, its position and velocity per frame
    // (velocity from its positions in the frames before, at most
    // SCHIFF_FENSTER of them on one course; thrust shows in it with a few
    // frames' lag), and over how many frames that velocity was taken.
    bool schiffDa = false;
    Bahn schiff;
    bool schiffBekannt = false;
    int schiffVerfolgt = 0;
    // The positions that velocity rests on, newest (this frame's) first:
    // `schiffSpur` of them, the k-th seen `schiffVor[k]` frames before this
    // one (0 for the first). A module that knows its thrust in each of those
    // frames can take it out of the velocity.
    int schiffSpur = 0;
    int schiffVor[SCHIFF_FENSTER] = {};
    double schiffSpurX[SCHIFF_FENSTER] = {}, schiffSpurY[SCHIFF_FENSTER] = {};

    // By slot of generation 01 of the object memory (the slot index the
    // module sees in bild.ObjektMarke[1], typ and groesse).
    SzenenObjekt objekt[MAX_OBJEKTE];
    int objekte = 0;  // slots with da
    int ufo = -1;     // the saucer's slot, -1 when none is on screen

    // By slot of generation 01 of the shot memory.
    SzenenSchuss schuss[MAX_SCHUESSE];
    int eigeneImFlug = 0;  // the ship's own shots on screen in this frame
    int fremde = 0;        // the saucer's shots on screen in this frame
};

// Builds the scene pass after pass; holds the tracks from one frame to the
// next. One per autopilot.
class SzenenBauer {
public:
    // This frame's scene from the memories as the tracking left them
    // (generation 01), the type and scale of generation 01's objects, the
    // frame's 8-bit number and whether the ship is on screen. A number that
    // goes back, or jumps by more than half the counter, starts every track
    // afresh.
    void Bauen(const RadarKopie& bild, const std::int32_t (&typ)[MAX_OBJEKTE],
               const std::int32_t (&groesse)[MAX_OBJEKTE], std::uint8_t frameNummer, bool schiffDa, Szene& szene);

private:
    // One flight followed from frame to frame: where it was first seen and
    // where last, its way since the start of its straight course (unwrapped),
    // and the velocities that course still allows, per axis.
    struct Spur {
        bool aktiv = false;
        std::int32_t typ = 0, groesse = 0;  // objects: code and scale, kept for the track's life
        std::int64_t erstFrame = 0;         // first seen
        std::int64_t ankerFrame = 0;        // start of the straight course
        double wegX = 0, wegY = 0;          // way from the course's start to the last sighting
        std::int64_t letzterFrame = 0;
        double letzteX = 0, letzteY = 0;  // last sighting
        std::int64_t vorFrame = 0;        // the sighting before it, and the way between the two
        double schrittX = 0, schrittY = 0;
        double vxMin = 0, vxMax = 0, vyMin = 0, vyMax = 0;  // velocities the course allows (bounds excluded)
        bool gesehen = false;                               // matched in this frame
        Schuetze von = Schuetze::Schiff;                    // shots: their origin as first judged
    };

    void Zaehlen(std::uint8_t frameNummer);
    void ObjekteFolgen(const RadarKopie& bild, const std::int32_t (&typ)[MAX_OBJEKTE],
                       const std::int32_t (&groesse)[MAX_OBJEKTE], Szene& szene);
    void SchuesseFolgen(const RadarKopie& bild, Szene& szene);
    void SchiffFolgen(const RadarKopie& bild, bool schiffDa, Szene& szene);
    Schuetze Herkunft(double x, double y, const Szene& szene) const;

    bool begonnen_ = false;
    std::uint8_t nummer_ = 0;
    std::int64_t frame_ = 0;

    Spur objektSpur_[MAX_OBJEKTE];
    int objektSlotSpur_[MAX_OBJEKTE] = {};  // track of each slot in the frame before, -1 none
    Spur schussSpur_[MAX_SCHUESSE];

    // The ship's positions in the frames it was on screen, newest first.
    int schiffAnzahl_ = 0;
    std::int64_t schiffFrame_[Szene::SCHIFF_FENSTER] = {};
    double schiffX_[Szene::SCHIFF_FENSTER] = {}, schiffY_[Szene::SCHIFF_FENSTER] = {};
    double ufoX_ = 0, ufoY_ = 0;  // the saucer in the frame before, when there was one
    bool ufoVorher_ = false;
};
