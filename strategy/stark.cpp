// The strong decisions. One pass:
//
// Input:    generation 01 of both memories and the generations before it, the
//           ship position, the heading index and its radian table, the saucer
//           flag, the cycle count, the frame number and the ping echo.
// In-out:   this object's clock, key packets sent, ship history and fire
//           presses; the calibration flags and count, the fire-release flags,
//           the lost-frame count; the heading index when its own shots show
//           it wrong.
// Output:   the decision: its keys, the heading steps it turns, the
//           corrections of the heading count, the target for the radar.
#include "strategy/stark.h"

#include "strategy/plan.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "aim/spielregeln.h"
#include "aim/vorhersage.h"
#include "link/packets.h"
#include "link/verlauf.h"
#include "screen/radar_liste.h"
#include "tracking/speicher.h"

namespace {

// ----- Tuning (chosen on seeds 1 to 20 of the simulator; see docs/strategy.md) --

constexpr int SPRUNG_FRAMES = 4;   // a collision this close (after the keys act) that no shot prevents: hyperspace
constexpr int MAX_DREHUNG = 48;    // turn steps searched each way (any direction lies within 43)
constexpr int WARTEN_DREHUNG = 3;  // turn steps off the way to the waiting place that still thrust

constexpr int MAX_EIGENE = 4;  // own shots in flight that the game allows

// Across a link that loses key packets (a newer one acts in their frame), a
// turn on its way may never act, and a shot then leaves a step or more off
// the counted heading. A shot is fired only when the chance that it meets
// its target, over what the turns on their way may do, is at least this,
// or the bar the link's own chances set (below).
// Below one half on purpose: waiting for a surer shot costs more than a
// miss, where the ship keeps turning and the heading stays as uncertain.
constexpr double FEUER_CHANCE = 0.4;
// A press goes out twice where more than this share of the key packets never
// act, and no more frames pass without keys than twice that share (each
// packet that never acts leaves a frame empty; more empty frames come from a
// client that sends slower than the server's frames, and then a frame
// without keys lies between the two packets, which releases the key, so
// that both fire, more often than the first is lost).
constexpr double VERLUST_WIEDERHOLEN = 0.01;
// Windows of packets on their way seen settled, at least, before their
// patterns stand for the link (fewer: each packet by its own chance).
constexpr std::int64_t MUSTER_MINDEST = 50;
// Where packets never act, a shot's chance is seldom sure, and how good it
// gets depends on the link. Each pass in which a shot may go out notes the
// best chance it could have (over the objects no shot in flight meets); the
// bar is the chance that the best FEUER_ANTEIL of those passes reach, in
// tenths, from FEUER_CHANCE up to FEUER_CHANCE_HOECHST. The notes fade by
// CHANCEN_VERGESSEN each, so the bar follows the link; it stands once
// CHANCEN_MINDEST notes are in. Firing at the first chance above
// FEUER_CHANCE hits less often where better chances come soon enough.
constexpr double FEUER_ANTEIL = 0.2;
constexpr double FEUER_CHANCE_HOECHST = 0.7;
constexpr double CHANCEN_VERGESSEN = 0.995;
constexpr double CHANCEN_MINDEST = 20.0;

// The ship's motion, by the game's rules (aim/spielregeln.h) in playfield
// units: in a frame with thrust held its velocity gains SCHUB_BESCHLEUNIGUNG
// units per frame along its heading (the heading after that frame's turn), up
// to SCHIFF_HOECHSTTEMPO; in a frame without, it loses the part SCHIFF_BREMSE.
// Weak: from rest, 20 frames of thrust move the ship about 16 units, 40 frames
// about 64.
constexpr double SCHUB_BESCHLEUNIGUNG = static_cast<double>(SCHIFF_SCHUB_SUB) / SUB_PRO_EINHEIT;
constexpr double SCHIFF_BREMSE = 1.0 / SCHIFF_BREMSE_TEIL;
constexpr double SCHIFF_HOECHSTTEMPO = static_cast<double>(SCHIFF_TEMPO_GRENZE);

// The escape. Over FLUCHT_FRAMES frames from the keys' frame, the ship's way
// (drifting, or thrusting along a heading that it turns toward) is checked
// against every object and foreign shot that no shot in flight meets first.
// The clearance of a way is its closest pass, less the contact distance.
// The ship drifts on while the clearance stays FLUCHT_RAND or more; below
// that it thrusts along the way of the best clearance (clearances above
// FLUCHT_GUT count alike, and each turn step off the aimed turn costs
// DREH_KOSTEN units), when that is better than drifting. A collision within
// SPRUNG_FRAMES frames is met with a jump only when the best way's risk,
// 1 / (1 + exp(clearance / FLUCHT_STREUUNG)), is above the jump's cost.
constexpr int FLUCHT_FRAMES = 40;
constexpr double FLUCHT_RAND = 8.0;
constexpr double FLUCHT_GUT = 24.0;
constexpr double FLUCHT_STREUUNG = 3.0;
constexpr double DREH_KOSTEN = 0.25;
// The headings tried, as turn steps from the counted heading (0: the aimed
// turn of this pass, then straight on). A turn step takes a frame, so a
// quarter turn takes 64: only headings near the present one are reached in
// time.
constexpr int FLUCHT_DREHUNGEN[] = {0, 6, -6, 12, -12, 24, -24, 48, -48};
// How far thrust can move the ship off its drift over the horizon, and a
// margin: anything farther from the drifting ship's way is left out.
constexpr double FLUCHT_REICHWEITE = 0.5 * SCHUB_BESCHLEUNIGUNG * FLUCHT_FRAMES * FLUCHT_FRAMES + FLUCHT_GUT;

constexpr double SCHUSS_TEMPO = 7.94;   // an own shot's speed, units per frame (7.875 to 8 by axis)
constexpr double SCHUSS_TREFFER = 7.0;  // a shot of the memory this close to where a press's shot should be is it
constexpr int JUNG_FRAMES = 3;          // frames beyond the round trip a shot of a press on its way may have flown
constexpr double SCHUSS_SCHRITT = 8.0;  // a shot's way in a frame, at most

// Heading check from own shots: a shot followed over at least PRUEF_FRAMES
// frames gives its direction to a few hundredths of a unit per frame; a
// neighbouring heading's shot differs by about 0.19 units per frame across
// its flight. The counted heading is wrong when its shot's cross error is
// above PRUEF_FALSCH and another heading's is below PRUEF_RICHTIG, and two
// shots in a row agree on the difference.
constexpr int PRUEF_FRAMES = 20;
constexpr double PRUEF_FALSCH = 0.12;
constexpr double PRUEF_RICHTIG = 0.08;
constexpr double PRUEF_TEMPO = 0.3;  // a shot this far from the table's speed (units per frame) is not the ship's
constexpr int PRUEF_STIMMEN = 2;

int TastenDrehung(std::uint8_t tasten) {
    if ((tasten & KeysPacket::KEY_RIGHT) != 0) return 1;
    return (tasten & KeysPacket::KEY_LEFT) != 0 ? -1 : 0;
}

int Richtung(int i) { return RichtungUm(i); }

Bahn Weiter(const Bahn& b, int frames) { return Bahn{b.x + frames * b.vx, b.y + frames * b.vy, b.vx, b.vy}; }

// One frame of the ship's motion: thrust (gain gx, gy) or none.
void SchiffSchritt(Bahn& b, bool schub, double gx, double gy) {
    if (schub) {
        b.vx += gx;
        b.vy += gy;
        const double tempo = std::sqrt(b.vx * b.vx + b.vy * b.vy);
        if (tempo > SCHIFF_HOECHSTTEMPO) {
            b.vx *= SCHIFF_HOECHSTTEMPO / tempo;
            b.vy *= SCHIFF_HOECHSTTEMPO / tempo;
        }
    } else {
        b.vx *= 1.0 - SCHIFF_BREMSE;
        b.vy *= 1.0 - SCHIFF_BREMSE;
    }
    b.x += b.vx;
    b.y += b.vy;
}

// The chance that a way of this clearance still touches: predictions are a
// few units off.
double Risiko(double freiraum) { return 1.0 / (1.0 + std::exp(freiraum / FLUCHT_STREUUNG)); }

}  // namespace

