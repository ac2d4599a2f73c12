// Shot prediction and hit test: where a shot fired now flies in each of the
// 70 frames of its life, which moving object it could meet, the one-step lead
// point of a target, and the nearest saucer shot for the radar.
#include <algorithm>
#include <cmath>

#include "aim/treffer.h"
#include "autopilot/player2.h"

void Player2::SchussZukunftBerechnen(std::int32_t SchussStartX, std::int32_t SchussStartY,
                                     std::int32_t SchusswinkelRadIndex) {
    // The start point only names the origin of the offsets; it does not
    // enter the stored values.
    static_cast<void>(SchussStartX);
    static_cast<void>(SchussStartY);

    const double theta = SchiffRichtungWinkelRadListe[SchusswinkelRadIndex];
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    // Shot speed per axis, units per frame: x 8.0 from pi/2 to pi inclusive,
    // y 8.0 from pi on; 7.875 otherwise. The ship's own motion is not added.
    const double faktorX = (Pi / 2.0 <= theta && theta <= Pi) ? 8.0 : 7.875;
    const double faktorY = (0.0 <= theta && theta < Pi) ? 7.875 : 8.0;
    for (std::int32_t k = 0; k < LEBENSDAUER_SCHUSS; ++k) {
        SchussZukunftX[k] = static_cast<std::int32_t>((c * faktorX) * (k + 1));
        SchussZukunftY[k] = static_cast<std::int32_t>((s * faktorY) * (k + 1));
    }
}

std::int32_t TrefferGrenze(std::int32_t Groesse) {
    switch (Groesse) {
    case 0: return 3200;  // d*d - 1600 < 1600
    case 15: return 800;  // d*d - 400 < 400
    case 14: return 164;  // d*d - 64 < 100
    default: return 0;    // never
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
    std::int32_t ergebnis = 999;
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

// The same answer, found from the highest slot down: the first slot with any
// hit is the one whose mark the full loop would have kept last. Before the
// pairs are examined a slot, and then each object step, is skipped when a
// lower bound of its distance to the whole path already reaches the hit
// distance. The bounds are exact:
//  - trunc(pos + ppf * k) is monotonic in k (rounding keeps order), so the
//    object's track lies in the box spanned by its positions at k = 0 and 69;
//  - the path's box is taken from its 70 entries;
//  - every pair differs at least by the gap between the boxes in each axis.
std::int32_t TrefferMoeglichSchnell(const Player2& p) {
    const auto [pxMin, pxMax] = std::minmax_element(p.SchussZukunftX, p.SchussZukunftX + LEBENSDAUER_SCHUSS);
    const auto [pyMin, pyMax] = std::minmax_element(p.SchussZukunftY, p.SchussZukunftY + LEBENSDAUER_SCHUSS);
    const double bxMin = *pxMin, bxMax = *pxMax, byMin = *pyMin, byMax = *pyMax;
    // Squared distance from the interval [lo, hi] (or the point lo = hi) to the path box.
    const auto abstand2 = [&](double xLo, double xHi, double yLo, double yHi) {
        const double gx = std::max({0.0, xLo - bxMax, bxMin - xHi});
        const double gy = std::max({0.0, yLo - byMax, byMin - yHi});
        return gx * gx + gy * gy;
    };
    constexpr std::int32_t letzterSchritt = LEBENSDAUER_SCHUSS - 1;

    for (std::int32_t i = MAX_OBJEKTE - 1; i >= 0; --i) {
        const std::int32_t marke = p.Objektspeicher01[i];
        if (marke == 0) continue;
        const float vx = p.ObjektPPF_X[i], vy = p.ObjektPPF_Y[i];
        if (vx == 0 && vy == 0) continue;
        const double grenze = TrefferGrenze(p.Objektspeicher01_Groesse[i]);
        if (grenze <= 0) continue;
        const std::int32_t x = p.Objektspeicher01_X[i], y = p.Objektspeicher01_Y[i];

        // Whole track against the whole path.
        const double ox0 = VorhergesagtePosition(x, vx, 0) - p.SchiffPositionX;
        const double oxN = VorhergesagtePosition(x, vx, letzterSchritt) - p.SchiffPositionX;
        const double oy0 = p.SchiffPositionY - VorhergesagtePosition(y, vy, 0);
        const double oyN = p.SchiffPositionY - VorhergesagtePosition(y, vy, letzterSchritt);
        if (abstand2(std::min(ox0, oxN), std::max(ox0, oxN), std::min(oy0, oyN), std::max(oy0, oyN)) >= grenze)
            continue;

        for (std::int32_t k = 0; k < LEBENSDAUER_SCHUSS; ++k) {
            const double ox = VorhergesagtePosition(x, vx, k) - p.SchiffPositionX;
            const double oy = p.SchiffPositionY - VorhergesagtePosition(y, vy, k);
            if (abstand2(ox, ox, oy, oy) >= grenze) continue;
            for (std::int32_t l = 0; l < LEBENSDAUER_SCHUSS; ++l) {
                const double ex = ox - p.SchussZukunftX[l];
                const double ey = oy - p.SchussZukunftY[l];
                if (ex * ex + ey * ey < grenze) return marke;
            }
        }
    }
    return 999;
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
    std::int32_t bester = 4000000;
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
