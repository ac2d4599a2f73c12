// The intercept: closest approach and first touch on the wrapping playfield,
// the shot table, the soonest hit counting the turn, and the sizes by kind.
#include "aim/abfang.h"

#include <cmath>
#include <cstdlib>

#include "aim/spielregeln.h"
#include "aim/vorhersage.h"

namespace {

// The heading index i wrapped into 0..255.
int Richtung(int i) { return ((i % SCHIFF_RICHTUNGEN) + SCHIFF_RICHTUNGEN) % SCHIFF_RICHTUNGEN; }

}  // namespace

double Toleranz(std::int32_t groesse) {
    switch (groesse) {
    case SKALA_GROSS: return TOLERANZ_GROSS;
    case SKALA_MITTEL: return TOLERANZ_MITTEL;
    default: return TOLERANZ_KLEIN;
    }
}

double Radius(std::int32_t groesse) {
    switch (groesse) {
    case SKALA_GROSS: return RADIUS_GROSS;
    case SKALA_MITTEL: return RADIUS_MITTEL;
    default: return RADIUS_KLEIN;
    }
}

double Kontaktradius(std::int32_t groesse) { return SCHIFF_RADIUS + Radius(groesse) + RAND; }

double FaltenX(double x) { return x - FELD_BREITE * std::floor((x + FELD_BREITE / 2) / FELD_BREITE); }
double FaltenY(double y) { return y - FELD_HOEHE * std::floor((y + FELD_HOEHE / 2) / FELD_HOEHE); }

