#include "strategy/naechstes.h"

#include <cmath>

namespace {

// A collision this many frames ahead, or nearer, is met with a jump.
constexpr int SPRUNG_FRAMES = 2;

}  // namespace

void NaechstesZiel::Entscheiden(const Lage& lage, Entscheidung& e) {
    if (!bereit_) {
        SchussTabelleFuellen(lage.richtungRad, lage.pi, tabelle_);
        bereit_ = true;
    }
    // While the heading is measured the ship holds still: a turn would
    // start the calibration's shots over.
    if (lage.kalibrieren) return;

    const Szene& s = lage.szene;
    const Bahn& schiff = s.schiff;
    // Jump when a saucer shot or an object is about to touch the ship (the
    // scene knows when each shot and object closes on it). A jump turns
    // nothing.
    for (const SzenenSchuss& z : s.schuss)
        if (z.von == Schuetze::Ufo && z.trifftSchiff >= 0 && z.trifftSchiff <= SPRUNG_FRAMES) e.sprung = true;
    for (const SzenenObjekt& o : s.objekt)
        if (o.da && ErsteBeruehrung(o.bahn.x - schiff.x, o.bahn.y - schiff.y, o.bahn.vx - schiff.vx,
                                    o.bahn.vy - schiff.vy, Kontaktradius(o.groesse), SPRUNG_FRAMES) >= 0)
            e.sprung = true;
    if (e.sprung) return;

    // The nearest object of this frame, across the wrapping edges.
    int ziel = -1;
    double naechster = INFINITY;
    for (int i = 0; i < MAX_OBJEKTE; ++i) {
        const SzenenObjekt& o = s.objekt[i];
        const double dx = FaltenX(o.bahn.x - schiff.x), dy = FaltenY(o.bahn.y - schiff.y);
        if (o.da && dx * dx + dy * dy < naechster) {
            naechster = dx * dx + dy * dy;
            ziel = i;
        }
    }
    if (ziel < 0) return;

    // Turn one step toward the heading whose shot meets it soonest, counting
    // the turn (the cycle turns one step a pass, whatever the number); when
    // no shot meets it, toward where it is.
    const SzenenObjekt& o = s.objekt[ziel];
    Abfang a;
    if (AbfangSuchen(tabelle_, lage.richtung, schiff, o.bahn, o.toleranz, SCHIFF_RICHTUNGEN / 2 - 1, a))
        e.drehung = a.drehung;
    else
        e.drehung = RichtungDifferenz(lage.richtung, RichtungZu(tabelle_, FaltenX(o.bahn.x - schiff.x),
                                                                FaltenY(o.bahn.y - schiff.y), lage.richtung));

    // Fire when a shot along the heading after this step meets any object
    // (each moving on with its velocity per frame), with a shot to spare.
    const int h = RichtungUm(lage.richtung, Schritt(e.drehung));
    for (int i = 0; i < MAX_OBJEKTE && s.eigeneImFlug < 4; ++i) {
        const SzenenObjekt& z = s.objekt[i];
        if (z.da && TreffzeitEntlang(tabelle_, schiff, h, z.bahn, z.toleranz) >= 0) {
            e.feuer = Entscheidung::Feuer::WennFrei;
            e.ziel = lage.bild.ObjektMarke[1][i];
            break;
        }
    }
}
