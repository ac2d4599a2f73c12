// The strong decisions. One pass:
//
// Input:    generation 01 of both memories and the generations before it, the
//           ship position, the heading index and its radian table, the saucer
//           flag, the cycle count.
// In-out:   this object's ship history and fire presses; the calibration
//           flags and count, the fire-release flags, the lost-frame count.
// Output:   p.Zyklus.Keys; the heading index moved by this pass's turn step;
//           p.ZielObjektID for the radar.
#include "strategy/stark.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "autopilot/player2.h"

namespace {

// ----- Tuning (chosen on seeds 1 to 20 of the simulator; see docs/strategy.md) --

// Largest miss, playfield units, at which a shot is fired at an object, by
// the object's scale: large (0), medium (15), small (14).
constexpr double TOLERANZ_GROSS = 22.0;
constexpr double TOLERANZ_MITTEL = 11.0;
constexpr double TOLERANZ_KLEIN = 5.0;

// Drawn radius by scale (the radar's circles: diameters 75, 37 and 19).
constexpr double RADIUS_GROSS = 37.0;
constexpr double RADIUS_MITTEL = 18.0;
constexpr double RADIUS_KLEIN = 9.0;
constexpr double SCHIFF_RADIUS = 10.0;  // the ship's outline, about 12 ahead and 10 behind its centre
constexpr double RAND = 4.0;            // safety margin of a predicted collision
constexpr double SCHUSS_RADIUS = 6.0;   // a foreign shot meets the ship within SCHIFF_RADIUS plus this

constexpr int SPRUNG_FRAMES = 4;      // a collision this close that no shot prevents: hyperspace
constexpr int MAX_DREHUNG = 48;       // turn steps searched each way (any direction lies within 43)
constexpr double UFO_VORRANG = 20.0;  // frames a saucer is preferred by

constexpr int MAX_EIGENE = 4;  // own shots in flight that the game allows

// Largest step, playfield units per frame, that still counts as the same
// object (asteroids and saucers move at most a few units), as the same shot.
constexpr double OBJEKT_SCHRITT = 6.0;
constexpr double SCHUSS_SCHRITT = 10.0;
constexpr double SCHIFF_SCHRITT = 8.0;
constexpr double SCHUSS_TREFFER = 7.0;  // a shot of the memory this close to where a press's shot should be is it

double Toleranz(std::int32_t groesse) {
    switch (groesse) {
    case 0: return TOLERANZ_GROSS;
    case 15: return TOLERANZ_MITTEL;
    default: return TOLERANZ_KLEIN;
    }
}

double Radius(std::int32_t groesse) {
    switch (groesse) {
    case 0: return RADIUS_GROSS;
    case 15: return RADIUS_MITTEL;
    default: return RADIUS_KLEIN;
    }
}

bool Gueltig(std::int32_t marke) { return marke != 0 && marke != 99; }

}  // namespace

// ----- The intercept solver ---------------------------------------------------

double FaltenX(double x) { return x - FELD_BREITE * std::floor((x + FELD_BREITE / 2) / FELD_BREITE); }
double FaltenY(double y) { return y - FELD_HOEHE * std::floor((y + FELD_HOEHE / 2) / FELD_HOEHE); }

void SchussTabelleFuellen(const double (&rad)[SCHIFF_RICHTUNGEN], double pi, SchussTabelle& t) {
    for (int i = 0; i < SCHIFF_RICHTUNGEN; ++i) {
        const double th = rad[i];
        const double fx = (pi / 2.0 <= th && th <= pi) ? 8.0 : 7.875;
        const double fy = (0.0 <= th && th < pi) ? 7.875 : 8.0;
        t.vx[i] = std::cos(th) * fx;
        t.vy[i] = -std::sin(th) * fy;  // headings turn clockwise on the display; playfield y grows upward
    }
}

