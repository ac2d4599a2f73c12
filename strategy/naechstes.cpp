#include "strategy/naechstes.h"

#include <cmath>

#include "screen/radar_liste.h"

namespace {

// How near a shot must pass an object's centre to hit it, playfield units,
// by the object's scale: about its drawn radius, less a margin.
double Trefferradius(std::int32_t groesse) {
    if (groesse == SKALA_GROSS) return 32.0;
    if (groesse == SKALA_MITTEL) return 16.0;
    return 8.0;
}

}  // namespace

void NaechstesZiel::Entscheiden(const Lage& lage, Entscheidung& e) {
    if (!bereit_) {
        SchussTabelleFuellen(lage.richtungRad, lage.pi, tabelle_);
        bereit_ = true;
    }
    // While the heading is measured the ship holds still: a turn would
    // start the calibration's shots over.
    if (lage.kalibrieren) return;

    const RadarKopie& b = lage.bild;
    const double sx = b.SchiffPositionX, sy = b.SchiffPositionY;
    // The nearest object of this frame, across the wrapping edges.
    int ziel = -1;
    double naechster = INFINITY, zx = 0, zy = 0;
    for (int i = 0; i < MAX_OBJEKTE; ++i) {
        const std::int32_t marke = b.ObjektMarke[1][i];
        if (marke == MARKE_LEER || marke == MARKE_GEHALTEN || !IstZielCode(lage.typ[i])) continue;
        const double dx = FaltenX(b.ObjektX[1][i] - sx), dy = FaltenY(b.ObjektY[1][i] - sy);
        if (dx * dx + dy * dy < naechster) {
            naechster = dx * dx + dy * dy;
            ziel = i;
            zx = dx;
            zy = dy;
        }
    }
    if (ziel < 0) return;

    // Turn one step toward it, the shorter way round (the cycle turns one
    // step a pass, whatever the number).
    e.drehung = RichtungDifferenz(lage.richtung, RichtungZu(tabelle_, zx, zy, lage.richtung));

    // Fire when a shot along the heading after this step passes near
    // enough while the object moves on with its estimated motion (per
    // frame, y upward).
    const int h = RichtungUm(lage.richtung, Schritt(e.drehung));
    int frame = 0;
    const double vx = b.ObjektPPF_X[ziel], vy = b.ObjektPPF_Y[ziel];
    const double d2 = NaechsteNaeherung(zx, zy, vx - tabelle_.vx[h], vy - tabelle_.vy[h], 1, LEBENSDAUER_SCHUSS, frame);
    const double r = Trefferradius(lage.groesse[ziel]);
    if (d2 < r * r) {
        e.feuer = Entscheidung::Feuer::WennFrei;
        e.ziel = b.ObjektMarke[1][ziel];
    }
}
