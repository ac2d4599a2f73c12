// The strong decisions: a second decision module that fills the key packet in
// place of Player2::AutomatischeEntscheidungen when VANDOR_STRATEGY=strong.
//
// It sees what the frame cycle sees: the scene (each object and shot as a
// flight, strategy/szene.h), the heading model with its calibration, and the
// link's frame number and ping echo; from the heading table it knows each
// heading's shot velocity, and from its own keys the thrust it takes out of
// the ship's motion. It aims at the intercept (a
// shot fired now meets the object at the same step of both flights), fires
// only on a predicted meeting, leaves targets alone that shots in flight will
// already meet, thrusts out of the way of what no shot in flight meets in
// time, and jumps when a collision is near and no way clears it well enough
// to be worth more than the jump's cost. Its target is the one of the least
// cost by the plan (strategy/plan.h: the turn or the wait for a slot, and a
// part of the flight); where nothing threatens it thrusts nearer to far
// targets, and between waves to a waiting place near where the next comes in.
//
// Across a network its keys act some frames after the frame it sees. It
// measures that round trip from the ping echo alone (the pings sent that the
// echo has not reached yet), keeps the key packets still on their way, and
// decides for the frame in which its keys will act: the ship, the objects
// and the shots moved on by then, the turns on their way already counted in
// the heading.
//
// No allocation per pass: all state is fixed arrays of this object.
#pragma once

#include <cstdint>

#include "aim/abfang.h"
#include "aim/heading_table.h"
#include "autopilot/radar_kopie.h"
#include "screen/radar_liste.h"
#include "strategy/modul.h"
#include "strategy/plan.h"
#include "strategy/wahl.h"

// ----- The module ----------------------------------------------------------

class StarkeStrategie final : public Entscheider {
public:
    // Before the calibration's check: the clock, the link's history, the
    // motion of everything, the presses anchored to the frames they acted
    // in; the turns that never acted (or acted on a ship gone) come back as
    // the correction.
    Vorbefund Vorab(const Lage& lage) override;
    // The decision of a pass with the ship on screen under automatic
    // control. While a calibration runs (at the start, or asked for by the
    // radar's key) it turns only at a saucer; after that its own check of
    // the heading from the flight of its shots corrects the count.
    void Entscheiden(const Lage& lage, Entscheidung& e) override;
    // The turns lost while the ship was away come back through Vorab, and the
    // check from the shots' flight corrects the rest: no calibration after a
    // jump or lost frames.
    bool ZaehltRichtungSelbst() const override { return true; }

    // Figures of the last pass, for tests and the benchmark.
    int Ziel() const { return ziel_; }                   // slot aimed at, -1 none
    int EigeneImFlug() const { return imFlug_; }         // own shots taken to be in flight when the keys act
    int Vorlauf() const { return vorlauf_; }             // round trip: frames until the keys decided now act, less one
    int Unterwegs() const { return unterwegsDrehung_; }  // turn steps on their way (right +, left -)
    int Korrekturen() const { return korrekturen_; }     // heading corrections from own shots so far
    // The chance a shot needed in the last pass that could fire (0: none yet).
    double Schwelle() const { return schwelle_; }
    // Presses so far that the link's history showed to act in a known frame,
    // those of them whose shot the memory then showed, and presses dropped
    // because their packet never acted or acted without a release before.
    int Verankert() const { return verankert_; }
    int VerankertGesehen() const { return verankertGesehen_; }
    int Verworfen() const { return verworfen_; }
    // Follow-up shots so far: fired through the place where a shot in flight
    // breaks an asteroid, just after it breaks (strategy/plan.h, Bruch).
    int Nachschuesse() const { return nachschuesse_; }
    bool Schub() const { return schub_; }      // thrust pressed to move away from a collision
    bool Bedroht() const { return bedroht_; }  // a collision ahead that no shot in flight prevents
    double SprungKosten() const { return sprungKosten_; }
    const Bahn& SchiffBahn() const { return schiff_; }  // the ship's place and motion per frame as seen this pass

    // Whether a shot in flight (or on its way) meets the object in generation
    // 01's `slot` within `bisFrames` frames from now (as the last pass saw
    // both): a shot that meets it only later does not cover it.
    bool Gedeckt(int slot, int bisFrames) const;