// ----- The module --------------------------------------------------------------

void StarkeStrategie::Vorbereiten(const Lage& l) {
    if (bereit_) return;
    SchussTabelleFuellen(l.richtungRad, l.pi, tabelle_);
    for (int h = 0; h < SCHIFF_RICHTUNGEN; ++h) {
        const double v = std::sqrt(tabelle_.vx[h] * tabelle_.vx[h] + tabelle_.vy[h] * tabelle_.vy[h]);
        schubX_[h] = tabelle_.vx[h] / v * SCHUB_BESCHLEUNIGUNG;
        schubY_[h] = tabelle_.vy[h] / v * SCHUB_BESCHLEUNIGUNG;
    }
    bereit_ = true;
}

// The clock: this pass's frame number, unwrapped from the link's 8-bit
// number (a frame skipped by a drop counts; a long absence of the ship is
// counted in passes), and the round trip. The echo names the newest key
// packet that has acted: the frames from the one it answered to the one it
// acted in (as the link's history knows it) are the round trip, in frames.
// When a lost frame hides the frame it acted in, the round trip stays as it
// was. (Before a packet of these decisions is echoed, the pings sent that
// the echo has not reached stand in for it.) The packets after
// the echo are on their way; their turns and jumps come from the packets
// remembered by ping.
void StarkeStrategie::Zeitmessen(const Lage& l) {
    zyklus_ = l.zyklus;
    const auto nummer = l.frame;
    if (!zeitBekannt_) {
        frame_ = zyklus_;
    } else {
        const std::int32_t passes = zyklus_ - letzterZyklus_;
        std::int64_t d = static_cast<std::uint8_t>(nummer - letzteNummer_);
        if (passes > PINGS / 2) d = passes;  // too long for the 8-bit number to tell
        frame_ = letzterFrame_ + d;
    }
    const std::uint8_t echo = l.echo;
    const int ping = static_cast<std::int8_t>(static_cast<std::uint8_t>(l.ping - echo));
    const int unterwegs = ping < 0 ? 0 : ping;  // packets on their way
    int runde = unterwegs;
    const Gesendet& beantwortet = gesendet_[echo];
    const LinkVerlauf::Paket* neuester = l.verlauf.PaketNr(l.verlauf.Echo());
    const bool gewirkt = neuester != nullptr && neuester->stand == LinkVerlauf::Stand::Gewirkt;
    if (gewirkt && neuester->genau && neuester->nachFrame >= 0) {
        // The frame it acted in is known (it need not be this one: a frame
        // without keys keeps the echo).
        runde = static_cast<int>(neuester->wirkFrame - neuester->nachFrame - 1);
    } else if (gewirkt && zeitBekannt_) {
        runde = vorlauf_;  // it acted in a frame lost on the way: the round trip is not seen
    } else if (beantwortet.zyklus == zyklus_ - unterwegs && beantwortet.zyklus > 0) {
        runde = static_cast<int>(frame_ - beantwortet.nachFrame - 1);
    }
    vorlauf_ = runde < 0 ? 0 : (runde > MAX_VORLAUF ? MAX_VORLAUF : runde);

    // Packets the link's history shows never acted (a newer one acted in
    // their frame): their turns come off the count. Only packets of these
    // decisions, whose turns the count holds.
    const LinkVerlauf& v = l.verlauf;
    const std::int64_t echoNr = v.Echo();
    for (std::int64_t n = verlustBis_ + 1 > echoNr - PINGS / 2 ? verlustBis_ + 1 : echoNr - PINGS / 2; n <= echoNr;
         ++n) {
        const LinkVerlauf::Paket* q = v.PaketNr(n);
        if (q == nullptr || q->stand != LinkVerlauf::Stand::NieGewirkt) continue;
        const auto pingN = static_cast<std::uint8_t>(l.ping - (v.Neuester() - n));
        const Gesendet& g = gesendet_[pingN];
        if (g.zyklus != zyklus_ - static_cast<std::int32_t>(v.Neuester() - n)) continue;
        richtung_ = Richtung(richtung_ - g.drehung);
    }
    if (echoNr > verlustBis_) verlustBis_ = echoNr;

    unterwegsDrehung_ = 0;
    sprungUnterwegs_ = false;
    for (int k = 0; k < unterwegs && k < PINGS / 2; ++k) {
        const Gesendet& g = gesendet_[static_cast<std::uint8_t>(l.ping - k)];
        if (g.zyklus != zyklus_ - k) continue;  // not sent by these decisions: no keys
        unterwegsDrehung_ += g.drehung;
        if (g.sprung) sprungUnterwegs_ = true;
    }
}

// The ship was away (hyperspace, or lost) since the last pass that decided:
// turn keys act only on a ship on screen, so the turns that acted after the
// frame it vanished in, up to now, were lost. The index counted them; take
// them back. (Without a delay no turn is on its way when the ship vanishes.)
void StarkeStrategie::VerloreneDrehungen() {
    if (!zeitBekannt_ || zyklus_ - letzterZyklus_ <= 1) return;
    int verloren = 0;
    for (const Gesendet& g : gesendet_) {
        if (g.zyklus < 0 || g.zyklus > letzterZyklus_ + 1) continue;
        if (g.wirkFrame < letzterFrame_ + 2 || g.wirkFrame > frame_) continue;
        verloren += g.drehung;
    }
    richtung_ = Richtung(richtung_ - verloren);
}

// Whether the key packet that acted (or is to act) in `frame` held thrust,
// and along which heading: the newest of these decisions' packets due then.
bool StarkeStrategie::SchubInFrame(std::int64_t frame, int& richtung) const {
    if (frame > schubBisFrame_) return false;  // no thrust since
    const Gesendet* neuester = nullptr;
    const auto ping = static_cast<std::uint8_t>(schubPing_);
    for (int k = 0; k < SCHUB_SUCHE; ++k) {
        const Gesendet& g = gesendet_[static_cast<std::uint8_t>(ping - k)];
        if (g.zyklus < 0 || g.wirkFrame != frame) continue;
        if (neuester == nullptr || g.zyklus > neuester->zyklus) neuester = &g;
    }
    if (neuester == nullptr || !neuester->schub) return false;
    richtung = neuester->richtung;
    return true;
}

// The ship's motion per frame, from the positions the scene's track of it
// rests on (a jump, a new ship or a gap of more than a few frames starts that
// track afresh). Positions are whole units, so the motion comes from the
// longest run the track holds; the thrust and the slowing of each frame in it
// (the keys that acted then) are taken out, so that it is the motion of this
// frame, not the run's mean. Then on to the frame the keys act in, with the
// thrust of the packets on their way.
void StarkeStrategie::SchiffBewegung(const Lage& l) {
    schubPing_ = l.ping;
    const Szene& sz = l.szene;
    const double x = l.bild.SchiffPositionX, y = l.bild.SchiffPositionY;
    schiff_ = Bahn{x, y, 0.0, 0.0};
    if (sz.schiffSpur >= 2) {
        const int alt = sz.schiffSpur - 1;
        // The way over the run is the sum of each frame's motion; each
        // frame's motion is this frame's less the gains after it, or this
        // frame's grown back by the slowing after it: v_j = c_j v + d_j.
        double c = 1.0, summeC = 0.0, dx = 0.0, dy = 0.0, summeDx = 0.0, summeDy = 0.0;
        for (std::int64_t f = frame_; f > frame_ - sz.schiffVor[alt]; --f) {
            summeC += c;
            summeDx += dx;
            summeDy += dy;
            int h = 0;
            if (SchubInFrame(f, h)) {
                dx -= schubX_[h];
                dy -= schubY_[h];
            } else {
                c /= 1.0 - SCHIFF_BREMSE;
                dx /= 1.0 - SCHIFF_BREMSE;
                dy /= 1.0 - SCHIFF_BREMSE;
            }
        }
        schiff_.vx = (FaltenX(x - sz.schiffSpurX[alt]) - summeDx) / summeC;
        schiff_.vy = (FaltenY(y - sz.schiffSpurY[alt]) - summeDy) / summeC;
    }
    wirk_ = schiff_;
    for (int k = 1; k <= vorlauf_; ++k) {
        int h = 0;
        const bool schub = SchubInFrame(frame_ + k, h);
        SchiffSchritt(wirk_, schub, schubX_[h], schubY_[h]);
    }
}

