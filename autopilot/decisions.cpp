// The automatic decisions: one pass with the ship on screen under automatic
// control fills the freshly cleared key packet.
//
// Input:    generation 01 of the object memory with motion estimates, the ship
//           position, the saucer flag, the cycle count.
// In-out:   Zyklus.ZielSlot and the turn history (this pass and the passes
//           before), Zyklus.VerloreneFrames and Zyklus.HyperspaceZaehler
//           (cleared by a heading measurement, raised by a jump), the heading
//           index, the calibration flags and count, the fire-release flags.
// Output:   Zyklus.Keys; ZielObjektID for the radar.
#include "aim/vorhersage.h"
#include "autopilot/kalibrierpflege.h"
#include "autopilot/player2.h"
#include "screen/radar_liste.h"

namespace {

// Squared distance, in 32-bit arithmetic, less the allowance for the
// object's scale (40 squared for the largest asteroids, 20 squared, 8 squared).
std::int32_t GewichteterAbstand(std::int32_t dx, std::int32_t dy, std::int32_t Groesse) {
    std::int32_t w = dx * dx + dy * dy;
    switch (Groesse) {
    case SKALA_GROSS: w -= 1600; break;
    case SKALA_MITTEL: w -= 400; break;
    case SKALA_KLEIN: w -= 64; break;
    default: break;
    }
    return w;
}

constexpr std::int32_t KEIN_ZIEL = 2147483647;  // weighted distance when no target was found

// Weighted squared distances, in squared playfield units (see GewichteterAbstand).
constexpr std::int32_t FERNES_ZIEL = 160000;  // beyond this (400 units) a target is far: thrust toward it
constexpr std::int32_t KOLLISION = 1024;      // below this (32 units) something is about to touch the ship

// At most this many counted objects in generation 01 are "few left": thrust
// toward a far target, beat fire.
constexpr std::int32_t WENIGE_OBJEKTE = 3;
// Lost frames beyond this since the last heading measurement spoil the heading count.
constexpr std::int32_t VERLORENE_FRAMES_GRENZE = 3;
// Beat fire comes on every this many passes (the cycle count's multiples).
constexpr std::int32_t FEUERTAKT = 15;

}  // namespace

void KalibrierungPflegen(Player2& p) {
    if (p.SchiffRichtungKalibrierungCheck()) {
        p.Zyklus.VerloreneFrames = 0;
        p.Zyklus.HyperspaceZaehler = 0;
    }
}

void FeuerFreigabeUndKalibrierfeuer(Player2& p) {
    p.SchussLetztesFrame = p.SchussDiesesFrame;
    p.SchussDiesesFrame = false;
    if (p.SchiffRichtungKalibrieren && p.SchiffRichtungBraucheKalibrierfeuer) {
        if (p.FeuerFreigabe()) p.Zyklus.Keys.fire(true);
        ++p.KalibrierschussAnzahl;
    }
}

void Player2::AutomatischeEntscheidungen() {
    ZyklusZustand& z = Zyklus;
    KeysPacket& keys = z.Keys;

    // Target: the nearest asteroid or saucer by weighted distance across the
    // screen edges. Ties keep the earlier slot; without a candidate the target
    // slot stays as the last pass that found one left it.
    std::int32_t gewichteterAbstand = KEIN_ZIEL;
    for (std::int32_t i = 0; i < MAX_OBJEKTE; ++i) {
        const std::int32_t dx = NormalisierenX(Objektspeicher01_X[i] - SchiffPositionX);
        const std::int32_t dy = NormalisierenY(Objektspeicher01_Y[i] - SchiffPositionY);
        const std::int32_t w = GewichteterAbstand(dx, dy, Objektspeicher01_Groesse[i]);
        const std::int32_t typ = Objektspeicher01_Typ[i];
        if (w < gewichteterAbstand && IstZielCode(typ)) {
            gewichteterAbstand = w;
            z.ZielSlot = i;
        }
    }

    // Thrust toward a far target when few objects are left. A thrusting
    // pass does not turn.
    const bool schub =
        gewichteterAbstand > FERNES_ZIEL && Objektspeicher01Anzahl >= 1 && Objektspeicher01Anzahl <= WENIGE_OBJEKTE;
    if (schub) keys.thrust(true);

    // Heading in doubt: lost frames or a jump since the last measurement: the heading count
    // can no longer be trusted.
    if (z.VerloreneFrames > VERLORENE_FRAMES_GRENZE || z.HyperspaceZaehler >= 1) SchiffRichtungKalibrieren = true;

    // Calibration, every automatic pass; a measurement clears the doubt.
    KalibrierungPflegen(*this);

    // Turn history: shift the last two turns back by one pass.
    bool abwechselnd = false;
    z.DrehungDavorLinks = z.VorherigeDrehungLinks;
    z.VorherigeDrehungLinks = z.LetzteDrehungLinks;

    // Turn: one step toward the target, unless thrusting or calibrating with
    // no saucer about. A turning pass never holds the heading.
    if ((!SchiffRichtungKalibrieren || UFODiesesFrame) && !schub) {
        KalibrierschussAnzahl = 0;
        if (ZuObjektLinksrumDrehen(z.ZielSlot)) {
            keys.left(true);
            if (--SchiffRichtungIndex == -1) SchiffRichtungIndex = 255;
            z.LetzteDrehungLinks = true;
        } else {
            keys.right(true);
            if (++SchiffRichtungIndex == 256) SchiffRichtungIndex = 0;
            z.LetzteDrehungLinks = false;
        }
    }

    // Swinging about the target: left, right, left or right, left, right.
    if ((z.LetzteDrehungLinks && !z.VorherigeDrehungLinks && z.DrehungDavorLinks) ||
        (!z.LetzteDrehungLinks && z.VorherigeDrehungLinks && !z.DrehungDavorLinks))
        abwechselnd = true;

    // Hyperspace when something is about to touch the ship.
    if (gewichteterAbstand < KOLLISION) {
        keys.hyperspace(true);
        ++z.HyperspaceZaehler;
    }

    // Fire release, then calibration fire (counted whether or not the key
    // could be released).
    FeuerFreigabeUndKalibrierfeuer(*this);

    // Target fire along the heading after this pass's turn step.
    SchussZukunftBerechnen(SchiffPositionX, SchiffPositionY, SchiffRichtungIndex);
    ZielObjektID = TrefferMoeglich();
    if (ZielObjektID <= HOECHSTE_ZIELNUMMER && !SchiffRichtungKalibrieren) {
        if (FeuerFreigabe()) keys.fire(true);
    }

    // Beat fire on every 15th pass, with few objects left or while swinging.
    const bool takt = z.Zyklenzaehler % FEUERTAKT == 0;
    if (takt && (Objektspeicher01Anzahl <= WENIGE_OBJEKTE || abwechselnd)) {
        if (FeuerFreigabe()) keys.fire(true);
    }

    // Beat fire at a saucer while calibrating.
    if (takt && SchiffRichtungKalibrieren && UFODiesesFrame) {
        if (FeuerFreigabe()) keys.fire(true);
    }
}