    // The cost of a hyperspace jump, as the chance of losing the ship that a
    // jump is worth (0..1): an escape by thrust whose predicted risk is
    // below it is taken instead of the jump. A server that punishes the jump
    // harder than the one-in-sixteen loss is met with a higher cost.
    static constexpr double SPRUNG_KOSTEN_STANDARD = Strategie::SPRUNG_KOSTEN_STANDARD;
    void SprungKostenSetzen(double kosten) { sprungKosten_ = kosten; }
    // Thrust may be switched off: the jump is then the only escape, as it was
    // before thrust was weighed (VANDOR_THRUST=off; for comparisons).
    void SchubErlauben(bool ja) { schubErlaubt_ = ja; }
    bool SchubErlaubt() const { return schubErlaubt_; }
    // Thrust that brings the ship nearer to its targets (and to the waiting
    // place between waves) may be switched off: thrust then only escapes.
    void NaeherErlauben(bool ja) { naeherErlaubt_ = ja; }

    // Largest round trip looked ahead by, frames; a longer one is taken as this.
    static constexpr int MAX_VORLAUF = 60;

private:
    static constexpr int MAX_AUFZEICHNUNGEN =
        8;                             // fire presses remembered: 4 in flight, those on their way, refused ones
    static constexpr int PINGS = 256;  // key packets remembered, one per ping value
    static constexpr int SCHUB_SUCHE =
        2 * MAX_VORLAUF + 2 * Szene::SCHIFF_FENSTER;  // packets searched for a frame's thrust

    struct Aufzeichnung {
        bool aktiv = false;
        std::int64_t basis = 0;  // frame before the one the shot first shows in (the frame its keys act in, less one)
        std::int32_t richtung = 0;    // heading index it was fired with
        double x = 0, y = 0;          // ship position expected at `basis`: where the shot starts
        int gesehenAlter = 0;         // frames of flight when the memory last showed it; 0: never
        double vx = 0, vy = 0;        // motion per frame as seen
        int erstAlter = 0;            // frames of flight when it was first seen; 0: never
        double erstX = 0, erstY = 0;  // where it was first seen, unfolded from x, y
        bool geprueft = false;        // its flight has checked the heading
        std::int64_t paket = -1;      // the key packet it went out in (the link history's number)
        bool verankert = false;       // the echo has settled that packet: basis, start and heading are as it acted
        bool wiederholt = false;      // the press went out again in the next packet, not yet settled
        bool gezaehlt = false;        // anchored to a known frame (counted in Verankert)
    };
    // A key packet sent, by its ping.
    struct Gesendet {
        std::int32_t zyklus = -1;    // pass that sent it; -1: none
        int drehung = 0;             // its turn: +1 right, -1 left, 0 none
        bool sprung = false;         // hyperspace pressed
        std::int64_t wirkFrame = 0;  // frame it was expected to act in
        std::int64_t nachFrame = 0;  // frame it answered (went out after)
        bool schub = false;          // thrust held
        std::int32_t richtung = 0;   // heading index after its turn: the thrust's direction
    };
    // Something the ship must not touch over the escape's horizon: an
    // object or a foreign shot, as it will be when the keys act, and the
    // frame (counted from then) from which a shot in flight has met it.
    struct Gefahr {
        Bahn bahn;
        double radius = 0;  // contact distance from the ship's centre
        int bis = 0;        // frames from the keys' frame in which it can still touch
    };

    void Vorbereiten(const Lage& l);
    void Zeitmessen(const Lage& l);
    void SchiffBewegung(const Lage& l);
    void ObjektBewegungen(const Lage& l);
    void SchussBewegungen(const Lage& l);
    void PressenVerfolgen(const Lage& l, bool (&eigen)[MAX_SCHUESSE], int& ungesehen, int& unterwegs);
    void FremdeSchuesse(const Lage& l, const bool (&eigen)[MAX_SCHUESSE], int ungesehen, int unterwegs);
    void RichtungPruefen();
    void VerloreneDrehungen();
    int Deckung(int slot, int bisFrames) const;
    bool SchubInFrame(std::int64_t frame, int& richtung) const;
    void GefahrenSammeln();
    double Planen(int index, int drehung, bool schub, int& kontakt) const;
    void Ausweichen(int index, bool kalibrieren, bool gefahr, int& drehung, bool& sprung);
    bool GefahrNah() const;
    int SlotWarten() const;
    static double SchrittFrames(const Lage& l);
    int ZielWaehlen(const Lage& l, int vonIndex, double schrittFrames);
    void Naeher(int index, int drehung);
    int Frei() const;
    int Aufzeichnen(std::int32_t richtung, std::int64_t paket);  // the record's index
    void Verankern(const Lage& l);
    static constexpr int MAX_ABWEICHUNG = 4;  // heading steps off the count weighed, each way
    static constexpr int ABWEICHUNGEN = 2 * MAX_ABWEICHUNG + 1;
    bool Abweichungen(const Lage& l, double (&abweichung)[ABWEICHUNGEN]) const;
    double Trefferchance(int slot, int richtung, const double (&abweichung)[ABWEICHUNGEN], int& flug) const;
    int FeuerZiel(const Lage& l, const double (&abweichung)[ABWEICHUNGEN]);
    void DeckungenSammeln(const Lage& l);
    int Nachschuss(int richtung, int spaeter, int& flug) const;
    void ChanceNotieren(double chance);
    double FeuerSchwelle() const;