// Every object of generation 01 as the scene follows it: its flight now,
// and moved on to the frame the keys act in. One whose velocity the scene
// does not know yet (seen in one frame only) is left out.
void StarkeStrategie::ObjektBewegungen(const Lage& l) {
    for (int i = 0; i < MAX_OBJEKTE; ++i) {
        const SzenenObjekt& o = l.szene.objekt[i];
        objektBekannt_[i] = o.da && o.bekannt;
        if (!objektBekannt_[i]) continue;
        radius_[i] = o.radius;
        toleranz_[i] = o.toleranz;
        jetzt_[i] = o.bahn;
        objekt_[i] = Weiter(o.bahn, vorlauf_);
    }
}

// Presses whose key packet the echo has settled: a packet that never acted,
// or acted right after a frame whose keys held fire too (no press, the game
// fires on a press), gave no shot, and the press is dropped. One that acted
// in a known frame is anchored to it: the shot starts where the ship was in
// the frame before, along the heading the ship had once that packet's turn
// acted (the count less the turns on their way and those that acted after it).
// A press sent twice fired with its repeat when the first never acted; when
// both acted with a frame without keys between them, both fired, and the
// repeat's shot gets a record of its own.
void StarkeStrategie::Verankern(const Lage& l) {
    const LinkVerlauf& v = l.verlauf;
    const std::int32_t bestaetigt = Richtung(richtung_ - unterwegsDrehung_);
    // Whether packet q fired a shot: it acted in a known frame after one
    // whose keys (if known) held no fire.
    auto gedrueckt = [&](const LinkVerlauf::Paket& q) {
        const std::int64_t davor = v.InFrame(q.wirkFrame - 1);
        const LinkVerlauf::Paket* d = davor >= 0 ? v.PaketNr(davor) : nullptr;
        return d == nullptr || (d->tasten & KeysPacket::KEY_FIRE) == 0;
    };
    auto ankern = [&](Aufzeichnung& a, const LinkVerlauf::Paket& q) {
        int danach = 0;  // turn steps that acted after it, up to the echo
        for (std::int64_t n = q.nummer + 1; n <= v.Echo(); ++n) {
            const LinkVerlauf::Paket* r = v.PaketNr(n);
            if (r != nullptr && r->stand != LinkVerlauf::Stand::NieGewirkt) danach += TastenDrehung(r->tasten);
        }
        const std::int64_t basis = q.wirkFrame - 1;
        const auto verschoben = static_cast<double>(basis - a.basis);
        a.x += schiff_.vx * verschoben;
        a.y += schiff_.vy * verschoben;
        a.basis = basis;
        a.paket = q.nummer;
        a.richtung = Richtung(bestaetigt - danach);
        a.verankert = true;
        a.gezaehlt = true;
        ++verankert_;
    };
    for (Aufzeichnung& a : aufz_) {
        if (!a.aktiv || a.paket < 0) continue;
        if (a.verankert) {
            // Its repeat, once settled: a second shot when it fired too.
            if (!a.wiederholt) continue;
            const LinkVerlauf::Paket* q2 = v.PaketNr(a.paket + 1);
            if (q2 != nullptr && q2->stand == LinkVerlauf::Stand::Unterwegs) continue;
            a.wiederholt = false;
            if (q2 == nullptr || q2->stand != LinkVerlauf::Stand::Gewirkt || !q2->genau || !gedrueckt(*q2)) continue;
            Aufzeichnung zweite = a;
            zweite.gesehenAlter = zweite.erstAlter = 0;
            zweite.geprueft = false;
            ankern(zweite, *q2);
            aufz_[Frei()] = zweite;
            continue;
        }
        const LinkVerlauf::Paket* q = v.PaketNr(a.paket);
        if (q != nullptr && q->stand == LinkVerlauf::Stand::NieGewirkt && a.wiederholt) {
            // Its repeat may have fired in its place (and may have acted already).
            ++a.paket;
            a.wiederholt = false;
            ++a.basis;
            q = v.PaketNr(a.paket);
        }
        if (q == nullptr) {
            a.verankert = true;
            continue;
        }
        if (q->stand == LinkVerlauf::Stand::Unterwegs) continue;
        a.verankert = true;
        const bool geschossen = q->stand == LinkVerlauf::Stand::Gewirkt && (!q->genau || gedrueckt(*q));
        if (q->stand == LinkVerlauf::Stand::NieGewirkt || !geschossen) {
            if (q->stand != LinkVerlauf::Stand::Ungewiss) {
                a.aktiv = false;
                ++verworfen_;
            }
            continue;
        }
        if (q->genau) ankern(a, *q);
    }
}

// The fire presses of the passes before, then the shots no press explains;
// the count in flight is the one when the keys decided now act.
void StarkeStrategie::SchussBewegungen(const Lage& l) {
    bool eigen[MAX_SCHUESSE] = {};
    imFlug_ = 0;
    int ungesehen = 0;  // presses counted whose shot the memory does not show where expected
    int unterwegs = 0;  // presses counted on their way
    PressenVerfolgen(l, eigen, ungesehen, unterwegs);
    FremdeSchuesse(l, eigen, ungesehen, unterwegs);
}

namespace {

// The slot of generation 01 whose shot lies within `nah` of (x, y) on both
// axes and is no press's yet; -1 none.
int SchussBei(const RadarKopie& bild, const bool (&eigen)[MAX_SCHUESSE], double x, double y,
              double nah = SCHUSS_TREFFER) {
    for (int j = 0; j < MAX_SCHUESSE; ++j) {
        if (bild.SchussMarke[1][j] == MARKE_LEER || eigen[j]) continue;
        if (std::fabs(FaltenX(bild.SchussX[1][j] - x)) <= nah && std::fabs(FaltenY(bild.SchussY[1][j] - y)) <= nah)
            return j;
    }
    return -1;
}

// Whether a shot that flew (vx, vy) a frame to (x, y) met an object of this
// frame on the way: within its radius and a shot's step (a large one's for
// an explosion, whose picture tells no size).
bool TrafAufDemWeg(const RadarKopie& bild, const Szene& szene, double x, double y, double vx, double vy) {
    for (int i = 0; i < MAX_OBJEKTE; ++i) {
        const SzenenObjekt& o = szene.objekt[i];
        if (!o.da && bild.ObjektMarke[1][i] == MARKE_LEER) continue;
        const double r = (o.da ? o.radius : RADIUS_GROSS) + SCHUSS_SCHRITT;
        for (int t = 0; t <= 1; ++t) {
            const double dx = FaltenX(bild.ObjektX[1][i] - (x - (1 - t) * vx));
            const double dy = FaltenY(bild.ObjektY[1][i] - (y - (1 - t) * vy));
            if (dx * dx + dy * dy < r * r) return true;
        }
    }
    return false;
}

}  // namespace