// The offset starts folded; within 70 frames it moves less than a playfield
// across, so besides that image only the next one in its direction of
// motion, per axis, can come nearer.
double NaechsteNaeherung(double dx, double dy, double rvx, double rvy, int kVon, int kBis, int& schritt) {
    dx = FaltenX(dx);
    dy = FaltenY(dy);
    const double bx[2] = {0.0, rvx < 0 ? FELD_BREITE : -FELD_BREITE};
    const double by[2] = {0.0, rvy < 0 ? FELD_HOEHE : -FELD_HOEHE};
    const double a = rvx * rvx + rvy * rvy;
    double bester = INFINITY;
    schritt = kVon;
    for (double ox : bx) {
        for (double oy : by) {
            const double px = dx + ox, py = dy + oy;
            int k0 = kVon;
            if (a > 0) {
                const double kc = -(px * rvx + py * rvy) / a;
                if (kc > kVon) k0 = kc >= kBis ? kBis : static_cast<int>(std::floor(kc));
            }
            for (int k = k0; k <= k0 + 1 && k <= kBis; ++k) {
                const double ex = px + k * rvx, ey = py + k * rvy;
                const double d2 = ex * ex + ey * ey;
                if (d2 < bester || (d2 == bester && k < schritt)) {
                    bester = d2;
                    schritt = k;
                }
            }
        }
    }
    return bester;
}

int ErsteBeruehrung(double dx, double dy, double rvx, double rvy, double radius, int kBis) {
    dx = FaltenX(dx);
    dy = FaltenY(dy);
    const double bx[2] = {0.0, rvx < 0 ? FELD_BREITE : -FELD_BREITE};
    const double by[2] = {0.0, rvy < 0 ? FELD_HOEHE : -FELD_HOEHE};
    const double a = rvx * rvx + rvy * rvy;
    const double r2 = radius * radius;
    int erste = -1;
    for (double ox : bx) {
        for (double oy : by) {
            const double px = dx + ox, py = dy + oy;
            const double c = px * px + py * py - r2;
            if (c < 0) return 0;
            const double b = px * rvx + py * rvy;
            if (a <= 0 || b >= 0) continue;
            const double disc = b * b - a * c;
            if (disc < 0) continue;
            const double w = std::sqrt(disc);
            const double k1 = (-b - w) / a, k2 = (-b + w) / a;
            const double k = std::floor(k1) + 1;  // first whole frame inside
            if (k >= k2 || k > kBis) continue;
            if (erste < 0 || k < erste) erste = static_cast<int>(k);
        }
    }
    return erste;
}

namespace {

bool Besser(const Abfang& a, const Abfang& b) {
    if (a.zeit != b.zeit) return a.zeit < b.zeit;
    if (a.fehl2 != b.fehl2) return a.fehl2 < b.fehl2;
    const int da = std::abs(a.drehung), db = std::abs(b.drehung);
    if (da != db) return da < db;
    return a.drehung > b.drehung;  // the right turn
}

}  // namespace

bool AbfangSuchen(const SchussTabelle& t, int index, const Bahn& schiff, const Bahn& ziel, double toleranz,
                  int maxDrehung, Abfang& ergebnis) {
    if (maxDrehung > SCHIFF_RICHTUNGEN / 2 - 1) maxDrehung = SCHIFF_RICHTUNGEN / 2 - 1;
    const double grenze = toleranz * toleranz;
    bool gefunden = false;
    for (int d = -maxDrehung; d <= maxDrehung; ++d) {
        const int h = ((index + d) % SCHIFF_RICHTUNGEN + SCHIFF_RICHTUNGEN) % SCHIFF_RICHTUNGEN;
        const int n = std::abs(d);
        // Fired after n turn frames: the ship and the target have moved on.
        const double dx = ziel.x + n * ziel.vx - (schiff.x + n * schiff.vx);
        const double dy = ziel.y + n * ziel.vy - (schiff.y + n * schiff.vy);
        int k = 0;
        const double d2 = NaechsteNaeherung(dx, dy, ziel.vx - t.vx[h], ziel.vy - t.vy[h], 1, LEBENSDAUER_SCHUSS, k);
        if (!(d2 < grenze)) continue;
        const Abfang a{h, d, k, n + k, d2};
        if (!gefunden || Besser(a, ergebnis)) ergebnis = a;
        gefunden = true;
    }
    return gefunden;
}

