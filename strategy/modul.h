// A decision module: what it sees of a pass, and the decision it returns.
//
// The frame cycle runs a module in every pass with the ship on screen under
// automatic control, in this order:
//
//   1. Vorab(lage): the module says what it knows of the heading count
//      before the calibration looks at it (steps the count is off by, and
//      whether it is in doubt). Most modules know nothing here.
//   2. The cycle moves the heading index by those steps, starts a
//      calibration when the heading is in doubt (for a module that does not
//      keep the count itself, after any jump or lost frames too), and runs
//      the calibration's check for this pass (which may measure the
//      heading; not while shots from before a jump may still be measured).
//   3. Entscheiden(lage, e): the module fills the decision from the scene as
//      it is now.
//   4. The cycle applies the decision, in one place: a correction of the
//      heading count, the turn step (one step a pass: its key, the heading
//      index, the calibration fire count), hyperspace and thrust, the fire
//      release and the calibration fire, the fire key when the release
//      allows it, and the target shown on the radar. A jump, or a turn
//      during a calibration, starts the calibration over.
//
// A module sees the scene read-only and writes nothing but its own state and
// the decision. See docs/modules.md for how to write one.
#pragma once

#include <cstdint>
#include <cstdio>

#include "aim/heading_table.h"
#include "aim/vorhersage.h"
#include "autopilot/radar_kopie.h"
#include "strategy/szene.h"
#include "tracking/speicher.h"

class LinkVerlauf;

// The heading index `index` moved by `schritte` steps (right +), wrapped into
// 0..255. With a turn step (`drehung` of a decision): the heading after it.
constexpr std::int32_t RichtungUm(std::int32_t index, std::int32_t schritte = 0) {
    return ((index + schritte) % SCHIFF_RICHTUNGEN + SCHIFF_RICHTUNGEN) % SCHIFF_RICHTUNGEN;
}
constexpr std::int32_t Schritt(std::int32_t drehung) { return drehung > 0 ? 1 : (drehung < 0 ? -1 : 0); }

// What a module sees of one pass. Everything is as the cycle left it before
// the call; the references live as long as the call. The cycle builds it in
// one place (Player2::LageBilden), every field by name:
//
//   const Lage l{.bild = kopie, .szene = szene, .typ = typ, .groesse = groesse,
//                .richtungRad = rad, .verlauf = verlauf, .richtung = 12};
//
// The references must be given; the other fields left out keep the values
// below.
struct Lage {
    // The picture of this pass, as the radar gets it: the object and shot
    // memories by generation (1: this frame; ObjektMarke[1][i] is a list
    // number, or MARKE_LEER / MARKE_GEHALTEN), their motion estimates, the
    // ship's position, the heading index and the predicted shot path.
    // ObjektPPF_X/Y there is a slot's displacement over nine frames, not a
    // velocity: the scene has the velocities.
    const RadarKopie& bild;
    // The same frame as flights: each object and shot with its velocity per
    // frame, its age, radius and owner, the ship's velocity (strategy/szene.h).
    const Szene& szene;
    // Type (radar code: 1..4 asteroid, CODE_UFO saucer) and scale (SKALA_*)
    // of the objects in generation 01.
    const std::int32_t (&typ)[MAX_OBJEKTE];
    const std::int32_t (&groesse)[MAX_OBJEKTE];
    // The direction of each heading index in radians (aim/heading_table.h).
    const double (&richtungRad)[SCHIFF_RICHTUNGEN];
    // What the server has acknowledged of the key packets (link/verlauf.h).
    const LinkVerlauf& verlauf;

    // The heading model: the heading index (also bild.SchiffRichtungIndex)
    // and pi as the table was made with it.
    std::int32_t richtung = 0;
    double pi = 0.0;
    bool kalibrieren = false;    // a heading calibration is under way: the heading is not known yet
    bool ufo = false;            // the saucer is on screen in this frame
    bool feuerGesperrt = false;  // the automatic pass before pressed fire: a press now fires nothing

    // The cycle: this pass's number (first pass 1), the frame number it
    // expects next, the ping of the key packet that went out this pass (the
    // keys decided now go out with the next one) and the ping echo of the
    // frame, and what the link's check counted since the heading was last
    // measured.
    std::int32_t zyklus = 0;
    std::uint8_t frame = 0;
    std::uint8_t ping = 0;
    std::uint8_t echo = 0;
    std::int32_t verloreneFrames = 0;
    std::int32_t spruenge = 0;

    // Where diagnostic lines go.
    std::FILE* ausgabe = stderr;
};

// What a module knows of the heading count before the calibration's check.
struct Vorbefund {
    std::int32_t korrektur = 0;  // heading steps the count is off by (right +): added to the index
    bool zweifel = false;        // the count cannot be trusted: start a calibration
};

// The decision of one pass.
struct Entscheidung {
    std::int32_t korrektur = 0;  // heading steps the count is off by (right +), before the turn
    std::int32_t drehung = 0;    // > 0: one step right, < 0: one step left, 0: none
    bool schub = false;          // thrust
    bool sprung = false;         // hyperspace
    // Fire: none; a press, when the release allows it (the key fires on a
    // press, so it is let go for at least one pass after one); or a press
    // again in the pass right after one, whatever the release says (for a
    // press sent twice across a link that loses packets).
    enum class Feuer : std::uint8_t { Nein, WennFrei, Wiederholen };
    Feuer feuer = Feuer::Nein;
    std::int32_t ziel = KEIN_TREFFER;  // list number of the object aimed at, for the radar; KEIN_TREFFER: none
};

class Entscheider {
public:
    virtual ~Entscheider() = default;
    virtual Vorbefund Vorab(const Lage& lage) {
        static_cast<void>(lage);
        return {};
    }
    virtual void Entscheiden(const Lage& lage, Entscheidung& e) = 0;
    // Whether the module keeps the heading count right across jumps and lost
    // frames by itself (its Vorab corrects the count, or puts it in doubt
    // when it cannot). False, the default: after a jump, or after more lost
    // frames than the link check lets pass, the cycle starts a calibration
    // itself (docs/modules.md).
    virtual bool ZaehltRichtungSelbst() const { return false; }
};