// Each press's shot is looked for where it should be now. One that is seen
// confirms the press (its slot is marked in `eigen`); one that is not seen a
// frame after it should have appeared is gone (it hit, or the game refused
// the press). A press whose keys have not acted yet is on its way.
void StarkeStrategie::PressenVerfolgen(const Lage& l, bool (&eigen)[MAX_SCHUESSE], int& ungesehen, int& unterwegs) {
    const std::int64_t wirkFrame = frame_ + 1 + vorlauf_;
    // A shot gone at a meeting frees its slot at once. Across a round trip
    // where a shot should be is less sure (a frame counted that the game did
    // not step leaves a shot a frame or two behind where it is looked for):
    // there only when no shot of the ship's is that near either.
    const double nahGenug = vorlauf_ == 0 ? 0.0 : 2 * SCHUSS_SCHRITT + SCHUSS_TREFFER;
    for (Aufzeichnung& a : aufz_) {
        if (!a.aktiv) continue;
        const auto alter = static_cast<int>(frame_ - a.basis);
        if (alter > LEBENSDAUER_SCHUSS) {
            a.aktiv = false;
            continue;
        }
        // A shot holds its place through the frame after its last one shown.
        const bool lebtBeiWirkung = wirkFrame - a.basis <= LEBENSDAUER_SCHUSS + 1;
        if (alter <= 0) {
            // On its way: the shot shows from its keys' frame on (or, when
            // the round trip was shorter than measured, already).
            if (lebtBeiWirkung) {
                ++imFlug_;
                ++unterwegs;
            }
            continue;
        }
        // Where the shot should be: along the motion seen so far, or, not
        // yet seen, along its heading (a frame out, a wrong heading hardly
        // shows).
        const double vx = a.gesehenAlter > 0 ? a.vx : tabelle_.vx[a.richtung];
        const double vy = a.gesehenAlter > 0 ? a.vy : tabelle_.vy[a.richtung];
        const double sx = a.x + alter * vx, sy = a.y + alter * vy;
        const int treffer = SchussBei(l.bild, eigen, sx, sy);
        if (treffer < 0) {
            // Gone a frame after it should have shown, or after it was last
            // seen; at once when it was seen in the frame before and its way
            // from there met an object: it hit, and its slot is free.
            if ((alter >= 2 && alter - a.gesehenAlter >= 2) ||
                (a.gesehenAlter > 0 && alter - a.gesehenAlter == 1 && TrafAufDemWeg(l.bild, l.szene, sx, sy, vx, vy) &&
                 (nahGenug <= 0.0 || SchussBei(l.bild, eigen, sx, sy, nahGenug) < 0))) {
                a.aktiv = false;
                continue;
            }
            if (lebtBeiWirkung) {
                ++imFlug_;
                ++ungesehen;
            }
            continue;
        }
        eigen[treffer] = true;
        if (lebtBeiWirkung) ++imFlug_;
        // Its way from the start, unfolded: a shot flies farther than half
        // the playfield in its life.
        const double mx = sx - a.x + FaltenX(l.bild.SchussX[1][treffer] - sx);
        const double my = sy - a.y + FaltenY(l.bild.SchussY[1][treffer] - sy);
        a.gesehenAlter = alter;
        a.vx = mx / alter;
        a.vy = my / alter;
        if (a.erstAlter == 0) {
            if (a.gezaehlt) ++verankertGesehen_;
            a.erstAlter = alter;
            a.erstX = a.x + mx;
            a.erstY = a.y + my;
        }
    }
}

// Own shots that the memory shows without a press to explain them
// (calibration shots, or a shot that acted in another frame than its press
// was expected to, when a round trip changed) count toward the limit too, on
// top of the presses, once the scene's track shows them as the ship's; those
// that may be the shots of presses counted but not seen where expected (or,
// young ones, on their way), only once. Every shot no press explains is a
// flight to keep clear of (one moving away does not come back within the
// escape's horizon).
void StarkeStrategie::FremdeSchuesse(const Lage& l, const bool (&eigen)[MAX_SCHUESSE], int ungesehen, int unterwegs) {
    int eigeneGesehen = 0, jung = 0;
    for (int j = 0; j < MAX_SCHUESSE; ++j) {
        const SzenenSchuss& s = l.szene.schuss[j];
        fremdBekannt_[j] = !eigen[j] && s.da && s.bekannt;
        if (!fremdBekannt_[j]) continue;
        fremd_[j] = s.bahn;
        if (s.von != Schuetze::Schiff) continue;
        // Its age from its way from the ship: a young one may be a press
        // counted as on its way that acted early.
        const double dx = FaltenX(s.bahn.x - schiff_.x), dy = FaltenY(s.bahn.y - schiff_.y);
        if (std::sqrt(dx * dx + dy * dy) <= SCHUSS_TEMPO * (vorlauf_ + JUNG_FRAMES))
            ++jung;
        else
            ++eigeneGesehen;
    }
    if (jung > unterwegs) eigeneGesehen += jung - unterwegs;
    if (eigeneGesehen > ungesehen) imFlug_ += eigeneGesehen - ungesehen;
}

// The heading check: an own shot followed long enough shows the heading it
// was really fired with, to well under a table step. When it is another
// entry than the one counted, and the next shot agrees, the count was wrong
// (a turn key lost on the way, a calibration that settled on a neighbour):
// the index, and the headings of the presses still followed, move by the
// difference. No calibration, no pause in the game.
void StarkeStrategie::RichtungPruefen() {
    for (Aufzeichnung& a : aufz_) {
        if (!a.aktiv || a.geprueft || a.erstAlter == 0 || a.gesehenAlter - a.erstAlter < PRUEF_FRAMES) continue;
        a.geprueft = true;
        const auto frames = static_cast<double>(a.gesehenAlter - a.erstAlter);
        const double vx = (a.x + a.gesehenAlter * a.vx - a.erstX) / frames;
        const double vy = (a.y + a.gesehenAlter * a.vy - a.erstY) / frames;
        const double tempo = std::sqrt(vx * vx + vy * vy);
        // The cross error of heading h: the measured motion across h's direction.
        auto quer = [&](int h) {
            const double t = std::sqrt(tabelle_.vx[h] * tabelle_.vx[h] + tabelle_.vy[h] * tabelle_.vy[h]);
            return std::fabs(vx * tabelle_.vy[h] - vy * tabelle_.vx[h]) / t;
        };
        const double tTabelle = std::sqrt(tabelle_.vx[a.richtung] * tabelle_.vx[a.richtung] +
                                          tabelle_.vy[a.richtung] * tabelle_.vy[a.richtung]);
        if (std::fabs(tempo - tTabelle) > PRUEF_TEMPO) continue;  // not a shot of the ship
        int beste = a.richtung;
        double besterFehler = quer(a.richtung);
        const double gezaehlt = besterFehler;
        for (int h = 0; h < SCHIFF_RICHTUNGEN; ++h) {
            if (tabelle_.vx[h] * vx + tabelle_.vy[h] * vy <= 0) continue;  // the other way
            const double f = quer(h);
            if (f < besterFehler) {
                besterFehler = f;
                beste = h;
            }
        }
        const int d =
            (gezaehlt > PRUEF_FALSCH && besterFehler < PRUEF_RICHTIG) ? RichtungDifferenz(a.richtung, beste) : 0;
        if (d == 0) {
            if (gezaehlt <= PRUEF_FALSCH) korrekturStimmen_ = 0;  // the count is right
            continue;
        }
        if (d == korrekturKandidat_) {
            ++korrekturStimmen_;
        } else {
            korrekturKandidat_ = d;
            korrekturStimmen_ = 1;
        }
        if (korrekturStimmen_ < PRUEF_STIMMEN) continue;
        richtung_ = Richtung(richtung_ + d);
        for (Aufzeichnung& b : aufz_)
            if (b.aktiv) b.richtung = Richtung(b.richtung + d);
        korrekturStimmen_ = 0;
        korrekturKandidat_ = 0;
        ++korrekturen_;
    }
}

