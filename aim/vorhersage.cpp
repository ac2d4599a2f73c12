// Shot prediction and hit test: where a shot fired now flies in each of the
// 70 frames of its life, which moving object it could meet, the one-step lead
// point of a target, and the nearest saucer shot for the radar.
#include <algorithm>
#include <cmath>

#include "aim/spielregeln.h"
#include "aim/treffer.h"
#include "aim/vorhersage.h"
#include "autopilot/player2.h"
#include "screen/radar_liste.h"

void Player2::SchussZukunftBerechnen(std::int32_t SchussStartX, std::int32_t SchussStartY,
                                     std::int32_t SchusswinkelRadIndex) {
    // The start point only names the origin of the offsets; it does not
    // enter the stored values.
    static_cast<void>(SchussStartX);
    static_cast<void>(SchussStartY);

    const double theta = SchiffRichtungWinkelRadListe[SchusswinkelRadIndex];
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    // Shot speed per axis, units per frame, by the game's rules; the ship's
    // own motion is not added.
    const double faktorX = SchussTempoX(theta, Pi);
    const double faktorY = SchussTempoY(theta, Pi);
    for (std::int32_t k = 0; k < LEBENSDAUER_SCHUSS; ++k) {
        SchussZukunftX[k] = static_cast<std::int32_t>((c * faktorX) * (k + 1));
        SchussZukunftY[k] = static_cast<std::int32_t>((s * faktorY) * (k + 1));
    }
}

std::int32_t TrefferGrenze(std::int32_t Groesse) {
    switch (Groesse) {
    case SKALA_GROSS: return 3200;  // d*d - 1600 < 1600
    case SKALA_MITTEL: return 800;  // d*d - 400 < 400
    case SKALA_KLEIN: return 164;   // d*d - 64 < 100
    default: return 0;              // never
    }
}

namespace {

// Predicted object position at step k: position plus k motion estimates,
// truncated toward zero. Kept in double: every value is whole, so the
// differences and squares below are exact and no conversion can overflow.
inline double VorhergesagtePosition(std::int32_t pos, float ppf, std::int32_t k) {
    return std::trunc(static_cast<double>(pos) + static_cast<double>(ppf) * k);
}

}  // namespace

// Every pair (object step k, shot frame l) of every slot; the last hit wins.
// Object step and shot frame are not matched: track and path only have to
// come close at some pair of times. Nothing is folded at the screen edges.
std::int32_t TrefferMoeglichReferenz(const Player2& p) {
    std::int32_t ergebnis = KEIN_TREFFER;
    for (std::int32_t i = 0; i < MAX_OBJEKTE; ++i) {
        if (p.Objektspeicher01[i] == 0) continue;
        if (p.ObjektPPF_X[i] == 0 && p.ObjektPPF_Y[i] == 0) continue;  // no motion estimate, never reported
        const double grenze = TrefferGrenze(p.Objektspeicher01_Groesse[i]);
        for (std::int32_t k = 0; k < LEBENSDAUER_SCHUSS; ++k) {
            // Offset from the ship in the path's orientation (y downward).
            const double ox = VorhergesagtePosition(p.Objektspeicher01_X[i], p.ObjektPPF_X[i], k) - p.SchiffPositionX;
            const double oy = p.SchiffPositionY - VorhergesagtePosition(p.Objektspeicher01_Y[i], p.ObjektPPF_Y[i], k);
            for (std::int32_t l = 0; l < LEBENSDAUER_SCHUSS; ++l) {
                const double ex = ox - p.SchussZukunftX[l];
                const double ey = oy - p.SchussZukunftY[l];
                // A sum of squares of whole numbers: whole, nothing to truncate.
                const double d2 = ex * ex + ey * ey;
                if (d2 < grenze) ergebnis = p.Objektspeicher01[i];
            }
        }
    }
    return ergebnis;
}

namespace {

// Every pair of one slot, as the plain loop examines them: true at the first hit.
bool SlotPaareTreffen(const Player2& p, std::int32_t i, double grenze) {
    for (std::int32_t k = 0; k < LEBENSDAUER_SCHUSS; ++k) {
        const double ox = VorhergesagtePosition(p.Objektspeicher01_X[i], p.ObjektPPF_X[i], k) - p.SchiffPositionX;
        const double oy = p.SchiffPositionY - VorhergesagtePosition(p.Objektspeicher01_Y[i], p.ObjektPPF_Y[i], k);
        for (std::int32_t l = 0; l < LEBENSDAUER_SCHUSS; ++l) {
            const double ex = ox - p.SchussZukunftX[l];
            const double ey = oy - p.SchussZukunftY[l];
            if (ex * ex + ey * ey < grenze) return true;
        }
    }
    return false;
}

// The predicted path in coordinates of its own: from entry 0 along the unit
// vector u toward entry 69 (t), and across it along the normal n (g). Entry l
// lies at (t_l, g_l); the path is nearly straight, so every g_l lies within e
// of the middle value gMitte.
struct PfadRahmen {
    double q0x = 0, q0y = 0;  // entry 0
    double ux = 1, uy = 0;    // along
    double nx = 0, ny = 1;    // across
    double gMitte = 0, e = 0;
    double tMin = 0, tMax = 0;
    // Entry l lies within `abweichung` of t = schritt * l, so the entries
    // near a point can be found by index. Used only when the path moves at
    // least a unit per frame (fenster).
    bool fenster = false;
    double schritt = 0, kehrSchritt = 0, abweichung = 0;
    double umfang = 0;  // largest |x| + |y| of an entry, for the rounding margin