    bool bereit_ = false;
    SchussTabelle tabelle_;
    // The heading index as this module counts it in this pass: the cycle's,
    // with the corrections found so far. The cycle gets them with the
    // decision.
    int richtung_ = 0;
    double schubX_[SCHIFF_RICHTUNGEN] = {}, schubY_[SCHIFF_RICHTUNGEN] = {};  // thrust's gain per frame, by heading

    // Time: frame numbers, unwrapped, and the round trip.
    bool zeitBekannt_ = false;
    std::int32_t zyklus_ = 0;         // this pass
    std::int32_t letzterZyklus_ = 0;  // the pass before that decided
    std::uint8_t letzteNummer_ = 0;   // frame number of that pass
    std::int64_t frame_ = 0;          // this pass's frame, unwrapped
    std::int64_t letzterFrame_ = 0;   // that pass's frame
    int vorlauf_ = 0;                 // frames from the frame seen to the one before the keys decided now act

    // Key packets sent, by ping: those the echo has not reached are on their
    // way, and their turn steps are in the heading index already.
    Gesendet gesendet_[PINGS];
    std::int64_t verlustBis_ = -1;  // packets checked for turns that never acted, up to this number
    int unterwegsDrehung_ = 0;
    bool sprungUnterwegs_ = false;

    // Ship: its motion, thrust taken out.
    Bahn schiff_;                      // now
    Bahn wirk_;                        // in the frame the keys decided now act in
    std::uint8_t schubPing_ = 0;       // newest ping sent, for the search by frame
    std::int64_t schubBisFrame_ = -1;  // the last frame any thrust of these decisions acts in

    // The escape: what the ship must not touch, and this pass's choice.
    static constexpr int MAX_GEFAHREN = MAX_OBJEKTE + MAX_SCHUESSE;
    Gefahr gefahr_[MAX_GEFAHREN];
    int gefahren_ = 0;
    bool schub_ = false;
    bool bedroht_ = false;
    double sprungKosten_ = SPRUNG_KOSTEN_STANDARD;
    bool schubErlaubt_ = true;
    bool naeherErlaubt_ = true;
    bool naeherZuZiel_ = true;  // this pass's link lets the ship move toward its target

    // Objects of generation 01 this pass: motion per frame where the
    // generations give it; jetzt_ as seen, objekt_ moved on to the frame the
    // keys act in.
    bool objektBekannt_[MAX_OBJEKTE] = {};
    Bahn jetzt_[MAX_OBJEKTE];
    Bahn objekt_[MAX_OBJEKTE];
    double radius_[MAX_OBJEKTE] = {};    // drawn radius by scale
    double toleranz_[MAX_OBJEKTE] = {};  // largest miss to fire at, by scale

    // Shots of generation 01 not taken as the ship's own: their motion, as
    // seen now.
    bool fremdBekannt_[MAX_SCHUESSE] = {};
    Bahn fremd_[MAX_SCHUESSE];

    Aufzeichnung aufz_[MAX_AUFZEICHNUNGEN];
    int wiederholen_ = -1;        // the record whose press the next pass repeats; -1 none
    int wiederholenDrehung_ = 0;  // the turn of that press: the repeat turns the same way
    int feuerSperre_ = 0;         // passes more of release before the next press
    int imFlug_ = 0;
    int ziel_ = -1;
    int naechstes_ = -1;        // with no target in reach, the nearest object; -1 none
    bool wartenSchub_ = false;  // between waves: thrust toward the waiting place
    // The best chance of a shot in the passes that could fire, in tenths
    // (the last: a sure one), fading: the bar for a shot follows it.
    double chancen_[11] = {};
    double schwelle_ = 0.0;

    // Heading check: a correction two own shots agree on.
    int korrekturKandidat_ = 0;
    int korrekturStimmen_ = 0;
    int korrekturen_ = 0;

    int verankert_ = 0, verankertGesehen_ = 0, verworfen_ = 0;

    // This pass: the frame in which a shot in flight first meets each
    // object within a shot's life (-1 none), and the asteroids the shots
    // break, where and when, with the slot of each.
    int deckung_[MAX_OBJEKTE] = {};
    Bruch brueche_[MAX_OBJEKTE];
    int bruchSlot_[MAX_OBJEKTE] = {};
    int bruchAnzahl_ = 0;
    int nachschuesse_ = 0;
};