// Where the shot of this pass's keys leaves, against the counted heading:
// a turn on its way that never acts leaves the shot a step off. Which of
// them never act comes from the link's history: jointly, from the patterns
// it has seen in windows as wide as this one (neighbours seldom both never
// act, so the count of turns lost is surer than packet by packet), or, until
// it has seen enough of them, each turn with its own chance. `abweichung[i]` is
// the chance that the shot leaves i - MAX_ABWEICHUNG steps below the count
// (the last entries take the rest). False when every turn on its way acts
// for sure: then the shot leaves along the count.
bool StarkeStrategie::Abweichungen(const Lage& l, double (&abweichung)[ABWEICHUNGEN]) const {
    for (double& a : abweichung) a = 0.0;
    abweichung[MAX_ABWEICHUNG] = 1.0;
    const LinkVerlauf& v = l.verlauf;
    const int unterwegs = static_cast<int>(v.Neuester() - v.Echo());
    auto drehungVon = [&](int k) {  // the turn of the packet k before the newest; 0 when not sent by these decisions
        const Gesendet& g = gesendet_[static_cast<std::uint8_t>(l.ping - k)];
        return g.zyklus == zyklus_ - k ? g.drehung : 0;
    };
    auto eintragen = [&](double(&ziel)[ABWEICHUNGEN], int verloren, double gewicht) {
        const int o = MAX_ABWEICHUNG + verloren;
        ziel[o < 0 ? 0 : (o >= ABWEICHUNGEN ? ABWEICHUNGEN - 1 : o)] += gewicht;
    };

    // Jointly, where the history has seen enough windows as wide as this
    // one: the patterns of packets that never acted, among those in which
    // the packet of this pass acted (its shot leaves only then).
    const int fenster = v.FensterJetzt();
    if (fenster >= 0 && fenster == unterwegs) {
        int drehung[LinkVerlauf::MUSTER_FENSTER] = {};
        bool gedreht = false;
        for (int i = 0; i < fenster; ++i) {
            drehung[i] = drehungVon(fenster - 1 - i);
            if (drehung[i] != 0) gedreht = true;
        }
        if (!gedreht) return false;
        double neu[ABWEICHUNGEN] = {};
        std::int64_t summe = 0;
        for (unsigned m = 0; m < (1U << fenster); ++m) {
            const std::int64_t n = v.MusterAnzahl(fenster, m);
            if (n <= 0) continue;
            int verloren = 0;
            for (int i = 0; i < fenster; ++i)
                if ((m >> i) & 1U) verloren += drehung[i];
            eintragen(neu, verloren, static_cast<double>(n));
            summe += n;
        }
        if (summe >= MUSTER_MINDEST) {
            bool unsicher = false;
            for (int o = 0; o < ABWEICHUNGEN; ++o) {
                abweichung[o] = neu[o] / static_cast<double>(summe);
                if (o != MAX_ABWEICHUNG && abweichung[o] > 0.0) unsicher = true;
            }
            return unsicher;
        }
    }

    // Packet by packet, each with its own chance, where the history has not.
    bool unsicher = false;
    for (int k = 0; k < unterwegs && k < PINGS / 2; ++k) {
        const int d = drehungVon(k);
        if (d == 0) continue;
        const double c = v.Wirkchance(v.Neuester() - k);
        if (c >= 1.0) continue;
        unsicher = true;
        double neu[ABWEICHUNGEN] = {};
        for (int o = 0; o < ABWEICHUNGEN; ++o) {
            neu[o] += c * abweichung[o];
            eintragen(neu, o - MAX_ABWEICHUNG + d, (1.0 - c) * abweichung[o]);
        }
        for (int o = 0; o < ABWEICHUNGEN; ++o) abweichung[o] = neu[o];
    }
    return unsicher;
}

// The chance that a shot fired along the counted heading `richtung` meets
// the object in `slot`, over the headings it may leave along; in `flug` the
// frames of flight to the soonest of those meetings (INT_MAX: none).
double StarkeStrategie::Trefferchance(int slot, int richtung, const double (&abweichung)[ABWEICHUNGEN],
                                      int& flug) const {
    const Bahn& o = objekt_[slot];
    const double toleranz = toleranz_[slot] * PLAN_TOLERANZ_FAKTOR;
    const double grenze = toleranz * toleranz;
    double chance = 0.0;
    flug = INT_MAX;
    for (int i = 0; i < ABWEICHUNGEN; ++i) {
        if (abweichung[i] <= 0.0) continue;
        const int h = Richtung(richtung - (i - MAX_ABWEICHUNG));
        int k = 0;
        const double d2 = NaechsteNaeherung(o.x - wirk_.x, o.y - wirk_.y, o.vx - tabelle_.vx[h], o.vy - tabelle_.vy[h],
                                            1, LEBENSDAUER_SCHUSS, k);
        if (!(d2 < grenze)) continue;
        chance += abweichung[i];
        if (k < flug) flug = k;
    }
    return chance;
}

// The first frame (from now) in which a shot in flight (or on its way) is
// predicted to meet the object in `slot`, up to `bisFrames`; -1: none by
// then. A shot that would meet it only later does not count: before the
// object's contact with the ship, the bound is the contact's frame. A shot
// meets it when it passes within its drawn radius, where the game has it
// hit: the smaller margin a shot is fired with is for the aim, and judged by
// that, a shot that will hit leaves its target free for another.
int StarkeStrategie::Deckung(int slot, int bisFrames) const {
    int erste = -1;
    for (const Aufzeichnung& a : aufz_) {
        if (!a.aktiv) continue;
        const int k = SchussTreffzeit(tabelle_, a.x, a.y, a.richtung, static_cast<int>(frame_ - a.basis), jetzt_[slot],
                                      radius_[slot], bisFrames);
        if (k >= 0 && (erste < 0 || k < erste)) erste = k;
    }
    return erste;
}

bool StarkeStrategie::Gedeckt(int slot, int bisFrames) const { return Deckung(slot, bisFrames) >= 0; }

// What the ship must not touch over the escape's horizon: every object and
// approaching foreign shot that comes within reach of the drifting ship's
// way, as it will be when the keys act, each until the frame in which a shot
// in flight meets it.
void StarkeStrategie::GefahrenSammeln() {
    gefahren_ = 0;
    const int horizont = FLUCHT_FRAMES;
    auto aufnehmen = [&](const Bahn& b, double radius, int bis) {
        int k = 0;
        const double d2 =
            NaechsteNaeherung(b.x - wirk_.x, b.y - wirk_.y, b.vx - wirk_.vx, b.vy - wirk_.vy, 0, horizont, k);
        if (std::sqrt(d2) - radius > FLUCHT_REICHWEITE) return;
        gefahr_[gefahren_++] = Gefahr{b, radius, bis};
    };
    for (int i = 0; i < MAX_OBJEKTE; ++i) {
        if (!objektBekannt_[i]) continue;
        // Met by a shot in frame d from now: no longer there from d - vorlauf_ after the keys act.
        const int d = Deckung(i, horizont + vorlauf_);
        aufnehmen(objekt_[i], radius_[i] + SCHIFF_RADIUS, d < 0 ? horizont : d - vorlauf_ - 1);
    }
    for (int j = 0; j < MAX_SCHUESSE; ++j) {
        if (!fremdBekannt_[j]) continue;
        const Bahn& s = fremd_[j];
        const double dx = FaltenX(s.x - schiff_.x), dy = FaltenY(s.y - schiff_.y);
        if (dx * (s.vx - schiff_.vx) + dy * (s.vy - schiff_.vy) >= 0) continue;  // moving away: an own shot, or past
        aufnehmen(Weiter(s, vorlauf_), SCHIFF_RADIUS + SCHUSS_RADIUS, horizont);
    }
}