// ----- The module --------------------------------------------------------------

void StarkeStrategie::Vorbereiten(const Player2& p) {
    if (bereit_) return;
    SchussTabelleFuellen(p.SchiffRichtungWinkelRadListe, p.Pi, tabelle_);
    bereit_ = true;
}

// The ship's motion from its positions in consecutive passes; a jump (a
// return from hyperspace, a new ship) starts the history afresh.
void StarkeStrategie::SchiffBewegung(const Player2& p, std::int32_t zyklus) {
    const double x = p.SchiffPositionX, y = p.SchiffPositionY;
    if (schiffAnzahl_ > 0) {
        const bool folgt = zyklus - schiffZyklus_[0] == 1;
        const bool nah = std::fabs(FaltenX(x - schiffX_[0])) <= SCHIFF_SCHRITT &&
                         std::fabs(FaltenY(y - schiffY_[0])) <= SCHIFF_SCHRITT;
        if (!folgt || !nah) schiffAnzahl_ = 0;
    }
    for (int i = SCHIFF_VERLAUF - 1; i > 0; --i) {
        schiffZyklus_[i] = schiffZyklus_[i - 1];
        schiffX_[i] = schiffX_[i - 1];
        schiffY_[i] = schiffY_[i - 1];
    }
    schiffZyklus_[0] = zyklus;
    schiffX_[0] = x;
    schiffY_[0] = y;
    if (schiffAnzahl_ < SCHIFF_VERLAUF) ++schiffAnzahl_;
    schiff_ = Bahn{x, y, 0.0, 0.0};
    if (schiffAnzahl_ >= 2) {
        const int alt = schiffAnzahl_ - 1;
        schiff_.vx = FaltenX(x - schiffX_[alt]) / alt;
        schiff_.vy = FaltenY(y - schiffY_[alt]) / alt;
    }
}

// Motion per frame of every object of generation 01: over the longest run of
// generations in which its slot held an object that moved by small steps,
// wrap included. A slot without such a run (new, or just taken by another
// object) stays unknown.
void StarkeStrategie::ObjektBewegungen(const Player2& p) {
    for (int i = 0; i < MAX_OBJEKTE; ++i) {
        objektBekannt_[i] = false;
        const std::int32_t typ = p.ObjektTyp[1][i];
        if (!Gueltig(p.ObjektMarke[1][i]) || typ < 1 || typ > 5) continue;
        radius_[i] = Radius(p.ObjektGroesse[1][i]);
        toleranz_[i] = Toleranz(p.ObjektGroesse[1][i]);
        int g = 1;
        while (g < 10 && Gueltig(p.ObjektMarke[g + 1][i]) &&
               std::fabs(FaltenX(p.ObjektX[g][i] - p.ObjektX[g + 1][i])) <= OBJEKT_SCHRITT &&
               std::fabs(FaltenY(p.ObjektY[g][i] - p.ObjektY[g + 1][i])) <= OBJEKT_SCHRITT)
            ++g;
        if (g < 2) continue;
        Bahn& b = objekt_[i];
        b.x = p.ObjektX[1][i];
        b.y = p.ObjektY[1][i];
        b.vx = FaltenX(p.ObjektX[1][i] - p.ObjektX[g][i]) / (g - 1);
        b.vy = FaltenY(p.ObjektY[1][i] - p.ObjektY[g][i]) / (g - 1);
        objektBekannt_[i] = true;
    }
}