void SchussTabelleFuellen(const double (&rad)[SCHIFF_RICHTUNGEN], double pi, SchussTabelle& t) {
    for (int i = 0; i < SCHIFF_RICHTUNGEN; ++i) {
        const double th = rad[i];
        const double fx = SchussTempoX(th, pi);
        const double fy = SchussTempoY(th, pi);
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

int SchussTreffzeit(const SchussTabelle& t, double startX, double startY, int richtung, int alter, const Bahn& ziel,
                    double toleranz, int bisFrames) {
    const int rest = LEBENSDAUER_SCHUSS - alter;
    const int von = alter >= 1 ? 1 : 1 - alter;
    const int bis = rest < bisFrames ? rest : bisFrames;
    if (bis < von) return -1;
    // Along its heading: the motion seen over a few frames is coarser.
    const double svx = t.vx[richtung], svy = t.vy[richtung];
    const double sx = startX + alter * svx, sy = startY + alter * svy;
    int k = 0;
    const double d2 = NaechsteNaeherung(ziel.x - sx, ziel.y - sy, ziel.vx - svx, ziel.vy - svy, von, bis, k);
    return d2 < toleranz * toleranz ? k : -1;
}

int RichtungDifferenz(int a, int b) { return Richtung(b - a + SCHIFF_RICHTUNGEN / 2) - SCHIFF_RICHTUNGEN / 2; }

// The table holds each direction more than once (its angles run round the
// circle in steps of up to 4.4 degrees, unevenly): of the headings within
// RICHTUNG_GLEICH of the best direction, the one the fewest turn steps away.
int RichtungZu(const SchussTabelle& t, double dx, double dy, int von) {
    constexpr double RICHTUNG_GLEICH = 2.5 * 3.14159265358979 / 180.0;  // radians
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d <= 0) return von;
    double fehler[SCHIFF_RICHTUNGEN];
    double kleinster = INFINITY;
    for (int h = 0; h < SCHIFF_RICHTUNGEN; ++h) {
        const double v = std::sqrt(t.vx[h] * t.vx[h] + t.vy[h] * t.vy[h]);
        const double kosinus = (t.vx[h] * dx + t.vy[h] * dy) / (v * d);
        fehler[h] = std::acos(kosinus > 1.0 ? 1.0 : (kosinus < -1.0 ? -1.0 : kosinus));
        if (fehler[h] < kleinster) kleinster = fehler[h];
    }
    int beste = von;
    int wenigste = SCHIFF_RICHTUNGEN;
    for (int h = 0; h < SCHIFF_RICHTUNGEN; ++h) {
        if (fehler[h] > kleinster + RICHTUNG_GLEICH) continue;
        const int schritte = std::abs(RichtungDifferenz(von, h));
        if (schritte < wenigste) {
            wenigste = schritte;
            beste = h;
        }
    }
    return beste;
}

namespace {

bool Besser(const Abfang& a, const Abfang& b) {
    if (a.zeit != b.zeit) return a.zeit < b.zeit;
    if (a.fehl2 != b.fehl2) return a.fehl2 < b.fehl2;
    const int da = std::abs(a.drehung), db = std::abs(b.drehung);
    if (da != db) return da < db;
    return a.drehung > b.drehung;  // the right turn
}

// A shot along heading h (d turn steps from the ship's), fired n frames from
// now: the ship and the target have moved on by then. True when it meets
// the target within the squared tolerance `grenze`; the meeting in `a`.
bool SchussNach(const SchussTabelle& t, int h, int d, int n, const Bahn& schiff, const Bahn& ziel, double grenze,
                Abfang& a) {
    const double dx = ziel.x + n * ziel.vx - (schiff.x + n * schiff.vx);
    const double dy = ziel.y + n * ziel.vy - (schiff.y + n * schiff.vy);
    int k = 0;
    const double d2 = NaechsteNaeherung(dx, dy, ziel.vx - t.vx[h], ziel.vy - t.vy[h], 1, LEBENSDAUER_SCHUSS, k);
    if (!(d2 < grenze)) return false;
    a = Abfang{h, d, k, n + k, d2};
    return true;
}

}  // namespace

bool AbfangSuchen(const SchussTabelle& t, int index, const Bahn& schiff, const Bahn& ziel, double toleranz,
                  int maxDrehung, Abfang& ergebnis, double schrittFrames) {
    if (maxDrehung > SCHIFF_RICHTUNGEN / 2 - 1) maxDrehung = SCHIFF_RICHTUNGEN / 2 - 1;
    const double grenze = toleranz * toleranz;
    bool gefunden = false;
    for (int d = -maxDrehung; d <= maxDrehung; ++d) {
        const int h = Richtung(index + d);
        // Fired after its turn frames.
        const int n = static_cast<int>(std::lround(std::abs(d) * schrittFrames));
        Abfang a;
        if (!SchussNach(t, h, d, n, schiff, ziel, grenze, a)) continue;
        if (!gefunden || Besser(a, ergebnis)) ergebnis = a;
        gefunden = true;
    }
    return gefunden;
}

bool AbfangNachHalten(const SchussTabelle& t, int index, const Bahn& schiff, const Bahn& ziel, double toleranz,
                      int maxDrehung, int umkreis, int maxHalten, Abfang& ergebnis) {
    const double grenze = toleranz * toleranz;
    const int mitte =
        RichtungDifferenz(index, RichtungZu(t, FaltenX(ziel.x - schiff.x), FaltenY(ziel.y - schiff.y), index));
    bool gefunden = false;
    for (int d = mitte - umkreis; d <= mitte + umkreis; ++d) {
        if (std::abs(d) > maxDrehung) continue;
        const int h = Richtung(index + d);
        for (int n = std::abs(d) + 1; n <= std::abs(d) + maxHalten; ++n) {
            Abfang a;
            if (!SchussNach(t, h, d, n, schiff, ziel, grenze, a)) continue;
            if (!gefunden || Besser(a, ergebnis)) ergebnis = a;
            gefunden = true;
            break;  // the first frame it meets along this heading: holding longer only adds
        }
    }
    return gefunden;
}

int TreffzeitEntlang(const SchussTabelle& t, const Bahn& schiff, int richtung, const Bahn& ziel, double toleranz) {
    const int h = Richtung(richtung);
    int k = 0;
    const double d2 = NaechsteNaeherung(ziel.x - schiff.x, ziel.y - schiff.y, ziel.vx - t.vx[h], ziel.vy - t.vy[h], 1,
                                        LEBENSDAUER_SCHUSS, k);
    return d2 < toleranz * toleranz ? k : -1;
}