// The ship's way over the horizon from the frame the keys act in: from the
// counted heading `index`, turning one step a frame until `drehung` steps
// are done, with thrust held throughout or never. Returns its clearance (the
// closest pass to anything collected, less the contact distance), and in
// `kontakt` the first frame with a contact (-1: none).
double StarkeStrategie::Planen(int index, int drehung, bool schub, int& kontakt) const {
    Bahn b = wirk_;
    b.x = 0;  // offsets from the ship's place when the keys act
    b.y = 0;
    double freiraum = INFINITY;
    kontakt = -1;
    int h = index;
    for (int k = 1; k <= FLUCHT_FRAMES; ++k) {
        if (drehung > 0 && k <= drehung) h = Richtung(h + 1);
        if (drehung < 0 && k <= -drehung) h = Richtung(h - 1);
        SchiffSchritt(b, schub, schubX_[h], schubY_[h]);
        for (int g = 0; g < gefahren_; ++g) {
            const Gefahr& o = gefahr_[g];
            if (k > o.bis) continue;
            const double dx = FaltenX(o.bahn.x + k * o.bahn.vx - wirk_.x - b.x);
            const double dy = FaltenY(o.bahn.y + k * o.bahn.vy - wirk_.y - b.y);
            const double frei = std::sqrt(dx * dx + dy * dy) - o.radius;
            if (frei < freiraum) freiraum = frei;
            if (frei < 0 && kontakt < 0) kontakt = k;
        }
    }
    return freiraum;
}

// Thrust and moving away, weighed against the jump. `index` is the counted
// heading before this pass's turn, `drehung` the aimed turn (changed when an
// escape needs another), `gefahr` a contact within SPRUNG_FRAMES that no shot
// prevents. While the heading is calibrated the ship keeps its place (the
// measurement takes it as the shot's start): no thrust, the jump as before.
void StarkeStrategie::Ausweichen(int index, bool kalibrieren, bool gefahr, int& drehung, bool& sprung) {
    schub_ = false;
    bedroht_ = false;
    sprung = false;
    if (sprungUnterwegs_) return;
    GefahrenSammeln();
    int kontakt = -1;
    const double drift = gefahren_ > 0 ? Planen(index, 0, false, kontakt) : INFINITY;
    bedroht_ = drift < FLUCHT_RAND;
    if (!bedroht_ && !gefahr) {
        const double frei = vorlauf_ > 0 ? PLAN_NAH_DRIFT_RUNDE : PLAN_NAH_DRIFT;
        if (!kalibrieren && schubErlaubt_ && naeherErlaubt_ && drift >= frei) Naeher(index, drehung);
        return;
    }
    if (kalibrieren || !schubErlaubt_) {
        sprung = gefahr;
        return;
    }
    // The ways: drifting, or thrust along a heading a few turn steps off
    // (the first: this pass's aimed turn, then straight on).
    double besterWert = (drift < FLUCHT_GUT ? drift : FLUCHT_GUT);
    double besterFreiraum = drift;
    int besteDrehung = 0;
    bool schub = false;
    for (const int d : FLUCHT_DREHUNGEN) {
        const int weg = d == 0 ? drehung : d;
        const double f = Planen(index, weg, true, kontakt);
        const double wert = (f < FLUCHT_GUT ? f : FLUCHT_GUT) - DREH_KOSTEN * std::abs(d);
        if (wert > besterWert) {
            besterWert = wert;
            besterFreiraum = f;
            besteDrehung = weg;
            schub = true;
        }
    }
    // The jump when a contact is near and the best way is riskier than the jump costs.
    if (gefahr && Risiko(besterFreiraum) > sprungKosten_) {
        sprung = true;
        return;
    }
    if (!schub) return;
    schub_ = true;
    drehung = besteDrehung > 0 ? 1 : (besteDrehung < 0 ? -1 : 0);
}

// No threat: thrust where it brings the ship nearer to its target (or, with
// none in reach, to the nearest object), or to the waiting place between
// waves, and the way with thrust held keeps its clearance.
void StarkeStrategie::Naeher(int index, int drehung) {
    bool ja = wartenSchub_;
    const int zi = ziel_ >= 0 ? ziel_ : naechstes_;
    if (!ja && zi >= 0 && naeherZuZiel_) {
        const int h = Richtung(index + Schritt(drehung));
        const double ux = schubX_[h] / SCHUB_BESCHLEUNIGUNG, uy = schubY_[h] / SCHUB_BESCHLEUNIGUNG;
        ja = Naeherkommen(wirk_, ux, uy, FaltenX(objekt_[zi].x - wirk_.x), FaltenY(objekt_[zi].y - wirk_.y));
    }
    if (!ja) return;
    int kontakt = -1;
    if (gefahren_ > 0 && Planen(index, drehung, true, kontakt) < PLAN_NAH_FREIRAUM) return;
    schub_ = true;
}

// A free record, or the oldest press's, which gives way.
int StarkeStrategie::Frei() const {
    int frei = -1;
    for (int i = 0; i < MAX_AUFZEICHNUNGEN; ++i) {
        if (!aufz_[i].aktiv) return i;
        if (frei < 0 || aufz_[i].basis < aufz_[frei].basis) frei = i;
    }
    return frei;
}

int StarkeStrategie::Aufzeichnen(std::int32_t richtung, std::int64_t paket) {
    const int frei = Frei();
    Aufzeichnung neu;
    neu.aktiv = true;
    neu.basis = frame_ + vorlauf_;
    neu.richtung = richtung;
    neu.x = wirk_.x;
    neu.y = wirk_.y;
    neu.paket = paket;
    aufz_[frei] = neu;
    return frei;
}

void StarkeStrategie::ChanceNotieren(double chance) {
    for (double& n : chancen_) n *= CHANCEN_VERGESSEN;
    const int zehntel = static_cast<int>(chance * 10.0 + 1e-9);
    chancen_[zehntel < 0 ? 0 : (zehntel > 10 ? 10 : zehntel)] += 1.0;
}

double StarkeStrategie::FeuerSchwelle() const {
    double alle = 0.0;
    for (const double n : chancen_) alle += n;
    if (alle <= CHANCEN_MINDEST) return FEUER_CHANCE;
    double oben = 0.0;
    int zehntel = 0;
    for (int z = 10; z >= 0; --z) {
        oben += chancen_[z];
        if (oben >= FEUER_ANTEIL * alle) {
            zehntel = z;
            break;
        }
    }
    const double bar = zehntel / 10.0;
    return bar < FEUER_CHANCE ? FEUER_CHANCE : (bar > FEUER_CHANCE_HOECHST ? FEUER_CHANCE_HOECHST : bar);
}

Vorbefund StarkeStrategie::Vorab(const Lage& l) {
    richtung_ = l.richtung;

    // Time: the frame, the round trip, the keys on their way; the turns lost
    // while the ship was away.
    Vorbereiten(l);
    Zeitmessen(l);
    VerloreneDrehungen();

    // Perception: the ship's, the objects' and the shots' motion, now and
    // when the keys decided now act.
    SchiffBewegung(l);
    ObjektBewegungen(l);
    Verankern(l);
    SchussBewegungen(l);

    // Lost frames lose no turn key in lockstep, and a lost key shows in the
    // check of the heading from the shots' flight: the heading is never in
    // doubt for a new calibration.
    Vorbefund v;
    v.korrektur = RichtungDifferenz(l.richtung, richtung_);
    return v;
}

// Collisions within SPRUNG_FRAMES frames of the keys' frame: an object that
// no shot in flight will meet before the contact, or a foreign shot coming at
// the ship. A jump on its way settles it.
bool StarkeStrategie::GefahrNah() const {
    if (sprungUnterwegs_) return false;
    const int sprungBis = vorlauf_ + SPRUNG_FRAMES;
    for (int i = 0; i < MAX_OBJEKTE; ++i) {
        if (!objektBekannt_[i]) continue;
        const Bahn& o = jetzt_[i];
        const int k = ErsteBeruehrung(o.x - schiff_.x, o.y - schiff_.y, o.vx - schiff_.vx, o.vy - schiff_.vy,
                                      radius_[i] + SCHIFF_RADIUS + RAND, sprungBis);
        if (k >= 0 && !Gedeckt(i, k - 1)) return true;
    }
    for (int j = 0; j < MAX_SCHUESSE; ++j) {
        if (!fremdBekannt_[j]) continue;
        const Bahn& s = fremd_[j];
        const double dx = FaltenX(s.x - schiff_.x), dy = FaltenY(s.y - schiff_.y);
        const double rvx = s.vx - schiff_.vx, rvy = s.vy - schiff_.vy;
        if (dx * rvx + dy * rvy >= 0) continue;  // moving away: an own shot, or past
        if (ErsteBeruehrung(dx, dy, rvx, rvy, SCHIFF_RADIUS + SCHUSS_RADIUS, sprungBis) >= 0) return true;
    }
    return false;
}