    explicit PfadRahmen(const Player2& p) {
        constexpr std::int32_t n = LEBENSDAUER_SCHUSS;
        q0x = p.SchussZukunftX[0];
        q0y = p.SchussZukunftY[0];
        const double dx = p.SchussZukunftX[n - 1] - q0x, dy = p.SchussZukunftY[n - 1] - q0y;
        const double laenge = std::sqrt(dx * dx + dy * dy);
        if (laenge > 0) {
            ux = dx / laenge;
            uy = dy / laenge;
        }
        nx = -uy;
        ny = ux;
        schritt = laenge / (n - 1);
        fenster = schritt >= 1.0;
        kehrSchritt = fenster ? 1.0 / schritt : 0.0;
        double gMin = 0, gMax = 0, groesste = 0;
        for (std::int32_t l = 0; l < n; ++l) {
            const double px = p.SchussZukunftX[l] - q0x, py = p.SchussZukunftY[l] - q0y;
            const double t = px * ux + py * uy, g = px * nx + py * ny;
            tMin = std::min(tMin, t);
            tMax = std::max(tMax, t);
            gMin = std::min(gMin, g);
            gMax = std::max(gMax, g);
            abweichung = std::max(abweichung, std::fabs(t - schritt * l));
            groesste = std::max(groesste, std::fabs(static_cast<double>(p.SchussZukunftX[l])) +
                                              std::fabs(static_cast<double>(p.SchussZukunftY[l])));
        }
        gMitte = (gMin + gMax) / 2;
        e = (gMax - gMin) / 2;
        umfang = groesste;
    }
};

// The steps k in 0..69 (as [von, bis]) for which f0 + k * df may lie in the
// open interval (lo, hi); rounded outward, so no such step is left out.
// False when there is none.
bool SchrittBereich(double f0, double df, double lo, double hi, std::int32_t& von, std::int32_t& bis) {
    double a, b;
    if (df == 0) {
        if (!(lo < f0 && f0 < hi)) return false;
        a = 0;
        b = LEBENSDAUER_SCHUSS - 1;
    } else {
        a = (lo - f0) / df;
        b = (hi - f0) / df;
        if (a > b) std::swap(a, b);
        a = std::max(std::floor(a), 0.0);
        b = std::min(std::ceil(b), static_cast<double>(LEBENSDAUER_SCHUSS - 1));
        if (!(a <= b)) return false;
    }
    von = std::max(von, static_cast<std::int32_t>(a));
    bis = std::min(bis, static_cast<std::int32_t>(b));
    return von <= bis;
}

}  // namespace