// The fire presses of the passes before: each shot is looked for where it
// should be now. One that is seen confirms the press (and, far enough out,
// the heading it was fired with); one that is not seen a frame after it
// should have appeared is gone (it hit, or the game refused the press).
// Shots of the memory that no press explains are foreign: their motion is
// estimated like an object's.
void StarkeStrategie::SchussBewegungen(Player2& p, std::int32_t zyklus) {
    bool eigen[MAX_SCHUESSE] = {};
    imFlug_ = 0;
    for (Aufzeichnung& a : aufz_) {
        if (!a.aktiv) continue;
        const int alter = zyklus - a.zyklus;
        if (alter > LEBENSDAUER_SCHUSS || alter < 0) {
            a.aktiv = false;
            continue;
        }
        // Where the shot should be: along the motion seen so far, or, not
        // yet seen, along its heading (a frame out, a wrong heading hardly
        // shows).
        const double vx = a.gesehenAlter > 0 ? a.vx : tabelle_.vx[a.richtung];
        const double vy = a.gesehenAlter > 0 ? a.vy : tabelle_.vy[a.richtung];
        const double sx = a.x + alter * vx, sy = a.y + alter * vy;
        int treffer = -1;
        for (int j = 0; j < MAX_SCHUESSE; ++j) {
            if (p.SchussMarke[1][j] == 0 || eigen[j]) continue;
            if (std::fabs(FaltenX(p.SchussX[1][j] - sx)) <= SCHUSS_TREFFER &&
                std::fabs(FaltenY(p.SchussY[1][j] - sy)) <= SCHUSS_TREFFER) {
                treffer = j;
                break;
            }
        }
        if (treffer < 0) {
            // Gone a frame after it should have shown, or after it was last seen.
            if (alter >= 2 && alter - a.gesehenAlter >= 2) {
                a.aktiv = false;
                continue;
            }
            ++imFlug_;
            continue;
        }
        eigen[treffer] = true;
        ++imFlug_;
        const double mx = FaltenX(p.SchussX[1][treffer] - a.x), my = FaltenY(p.SchussY[1][treffer] - a.y);
        a.gesehenAlter = alter;
        a.vx = mx / alter;
        a.vy = my / alter;
    }
    // Own shots that the memory shows without a press to explain them
    // (calibration shots) count toward the limit too.
    int eigeneGesehen = 0;
    for (int j = 0; j < MAX_SCHUESSE; ++j) {
        fremdBekannt_[j] = false;
        if (p.SchussMarke[1][j] == 0 || eigen[j]) continue;
        if (p.SchussVonSchiff[1][j]) ++eigeneGesehen;
        int g = 1;
        while (g < 10 && p.SchussMarke[g + 1][j] != 0 &&
               std::fabs(FaltenX(p.SchussX[g][j] - p.SchussX[g + 1][j])) <= SCHUSS_SCHRITT &&
               std::fabs(FaltenY(p.SchussY[g][j] - p.SchussY[g + 1][j])) <= SCHUSS_SCHRITT)
            ++g;
        if (g < 2) continue;
        Bahn& b = fremd_[j];
        b.x = p.SchussX[1][j];
        b.y = p.SchussY[1][j];
        b.vx = FaltenX(p.SchussX[1][j] - p.SchussX[g][j]) / (g - 1);
        b.vy = FaltenY(p.SchussY[1][j] - p.SchussY[g][j]) / (g - 1);
        fremdBekannt_[j] = true;
    }
    if (eigeneGesehen > imFlug_) imFlug_ = eigeneGesehen;
}

// Whether a shot already in flight is predicted to meet the object in `slot`.
bool StarkeStrategie::Gedeckt(int slot, std::int32_t zyklus) const {
    const Bahn& o = objekt_[slot];
    const double tol = toleranz_[slot];
    for (const Aufzeichnung& a : aufz_) {
        if (!a.aktiv) continue;
        const int alter = zyklus - a.zyklus;
        const int rest = LEBENSDAUER_SCHUSS - alter;
        if (rest < 1) continue;
        const double sx = a.x + alter * tabelle_.vx[a.richtung];
        const double sy = a.y + alter * tabelle_.vy[a.richtung];
        int k = 0;
        const double d2 = NaechsteNaeherung(o.x - sx, o.y - sy, o.vx - tabelle_.vx[a.richtung],
                                            o.vy - tabelle_.vy[a.richtung], 1, rest, k);
        if (d2 < tol * tol) return true;
    }
    return false;
}