// Frames from when the keys act until a slot frees, when all four shots fly
// then: the first of them to end, at its meeting with an object (as seen
// now) or at the end of its life. 0 while a slot is free.
int StarkeStrategie::SlotWarten() const {
    if (imFlug_ < MAX_EIGENE) return 0;
    Fluege ziele;
    for (int i = 0; i < MAX_OBJEKTE; ++i) {
        if (!objektBekannt_[i]) continue;
        ziele.bahn[ziele.anzahl] = jetzt_[i];
        ziele.radius[ziele.anzahl] = radius_[i];
        ++ziele.anzahl;
    }
    Flugschuss schuesse[MAX_AUFZEICHNUNGEN];
    int n = 0;
    for (const Aufzeichnung& a : aufz_) {
        if (a.aktiv) schuesse[n++] = Flugschuss{a.x, a.y, a.richtung, static_cast<int>(frame_ - a.basis)};
    }
    if (n == 0) return 0;
    const int warten = ErstesSchussEnde(tabelle_, schuesse, n, ziele) - vorlauf_;
    return warten < 0 ? 0 : warten;
}

// Target and turn: the object whose cost (plan.h: the turn or the wait for a
// slot, a part of the flight, the saucer preferred) is least; none that a
// shot in flight will meet already. Everything as it will be when the keys
// act, from the heading `vonIndex`. Nothing within reach: a turn toward the
// nearest object, or, with no object at all (between waves), toward the
// waiting place. The target (or that nearest object) in ziel_ and
// naechstes_; the turn returned.
int StarkeStrategie::ZielWaehlen(const Lage& l, int vonIndex, double schrittFrames) {
    ziel_ = -1;
    naechstes_ = -1;
    wartenSchub_ = false;
    int drehung = 0;
    const int warten = SlotWarten();
    double besteWertung = INFINITY;
    // The target of the least cost so far.
    auto nehmen = [&](int i, const Abfang& a) {
        const double wertung = ZielKosten(a.zeit - a.flug, a.flug, warten, l.typ[i] == CODE_UFO);
        if (wertung >= besteWertung) return;
        besteWertung = wertung;
        ziel_ = i;
        drehung = a.drehung;
    };
    for (int i = 0; i < MAX_OBJEKTE; ++i) {
        if (!objektBekannt_[i] || deckung_[i] >= 0) continue;
        Abfang a;
        if (AbfangSuchen(tabelle_, vonIndex, wirk_, objekt_[i], toleranz_[i] * PLAN_TOLERANZ_FAKTOR, MAX_DREHUNG, a,
                         schrittFrames))
            nehmen(i, a);
    }
    // Nothing in reach right after a turn: a heading near a target's
    // direction to turn to and hold until it drifts into the shot's line.
    const bool nichtsInReichweite = ziel_ < 0;
    for (int i = 0; nichtsInReichweite && i < MAX_OBJEKTE; ++i) {
        if (!objektBekannt_[i] || deckung_[i] >= 0) continue;
        Abfang a;
        if (AbfangNachHalten(tabelle_, vonIndex, wirk_, objekt_[i], toleranz_[i] * PLAN_TOLERANZ_FAKTOR, MAX_DREHUNG,
                             PLAN_HALTEN_UMKREIS, PLAN_HALTEN_FRAMES, a))
            nehmen(i, a);
    }
    // A follow-up a few turn steps away is a target too: fired once the
    // turn is done and the fire released (a frame after a press).
    for (int d = -PLAN_NACH_DREHUNG; d <= PLAN_NACH_DREHUNG; ++d) {
        const int spaeter = std::abs(d) > 1 ? std::abs(d) : 1;
        int flug = 0;
        const int i = Nachschuss(vonIndex + d, spaeter, flug);
        if (i >= 0) nehmen(i, Abfang{Richtung(vonIndex + d), d, flug, spaeter + flug, 0.0});
    }
    if (ziel_ >= 0) return drehung;
    // Nothing within reach: the shorter way round to the heading that points at the nearest object.
    double besterAbstand = INFINITY;
    double zx = 0, zy = 0;
    for (int i = 0; i < MAX_OBJEKTE; ++i) {
        if (!objektBekannt_[i]) continue;
        const double dx = FaltenX(objekt_[i].x - wirk_.x), dy = FaltenY(objekt_[i].y - wirk_.y);
        const double d2 = dx * dx + dy * dy;
        if (d2 < besterAbstand) {
            besterAbstand = d2;
            naechstes_ = i;
            zx = dx;
            zy = dy;
        }
    }
    if (naechstes_ >= 0) return RichtungDifferenz(vonIndex, RichtungZu(tabelle_, zx, zy, vonIndex));
    // Across a link where many packets never act the move costs more lives
    // than it earns (seeds 1 to 20).
    if (l.kalibrieren || !naeherErlaubt_ || l.verlauf.NieAnteil() > PLAN_WARTEN_NIE) return 0;
    double dvx = 0, dvy = 0;
    if (!Wartepunkt(wirk_, dvx, dvy)) return 0;
    drehung = RichtungDifferenz(richtung_, RichtungZu(tabelle_, dvx, dvy, richtung_));
    wartenSchub_ = std::abs(drehung) <= WARTEN_DREHUNG;
    return drehung;
}

// A turn step takes a frame with keys; frames without keys stretch it.
double StarkeStrategie::SchrittFrames(const Lage& l) {
    if (l.verlauf.VolleFrames() <= 0) return 1.0;
    return static_cast<double>(l.verlauf.VolleFrames() + l.verlauf.LeereFrames()) /
           static_cast<double>(l.verlauf.VolleFrames());
}

// What the shots in flight (or on their way) meet within a shot's life,
// worked out once a pass for every object (the target search, the hold and
// the fire ask it), and the asteroids they break: large and medium ones (a
// small one leaves no pieces), where their centre is in the frame of the
// first meeting.
void StarkeStrategie::DeckungenSammeln(const Lage& l) {
    bruchAnzahl_ = 0;
    for (int i = 0; i < MAX_OBJEKTE; ++i) {
        deckung_[i] = objektBekannt_[i] ? Deckung(i, LEBENSDAUER_SCHUSS + vorlauf_) : -1;
        const int k = deckung_[i];
        if (k < 0 || l.typ[i] == CODE_UFO) continue;
        const std::int32_t g = l.szene.objekt[i].groesse;
        if (g != SKALA_GROSS && g != SKALA_MITTEL) continue;
        const Bahn& o = jetzt_[i];
        brueche_[bruchAnzahl_] = Bruch{o.x + k * o.vx, o.y + k * o.vy, k, g};
        bruchSlot_[bruchAnzahl_] = i;
        ++bruchAnzahl_;
    }
}

// A follow-up along heading `richtung`, fired `spaeter` frames after the
// keys act: the slot of the asteroid whose pieces it meets soonest, -1
// none; its flight in `flug`.
int StarkeStrategie::Nachschuss(int richtung, int spaeter, int& flug) const {
    const int h = Richtung(richtung);
    int slot = -1;
    flug = INT_MAX;
    const double sx = wirk_.x + spaeter * wirk_.vx, sy = wirk_.y + spaeter * wirk_.vy;
    for (int b = 0; b < bruchAnzahl_; ++b) {
        const int k = NachschussFlug(brueche_[b], sx, sy, tabelle_.vx[h], tabelle_.vy[h], vorlauf_ + spaeter);
        if (k >= 0 && k < flug) {
            flug = k;
            slot = bruchSlot_[b];
        }
    }
    return slot;
}