// The same answer, found from the highest slot down: the first slot with any
// hit is the one whose mark the full loop would have kept last. Only pairs
// that a bound cannot rule out are examined, and those exactly as the plain
// loop does.
//
// The bounds. Without truncation the object's offsets from the ship lie on a
// straight track, a(k) = (x - sx + vx k, sy - y - vy k); the truncated offset
// o_k differs from a(k) by less than 1 in each axis, so by less than sqrt(2)
// along any direction. Measured in the path's own coordinates (t along, g
// across), a pair (k, l) with |o_k - Q_l|^2 < R needs
//  - |g(o_k) - gMitte| < r + e, so |g(a(k)) - gMitte| < r + e + sqrt(2), and
//  - tMin - r < t(o_k) < tMax + r, so a(k) within sqrt(2) more,
// with r = sqrt(R). Both are linear in k: they give a range of steps per
// slot, empty for a track that never comes near the path. For a step in that
// range, o_k is computed exactly; with its distance across the path, only the
// entries l whose t_l lies within sqrt(R - (|g - gMitte| - e)^2) of t(o_k)
// can hit, and because t_l lies within `abweichung` of schritt * l those are
// a few consecutive indexes. Every margin is widened by 1.5 for sqrt(2) and
// by a relative 1e-9 for rounding, so a bound never rules out a real hit.
// A slot whose motion estimate is not finite goes through the plain loop.
std::int32_t TrefferMoeglichSchnell(const Player2& p) {
    const PfadRahmen pfad(p);
    const double sx = p.SchiffPositionX, sy = p.SchiffPositionY;

    for (std::int32_t i = MAX_OBJEKTE - 1; i >= 0; --i) {
        const std::int32_t marke = p.Objektspeicher01[i];
        if (marke == 0) continue;
        const float vxf = p.ObjektPPF_X[i], vyf = p.ObjektPPF_Y[i];
        if (vxf == 0 && vyf == 0) continue;
        const double grenze = TrefferGrenze(p.Objektspeicher01_Groesse[i]);
        if (grenze <= 0) continue;
        if (!std::isfinite(vxf) || !std::isfinite(vyf)) {
            if (SlotPaareTreffen(p, i, grenze)) return marke;
            continue;
        }
        const std::int32_t x = p.Objektspeicher01_X[i], y = p.Objektspeicher01_Y[i];
        const double vx = vxf, vy = vyf;
        const double r = std::sqrt(grenze);

        // The straight track in path coordinates: t0 + k dt along, g0 + k dg across.
        const double ax = x - sx - pfad.q0x, ay = sy - y - pfad.q0y;
        const double t0 = ax * pfad.ux + ay * pfad.uy, dt = vx * pfad.ux - vy * pfad.uy;
        const double g0 = ax * pfad.nx + ay * pfad.ny - pfad.gMitte, dg = vx * pfad.nx - vy * pfad.ny;
        const double umfang = std::fabs(ax) + std::fabs(ay) +
                              (LEBENSDAUER_SCHUSS - 1) * (std::fabs(vx) + std::fabs(vy)) + pfad.umfang +
                              std::fabs(pfad.q0x) + std::fabs(pfad.q0y);
        const double eps = 1e-9 * (1.0 + umfang);

        std::int32_t von = 0, bis = LEBENSDAUER_SCHUSS - 1;
        const double quer = r + pfad.e + 1.5 + eps;
        if (!SchrittBereich(g0, dg, -quer, quer, von, bis)) continue;
        if (!SchrittBereich(t0, dt, pfad.tMin - r - 1.5 - eps, pfad.tMax + r + 1.5 + eps, von, bis)) continue;

        for (std::int32_t k = von; k <= bis; ++k) {
            const double ox = VorhergesagtePosition(x, vxf, k) - p.SchiffPositionX;
            const double oy = p.SchiffPositionY - VorhergesagtePosition(y, vyf, k);
            std::int32_t lVon = 0, lBis = LEBENSDAUER_SCHUSS - 1;
            if (pfad.fenster) {
                const double px = ox - pfad.q0x, py = oy - pfad.q0y;
                const double t = px * pfad.ux + py * pfad.uy;
                const double g = px * pfad.nx + py * pfad.ny - pfad.gMitte;
                const double q = std::max(0.0, std::fabs(g) - pfad.e - eps);
                const double rest = grenze - q * q;
                if (rest <= 0) continue;
                const double w = std::sqrt(rest) + pfad.abweichung + eps;
                const double a = std::max(std::floor((t - w) * pfad.kehrSchritt), 0.0);
                const double b = std::min(std::ceil((t + w) * pfad.kehrSchritt), static_cast<double>(lBis));
                if (!(a <= b)) continue;
                lVon = static_cast<std::int32_t>(a);
                lBis = static_cast<std::int32_t>(b);
            }
            for (std::int32_t l = lVon; l <= lBis; ++l) {
                const double ex = ox - p.SchussZukunftX[l];
                const double ey = oy - p.SchussZukunftY[l];
                if (ex * ex + ey * ey < grenze) return marke;
            }
        }
    }
    return KEIN_TREFFER;
}

std::int32_t Player2::TrefferMoeglich() { return TrefferMoeglichSchnell(*this); }

// Lead point: the object's position advanced by one motion estimate, or its
// position unchanged when it has none.
void Player2::ObjektSchussSchnittpunkt(std::int32_t ObjektSpeicherPosition) {
    const std::int32_t i = ObjektSpeicherPosition;
    if (ObjektPPF_X[i] != 0 || ObjektPPF_Y[i] != 0) {
        ObjektSchussSchnittpunktX =
            static_cast<std::int32_t>(Objektspeicher01_X[i] + static_cast<double>(ObjektPPF_X[i]) * 1);
        ObjektSchussSchnittpunktY =
            static_cast<std::int32_t>(Objektspeicher01_Y[i] + static_cast<double>(ObjektPPF_Y[i]) * 1);
    } else {
        ObjektSchussSchnittpunktX = Objektspeicher01_X[i];
        ObjektSchussSchnittpunktY = Objektspeicher01_Y[i];
    }
}

std::int32_t MinDistUfoSchuss(const std::int32_t* x, const std::int32_t* y, const bool* vonSchiff, std::int32_t schiffX,
                              std::int32_t schiffY) {
    std::int32_t bester = KEIN_UFOSCHUSS;
    for (std::int32_t i = 0; i < MAX_SCHUESSE; ++i) {
        if (vonSchiff[i]) continue;  // the ship's own shots, and empty slots
        const double ex = static_cast<double>(x[i]) - schiffX;
        const double ey = static_cast<double>(y[i]) - schiffY;
        const double d2 = ex * ex + ey * ey;  // not folded at the screen edges
        if (d2 < bester) bester = static_cast<std::int32_t>(d2);
    }
    return bester;
}

std::int32_t Player2::min_dist_UfoSchuss() const {
    return MinDistUfoSchuss(SchussSpeicher01_X, SchussSpeicher01_Y, SchussSpeicher01_VonSchiff, SchiffPositionX,
                            SchiffPositionY);
}