void StarkeStrategie::Aufzeichnen(const Player2& p, std::int32_t zyklus, std::int32_t richtung) {
    Aufzeichnung* frei = nullptr;
    for (Aufzeichnung& a : aufz_) {
        if (!a.aktiv) {
            frei = &a;
            break;
        }
    }
    if (frei == nullptr) {
        // Full: the oldest press gives way.
        frei = &aufz_[0];
        for (Aufzeichnung& a : aufz_)
            if (a.zyklus < frei->zyklus) frei = &a;
    }
    *frei = Aufzeichnung{
        true, zyklus, richtung, static_cast<double>(p.SchiffPositionX), static_cast<double>(p.SchiffPositionY), false};
}

void StarkeStrategie::Entscheiden(Player2& p) {
    Player2::ZyklusZustand& z = p.Zyklus;
    KeysPacket& keys = z.Keys;
    const std::int32_t zyklus = z.Zyklenzaehler;

    // Perception: the ship's, the objects' and the shots' motion.
    Vorbereiten(p);
    SchiffBewegung(p, zyklus);
    ObjektBewegungen(p);
    SchussBewegungen(p, zyklus);

    // The heading calibration, as the automatic decisions keep it: after
    // lost frames the count of turn steps cannot be trusted.
    if (z.VerloreneFrames > 3 || z.HyperspaceZaehler >= 1) p.SchiffRichtungKalibrieren = true;
    if (p.SchiffRichtungKalibrierungCheck()) {
        z.VerloreneFrames = 0;
        z.HyperspaceZaehler = 0;
    }
    const bool kalibrieren = p.SchiffRichtungKalibrieren.load();

    // Collisions within SPRUNG_FRAMES frames: an object (that no shot in
    // flight will meet first) or a foreign shot coming at the ship.
    bool gefahrUngedeckt = false;
    for (int i = 0; i < MAX_OBJEKTE && !gefahrUngedeckt; ++i) {
        if (!objektBekannt_[i]) continue;
        const Bahn& o = objekt_[i];
        const int k = ErsteBeruehrung(o.x - schiff_.x, o.y - schiff_.y, o.vx - schiff_.vx, o.vy - schiff_.vy,
                                      radius_[i] + SCHIFF_RADIUS + RAND, SPRUNG_FRAMES);
        if (k >= 0 && !Gedeckt(i, zyklus)) gefahrUngedeckt = true;
    }
    for (int j = 0; j < MAX_SCHUESSE && !gefahrUngedeckt; ++j) {
        if (!fremdBekannt_[j]) continue;
        const Bahn& s = fremd_[j];
        const double dx = FaltenX(s.x - schiff_.x), dy = FaltenY(s.y - schiff_.y);
        const double rvx = s.vx - schiff_.vx, rvy = s.vy - schiff_.vy;
        if (dx * rvx + dy * rvy >= 0) continue;  // moving away: an own shot, or past
        if (ErsteBeruehrung(dx, dy, rvx, rvy, SCHIFF_RADIUS + SCHUSS_RADIUS, SPRUNG_FRAMES) >= 0)
            gefahrUngedeckt = true;
    }

    // Target and turn: the object that a shot can meet soonest, the saucer
    // UFO_VORRANG frames sooner than it is; none that a shot in flight will
    // meet already. (The object that would reach the ship first is mostly
    // the one met soonest anyway: a further preference for it changed
    // nothing measurable on the tuning seeds, and is left out.)
    ziel_ = -1;
    int drehung = 0;
    if (!kalibrieren || p.UFODiesesFrame) {
        double besteWertung = INFINITY;
        for (int i = 0; i < MAX_OBJEKTE; ++i) {
            if (!objektBekannt_[i] || Gedeckt(i, zyklus)) continue;
            Abfang a;
            if (!AbfangSuchen(tabelle_, p.SchiffRichtungIndex, schiff_, objekt_[i], Toleranz(p.ObjektGroesse[1][i]),
                              MAX_DREHUNG, a))
                continue;
            double wertung = a.zeit;
            if (p.ObjektTyp[1][i] == 5) wertung -= UFO_VORRANG;
            if (wertung < besteWertung) {
                besteWertung = wertung;
                ziel_ = i;
                drehung = a.drehung;
            }
        }
        if (ziel_ < 0) {
            // Nothing within reach: turn toward the nearest object.
            double besterAbstand = INFINITY;
            int naechstes = -1;
            for (int i = 0; i < MAX_OBJEKTE; ++i) {
                if (!objektBekannt_[i]) continue;
                const double dx = FaltenX(objekt_[i].x - schiff_.x), dy = FaltenY(objekt_[i].y - schiff_.y);
                const double d2 = dx * dx + dy * dy;
                if (d2 < besterAbstand) {
                    besterAbstand = d2;
                    naechstes = i;
                }
            }
            if (naechstes >= 0) {
                Abfang a;
                if (AbfangSuchen(tabelle_, p.SchiffRichtungIndex, schiff_, objekt_[naechstes], 1e6, MAX_DREHUNG, a))
                    drehung = a.drehung;
            }
        }
    }
    if (drehung > 0) {
        keys.right(true);
        if (++p.SchiffRichtungIndex == SCHIFF_RICHTUNGEN) p.SchiffRichtungIndex = 0;
        p.KalibrierschussAnzahl = 0;
    } else if (drehung < 0) {
        keys.left(true);
        if (--p.SchiffRichtungIndex == -1) p.SchiffRichtungIndex = SCHIFF_RICHTUNGEN - 1;
        p.KalibrierschussAnzahl = 0;
    }

    // Last resort: a collision within a frame or two that no shot prevents.
    if (gefahrUngedeckt) keys.hyperspace(true);

    // Fire release: a press in the automatic pass before blocks this one
    // (the game fires on a press, so a held key fires once).
    p.SchussLetztesFrame = p.SchussDiesesFrame;
    p.SchussDiesesFrame = false;

    // Calibration fire, counted whether or not the key could be released.
    if (p.SchiffRichtungKalibrieren && p.SchiffRichtungBraucheKalibrierfeuer) {
        if (p.FeuerFreigabe()) keys.fire(true);
        ++p.KalibrierschussAnzahl;
    }

    // Target fire: a shot fired now along the heading after this pass's turn
    // step meets an object that no shot in flight will meet.
    p.ZielObjektID = 999;
    if (!kalibrieren && imFlug_ < MAX_EIGENE && !p.SchussLetztesFrame) {
        const int h = p.SchiffRichtungIndex;
        int besterFlug = INT_MAX;
        int getroffen = -1;
        for (int i = 0; i < MAX_OBJEKTE; ++i) {
            if (!objektBekannt_[i]) continue;
            const Bahn& o = objekt_[i];
            const double tol = Toleranz(p.ObjektGroesse[1][i]);
            int k = 0;
            const double d2 = NaechsteNaeherung(o.x - schiff_.x, o.y - schiff_.y, o.vx - tabelle_.vx[h],
                                                o.vy - tabelle_.vy[h], 1, LEBENSDAUER_SCHUSS, k);
            if (!(d2 < tol * tol) || k >= besterFlug) continue;
            if (Gedeckt(i, zyklus)) continue;
            besterFlug = k;
            getroffen = i;
        }
        if (getroffen >= 0 && p.FeuerFreigabe()) {
            keys.fire(true);
            Aufzeichnen(p, zyklus, h);
            p.ZielObjektID = p.ObjektMarke[1][getroffen];
        }
    }
}