// The object a shot fired along the counted heading (after this pass's
// turn) meets soonest, with a chance at the bar, of those no shot in flight
// meets; -1: none. The best chance of the pass is noted for the bar.
int StarkeStrategie::FeuerZiel(const Lage& l, const double (&abweichung)[ABWEICHUNGEN]) {
    // Whether a shot in flight meets an object within a shot's flight.
    auto gedeckt = [&](int i) { return deckung_[i] >= 0; };
    const double bar = l.verlauf.NieAnteil() > VERLUST_WIEDERHOLEN ? FeuerSchwelle() : FEUER_CHANCE;
    schwelle_ = bar;
    int besterFlug = INT_MAX;
    int getroffen = -1;
    double beste = 0.0;  // the best chance of this pass, for the bar
    for (int i = 0; i < MAX_OBJEKTE; ++i) {
        if (!objektBekannt_[i]) continue;
        int k = 0;
        const double c = Trefferchance(i, richtung_, abweichung, k);
        if (c > beste && !gedeckt(i)) beste = c;
        if (c < bar || k >= besterFlug) continue;
        if (gedeckt(i)) continue;
        besterFlug = k;
        getroffen = i;
    }
    if (beste > 0.0) ChanceNotieren(beste);
    // Nothing free to meet: a follow-up through a break, when the chance
    // that the shot leaves along a heading that passes it (over the turns
    // on their way that may never act) is at the bar.
    if (getroffen < 0) {
        int flug = 0;
        const int slot = Nachschuss(richtung_, 0, flug);
        double chance = 0.0;
        for (int i = 0; slot >= 0 && i < ABWEICHUNGEN; ++i) {
            if (abweichung[i] <= 0.0) continue;
            if (i == MAX_ABWEICHUNG) {
                chance += abweichung[i];
                continue;
            }
            int k = 0;
            if (Nachschuss(richtung_ - (i - MAX_ABWEICHUNG), 0, k) == slot) chance += abweichung[i];
        }
        if (slot >= 0 && chance >= bar) {
            getroffen = slot;
            ++nachschuesse_;
        }
    }
    return getroffen;
}

void StarkeStrategie::Entscheiden(const Lage& l, Entscheidung& e) {
    // The heading: the calibration that the start (or the radar's key) asks
    // for runs in the cycle, as for the automatic decisions; after that the
    // module's own check from the flight of its shots.
    richtung_ = l.richtung;
    const bool kalibrieren = l.kalibrieren;
    if (!kalibrieren) RichtungPruefen();
    e.korrektur = RichtungDifferenz(l.richtung, richtung_);
    const bool gefahrUngedeckt = GefahrNah();

    // The turns on their way that may never act: the target is sought from
    // the heading the ship most likely has when these keys act (on a steady
    // link, the count). No turn once a jump is on its way: it would act on a
    // ship gone.
    double abweichung[ABWEICHUNGEN];
    Abweichungen(l, abweichung);
    int wahrscheinlich = MAX_ABWEICHUNG;
    for (int o = 0; o < ABWEICHUNGEN; ++o)
        if (abweichung[o] > abweichung[wahrscheinlich]) wahrscheinlich = o;
    const int vonIndex = Richtung(richtung_ - (wahrscheinlich - MAX_ABWEICHUNG));
    ziel_ = -1;
    naechstes_ = -1;
    wartenSchub_ = false;
    int drehung = 0;
    DeckungenSammeln(l);
    if ((!kalibrieren || l.ufo) && !sprungUnterwegs_) drehung = ZielWaehlen(l, vonIndex, SchrittFrames(l));
    // Thrust and moving away, weighed against the jump: the jump only when
    // no way clears the contact well enough.
    bool sprung = false;
    // Across a long round trip the thrust of the frames on the way shifts
    // where the shot leaves more than the aim's margin holds, and on a link
    // that drops packets the thrust does not act as counted.
    naeherZuZiel_ = vorlauf_ == 0 || (vorlauf_ <= PLAN_NAH_VORLAUF && l.verlauf.NieAnteil() <= PLAN_WARTEN_NIE);
    Ausweichen(richtung_, kalibrieren, gefahrUngedeckt, drehung, sprung);

    // Across a link that loses packets, a press goes out twice: the second
    // packet fires when the first never acts, and holds the key when it did.
    // It turns as the first did: when the first never acts, its turn is lost
    // with it, and the second's turn puts the shot on the heading it was
    // aimed along; when both act, the ship has turned a step more, which the
    // count holds. Two passes of release follow.
    const bool wiederholen = wiederholen_ >= 0 && !sprung && !schub_ && !kalibrieren && !sprungUnterwegs_;
    if (wiederholen) drehung = wiederholenDrehung_;

    // One step a pass: the cycle applies it to the count as to the keys.
    e.drehung = Schritt(drehung);
    richtung_ = Richtung(richtung_ + e.drehung);

    // Last resort: a collision within a few frames that no shot prevents
    // and no thrust clears.
    e.sprung = sprung;
    e.schub = schub_;

    // Target fire: a shot fired when the keys act, along the heading after
    // this pass's turn step, meets an object that no shot in flight will
    // meet. Across a link that loses packets, the headings the shot may leave
    // along are weighed: of the objects it meets with a chance at the bar
    // (FEUER_CHANCE, or higher where the link's better shots reach higher),
    // the one met soonest (also one that only a heading a step or two off
    // the count meets, when such headings are the likelier ones). The fire
    // release (a press in the automatic pass before blocks this one: the
    // game fires on a press, so a held key fires once) and the calibration
    // fire are the cycle's.
    e.ziel = KEIN_TREFFER;
    int wiederholenNeu = -1;
    if (wiederholen) {
        e.feuer = Entscheidung::Feuer::Wiederholen;
        Aufzeichnung& erste = aufz_[wiederholen_];
        if (erste.aktiv && erste.paket == l.verlauf.Neuester()) erste.wiederholt = true;
        feuerSperre_ = 1;
    } else if (feuerSperre_ > 0) {
        --feuerSperre_;
    } else if (!kalibrieren && !sprungUnterwegs_ && !sprung && imFlug_ < MAX_EIGENE && !l.feuerGesperrt) {
        const int h = richtung_;
        const int getroffen = FeuerZiel(l, abweichung);
        if (getroffen >= 0) {
            // The release lets it go: the pass before pressed nothing.
            e.feuer = Entscheidung::Feuer::WennFrei;
            const int a = Aufzeichnen(h, l.verlauf.Neuester() + 1);
            e.ziel = l.bild.ObjektMarke[1][getroffen];
            const double nie = l.verlauf.NieAnteil();
            const double leer = static_cast<double>(l.verlauf.LeereFrames()) /
                                static_cast<double>(l.verlauf.LeereFrames() + l.verlauf.VolleFrames() + 1);
            if (nie > VERLUST_WIEDERHOLEN && leer <= 2 * nie) wiederholenNeu = a;
            wiederholenDrehung_ = Schritt(drehung);
        }
    }
    wiederholen_ = wiederholenNeu;

    // Remember the packet these keys go out in (the next ping), and this
    // pass for the next one's clock.
    const auto naechster = static_cast<std::uint8_t>(l.ping + 1);
    gesendet_[naechster] =
        Gesendet{zyklus_ + 1, Schritt(drehung), sprung, frame_ + 1 + vorlauf_, frame_, schub_, richtung_};
    if (schub_) schubBisFrame_ = frame_ + 1 + vorlauf_;
    letzterZyklus_ = zyklus_;
    letzteNummer_ = l.frame;
    letzterFrame_ = frame_;
    zeitBekannt_ = true;
}
